#pragma once
// CTrayCommands: the tray menu's commands of the main view: Open (the way
// back to the log-on prompt while locked) and the event viewer.
#include "mainwindow/view/ViewConcern.h"

class CTrayCommands : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

protected:
    void OnTrayOpen();
    void OnEventViewer();
    DECLARE_MESSAGE_MAP()
};
