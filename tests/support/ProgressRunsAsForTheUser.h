#pragma once
// The tests' modal seam, except that the process-wide progress window runs
// as the program runs it: its loop waits for the messages of the work that
// drives it, which ends it. Without this the seam would end the window the
// moment its queue ran empty. Every other modal window is answered by script.
#include "tests/support/ScriptedModal.h"
#include "toolkit/progress/BasicProgressBar.h"

namespace zvtest {

class ProgressRunsAsForTheUser : public ScriptedModal {
public:
    BOOL ModalIdle(CWnd& wndModal) override
    {
        if (&wndModal == CBasicProgressBar::GetInstance().get()) return FALSE;
        return ScriptedModal::ModalIdle(wndModal);
    }
};

}  // namespace zvtest
