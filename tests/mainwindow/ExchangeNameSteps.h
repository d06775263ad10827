#pragma once
// Steps of the name dialog of a folder export or a backup ("Get File Name"),
// for the tests that run those commands.
#include "app/res/ExchangeRes.h"
#include "framework/Wnd.h"
#include "tests/support/ScriptedModal.h"

// Types the name and presses OK.
inline zvtest::ScriptedModal::ModalStep TypeExchangeName(const char* name)
{
    return [name](CWnd& dialog) {
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_FILE_NAME, name);
        zvtest::ScriptedModal::PressButton(dialog, IDOK);
    };
}

// Types the name and presses OK; a dialog still open then (it asked whether
// to replace what has the name, and was refused) is noted and cancelled.
inline zvtest::ScriptedModal::ModalStep TypeExchangeNameThenCancel(const char* name, bool& stillOpen)
{
    return [name, &stillOpen](CWnd& dialog) {
        TypeExchangeName(name)(dialog);
        stillOpen = dialog.ContinueModal() != FALSE;
        if (stillOpen) zvtest::ScriptedModal::PressButton(dialog, IDCANCEL);
    };
}
