#pragma once
// CPluginMessages: the messages the plug-in link's worker sends to the main
// view, which its message map hands on here. A web login is a hand-over: the
// lock gate holds it until it may run (the database open, the program
// unlocked, no other hand-over under way).
#include "framework/CString.h"
#include "mainwindow/view/ViewConcern.h"

class CPluginMessages : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    LRESULT OnBringToFront(WPARAM wParam, LPARAM lParam);
    // A web login from the plug-in: the record editor opens on it once the
    // gate lets it through.
    LRESULT OnPluginAddLogin(WPARAM wParam, LPARAM lParam);
    int GetWebLoginsHandedOn() const { return m_nWebLoginsHandedOn; }

private:
    // Runs the new-record road for a web login with the busy flag set.
    void AddWebLogin(const CString& title, const CString& address);
    int m_nWebLoginsHandedOn = 0;
};
