#pragma once
// CPluginMessages: the messages the plug-in link's worker sends to the main
// view, which its message map hands on here, and the web logins handed over
// before the database was open.
#include "framework/CString.h"
#include "mainwindow/data/WebLoginHandOver.h"
#include "mainwindow/view/ViewConcern.h"

class CPluginMessages : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    LRESULT OnBringToFront(WPARAM wParam, LPARAM lParam);
    // A web login from the plug-in: held until the first update has opened
    // the database, then handed on.
    LRESULT OnPluginAddLogin(WPARAM wParam, LPARAM lParam);
    // The database is open: hand on the web logins held meanwhile.
    void ReleaseHeldWebLogins();
    // Web logins handed over so far and waiting for the database.
    bool IsWebLoginHandOverReady() const { return m_webLogins.IsReady(); }
    int GetWebLoginsHandedOn() const { return m_nWebLoginsHandedOn; }

private:
    // Runs the new-record road for a web login with the busy flag set.
    void AddWebLogin(const CString& title, const CString& address);
    // Web logins that arrived before the database was open.
    CWebLoginHandOver m_webLogins;
    int m_nWebLoginsHandedOn = 0;
};
