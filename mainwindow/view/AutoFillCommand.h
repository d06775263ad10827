#pragma once
// CAutoFillCommand: the main view's Auto-Fill command: the selected web
// login opened in a new browser window, its page's login fields typed and,
// with the user's Auto Submit, its login form submitted.
#include "mainwindow/view/ViewConcern.h"

class CCmdUI;
class CRecord;

class CAutoFillCommand : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The web login opened in a new browser window, its user name and
    // password typed into the page's login fields (even when empty) and,
    // with the user's Auto Submit, its login form submitted; "Autofill
    // failed" when that cannot be done. Any other record: nothing at all.
    void AutoFillRecord(CRecord* record);

protected:
    void OnAutoFill();
    // Disabled without a selected web login, and while a fill waits.
    void OnUpdateAutoFill(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
