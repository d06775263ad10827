#pragma once
// The fixture of the main view's import and export tests, on a scratch data
// root: the view's database saves counted, the exchange service installed,
// the confirmation's texts noted. Windows build only.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/res/ExchangeRes.h"
#include "app/services/ExchangeService.h"
#include "core/items/Record.h"
#include "core/os/ProcessSeams.h"
#include "core/prefs/AppPrefs.h"
#include "exchange/dialogs/ExchangeService.h"
#include "mainwindow/MainWindowIds.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"
#include "toolkit/ToolkitIds.h"

// One class for the test files that share it: no anonymous namespace here.
inline int g_databaseSaves = 0;

inline int CountDatabaseSaves(const CString&, const CString& target)
{
    if (target.Right(20).CompareNoCase("ZorvikanDatabase.zdb") == 0) ++g_databaseSaves;
    return 0;
}

inline std::string Fixture(const std::string& name)
{
    return zvtest::ReadFileBytes(std::filesystem::path(ZV_EXCHANGE_FIXTURES) / name);
}

// A drop of the files as the shell makes it: a DROPFILES header followed by
// the ANSI paths, each ended by a zero, and one more zero.
inline HDROP MakeDrop(const std::vector<std::string>& paths)
{
    std::string names;
    for (const std::string& path : paths) names += path + '\0';
    names += '\0';
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

inline std::string WindowText(HWND window)
{
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

class ViewExchange : public zvtest::AppWindowTest {
protected:
    ViewExchange() : AppWindowTest("zvexchange") {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        m_previousService = SetExchangeService(&m_service);
        g_databaseSaves = 0;
        m_previousHook = SetBeforeReplaceHook(&CountDatabaseSaves);
    }
    void TearDown() override
    {
        AppWindowTest::TearDown();
        SetBeforeReplaceHook(m_previousHook);
        SetExchangeService(m_previousService);
    }

    void Open()
    {
        OpenWindow();
        zvtest::PumpPendingMessages();
        g_databaseSaves = 0;
    }

    // A copy of an exchange fixture in the scratch root under another name.
    std::string Copy(const std::string& fixture, const std::string& name)
    {
        return zvtest::WinPath(m_root.WriteFile(name, Fixture(fixture))).Std();
    }
    std::string ScratchPath(const std::string& name) { return zvtest::WinPath(m_root.Path() / name).Std(); }

    int LiveRecords() const
    {
        int count = 0;
        for (POSITION pos = m_view->GetDatabase().GetRecords().GetHeadPosition(); pos;) {
            const CBaseItem* item = static_cast<const CBaseItem*>(m_view->GetDatabase().GetRecords().GetNext(pos));
            if (!item->IsDeleted()) ++count;
        }
        return count;
    }
    int SavedRecords() const
    {
        CDatabaseObj saved;
        if (saved.Load(m_view->GetDatabase().GetFilePath()) != 0) return -1;
        return (int)saved.GetRecords().GetCount();
    }

    // Answers the confirmation dialog with its only button, noting its title,
    // text and list.
    void ExpectConfirmation(zvtest::ScriptedModal& modal)
    {
        modal.OnModal([this](CWnd& wnd) {
            m_confirmationTitle = WindowText(wnd.m_hWnd);
            m_confirmationText = WindowText(::GetDlgItem(wnd.m_hWnd, IDC_CONFIRMATION_TEXT));
            m_confirmationRows = (int)::SendDlgItemMessageA(wnd.m_hWnd, IDC_CONFIRMATION_LIST, LB_GETCOUNT, 0, 0);
            m_yesVisible = ::IsWindowVisible(::GetDlgItem(wnd.m_hWnd, IDOK)) != FALSE;
            m_noCaption = WindowText(::GetDlgItem(wnd.m_hWnd, IDCANCEL));
            m_textFits = TextFits(wnd.m_hWnd);
            zvtest::ScriptedModal::PressButton(wnd, IDCANCEL);
        });
    }
    // The confirmation's text is drawn whole, above the list, and the list
    // and the button inside the dialog.
    static bool TextFits(HWND dialog)
    {
        const HWND label = ::GetDlgItem(dialog, IDC_CONFIRMATION_TEXT);
        RECT box, need = {}, list, button, client;
        ::GetClientRect(label, &box);
        char text[2048] = {};
        ::GetWindowTextA(label, text, sizeof text);
        need.right = box.right;
        const HDC dc = ::GetDC(label);
        const HGDIOBJ old = ::SelectObject(dc, (HGDIOBJ)::SendMessageA(label, WM_GETFONT, 0, 0));
        ::DrawTextA(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        ::SelectObject(dc, old);
        ::ReleaseDC(label, dc);
        ::GetWindowRect(label, &box);
        ::GetWindowRect(::GetDlgItem(dialog, IDC_CONFIRMATION_LIST), &list);
        ::GetWindowRect(::GetDlgItem(dialog, IDCANCEL), &button);
        ::GetClientRect(dialog, &client);
        ::MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
        return need.bottom <= box.bottom - box.top && box.bottom <= list.top && list.bottom <= button.top &&
               button.bottom <= client.bottom;
    }
    // Types the password into the import password dialog and presses OK.
    static void TypePassword(zvtest::ScriptedModal& modal, const char* password)
    {
        modal.OnModal([password](CWnd& wnd) {
            ::SetDlgItemTextA(wnd.m_hWnd, IDC_IMPORT_PASSWORD, password);
            zvtest::ScriptedModal::PressButton(wnd, IDOK);
        });
    }
    static void ChooseScope(zvtest::ScriptedModal& modal, int radio)
    {
        modal.OnModal([radio](CWnd& wnd) {
            ::CheckRadioButton(wnd.m_hWnd, IDC_EXPORT_ALL, IDC_EXPORT_SELECTED, radio);
            zvtest::ScriptedModal::PressButton(wnd, radio);
            zvtest::ScriptedModal::PressButton(wnd, IDOK);
        });
    }
    static void SetExportPassword(zvtest::ScriptedModal& modal, const char* password)
    {
        modal.OnModal([password](CWnd& wnd) {
            ::SetDlgItemTextA(wnd.m_hWnd, 1042, password);
            ::SetDlgItemTextA(wnd.m_hWnd, 1043, password);
            zvtest::ScriptedModal::PressButton(wnd, IDOK);
        });
    }

    // Exports the records of the current view as text through the menu;
    // the field-1 texts of the fixture's records in the order written.
    std::vector<std::string> ExportShown(const std::string& name)
    {
        const std::string path = ScratchPath(name);
        zvtest::ScriptedModal modal;
        ChooseScope(modal, IDC_EXPORT_SHOWN);
        modal.AnswerFileName(path.c_str());
        modal.AnswerMessageBox(IDOK);
        modal.AnswerMessageBox(IDNO);
        ::SendMessageA(m_hFrame, WM_COMMAND, ID_EXPORT_CSV, 0);
        EXPECT_TRUE(modal.Unanswered().empty());
        const std::string text = zvtest::ReadFileBytes(m_root.Path() / name);
        std::vector<std::pair<size_t, std::string>> found;
        for (const char* field : {"Alice Smith", "Bob", "Loose note"})
            if (const size_t at = text.find(field); at != std::string::npos) found.emplace_back(at, field);
        std::sort(found.begin(), found.end());
        std::vector<std::string> names;
        for (const auto& f : found) names.push_back(f.second);
        return names;
    }
    void TypeSearch(const char* text)
    {
        CEditWithButton& box = m_frame->GetDialogToolbar().m_edSearch;
        box.SetSel(0, -1);
        box.ReplaceSel(text);
    }

    CExchangeService m_service;
    IExchangeService* m_previousService = nullptr;
    BeforeReplaceHook m_previousHook = nullptr;
    std::string m_confirmationTitle, m_confirmationText, m_noCaption;
    int m_confirmationRows = -1;
    bool m_yesVisible = true;
    bool m_textFits = false;
};
