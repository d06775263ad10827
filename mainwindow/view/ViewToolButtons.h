#pragma once
// CViewToolButtons: the main view's strip of tool buttons and the tips over
// them and over the frame's view buttons.
#include "framework/BitmapButton.h"
#include "framework/CommonControls.h"
#include "mainwindow/view/ViewConcern.h"
#include "toolkit/buttons/ToolButton.h"

class CViewToolButtons : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The tool button of a command id (of the view's table), or null.
    CBitmapButton* GetToolButton(UINT id);
    void CreateToolButtons();
    void CreateTooltips();
    // Tooltips see the mouse over the buttons under them.
    void RelayToTips(const MSG& msg);
    CToolTipCtrl& ViewTip() { return m_viewTip; }

private:
    CToolButton m_toolButtons[11];
    CToolTipCtrl m_viewTip;
    CToolTipCtrl m_frameTip;
};
