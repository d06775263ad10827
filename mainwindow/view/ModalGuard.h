#pragma once
// CModalGuard: the main view's modal runs. Every dialog, sheet and prompt the
// view runs goes through one guard (Run), which keeps the plug-in busy while
// it is up and, after it, hands on what came due meanwhile: the auto-lock and
// the close of the main window end the open modals the way a person would
// and wait for the last run to return before they go on.
#include <memory>

#include "mainwindow/locking/ModalRuns.h"
#include "mainwindow/view/ViewConcern.h"

class CModalGuard : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // One modal run of the view (a dialog, sheet or prompt, with whatever
    // the view asks around it): counted while it is up, the plug-in busy
    // meanwhile; a lock or close that came due under it follows its end.
    class Run {
    public:
        explicit Run(CZorvikanDesktopView& view, CModalRuns::Kind kind = CModalRuns::Kind::Other);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        CZorvikanDesktopView& m_view;
        std::shared_ptr<const bool> m_alive;
        int m_wasBusy;
    };

    CModalRuns& Runs() { return m_runs; }
    // Whether a modal of the program is open over the view.
    bool IsModalOpen() const;
    // Asks for a lock or close after the open modals and starts ending them.
    void EndModalsThen(CModalRuns::Due due);
    // A close of the main window while a modal is open: the modals are
    // ended by their Cancel (the record editor by its OK) and the close
    // comes again once the last has returned. False when none is open.
    bool HoldCloseForModals();
    // The next step of ending the modals, once the last one's loop is done.
    LRESULT OnModalsDue(WPARAM wParam, LPARAM lParam);
    // Files of the program's own found damaged and set aside, told once in
    // a run of their own (mainwindow/data/SetAsideTeller.h).
    LRESULT OnTellSetAsideFiles(WPARAM wParam, LPARAM lParam);

private:
    void GoOnEndingModals();
    CModalRuns m_runs;
};
