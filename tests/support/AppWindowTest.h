#pragma once
// Window tests of the program's main window on a scratch data root: the
// preference manager rooted there, the users read from it with the first one
// current, and the frame, document and main view made as the start-up makes
// them. The test program defines the application object (theApp). Windows
// build only.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/frame/MainFrm.h"
#include "app/frame/ZorvikanDesktopDoc.h"
#include "app/history/LogEvents.h"
#include "app/res/Resource.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/crypto/SecretString.h"
#include "core/store/MasterPwdMgr.h"
#include "framework/DocTemplate.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestDpi.h"
#include "toolkit/ToolkitIds.h"

namespace zvtest {

class AppWindowTest : public ::testing::Test {
protected:
    explicit AppWindowTest(const char* rootName) : m_root(rootName) {}

    static CZorvikanDesktopApp& App() { return static_cast<CZorvikanDesktopApp&>(*AfxGetApp()); }

    void SetUp() override
    {
        m_oldManager =
            CAppPrefMgr::ReplaceInstance(std::make_shared<CAppPrefMgr>(CString(m_root.Path().string().c_str())));
        CZorvikanDesktopApp::GetPrefsSection() = "Preferences iPhone";
        App().GetUsers().DeleteAll();
        App().GetUsers().LoadUsers("Zorvikan", "software\\corvantide\\zorvikan desktop\\iPhone - ");
        App().SetCurrentUser(App().GetUsers().FindByKeyNameOrFirst(""));
        // No master password carried over from another test, and none left
        // behind for the next.
        GetMasterPwdMgr()->ClearPassword();
        ASSERT_NE(nullptr, App().GetCurrentUser());
    }

    void OpenWindow()
    {
        // A main window closed by an earlier test asked the thread to quit;
        // that request would end the first modal loop of this one at once.
        MSG quit;
        while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
        m_template =
            std::make_unique<CSingleDocTemplate>(IDR_MAINFRAME, RUNTIME_CLASS(CZorvikanDesktopDoc),
                                                 RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CZorvikanDesktopView));
        m_template->LoadTemplate();
        App().m_pMainWnd = nullptr;
        App().m_nCmdShow = -1;
        ASSERT_NE(nullptr, m_template->OpenDocumentFile(nullptr));
        m_frame = App().GetMainFrame();
        ASSERT_NE(nullptr, m_frame);
        m_view = static_cast<CZorvikanDesktopView*>(m_frame->GetMainView());
        ASSERT_NE(nullptr, m_view);
        m_hFrame = m_frame->m_hWnd;
    }

    // The window shown at the text size the test command asked for
    // (tests/support/at_dpi.sh); the display at that size is asserted.
    void OpenWindowAtTheAskedDpi()
    {
        ASSERT_EQ(ShownDpi(), AskedDpi()) << "the display is not at the text size asked for";
        OpenWindow();
        ::ShowWindow(m_hFrame, SW_SHOW);
        PumpPendingMessages();
    }

    void CloseWindow()
    {
        if (::IsWindow(m_hFrame)) ::SendMessageA(m_hFrame, WM_CLOSE, 0, 0);
        m_frame = nullptr;
        m_view = nullptr;
        App().m_pMainWnd = nullptr;
    }

    // The current user's database protected by the password, the auto-lock
    // on or off.
    void Protect(const CSecretString& password, bool autoLock = false)
    {
        ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(password, m_view->GetDatabase()));
        CAppPrefMgr::GetInstance()->GetPrefs()->SetAutoLock(App().GetCurrentUser(), autoLock ? 1 : 0);
    }
    void LockByCommand() { ::SendMessageA(m_hFrame, WM_COMMAND, ID_LOCK_APP, 0); }
    // The lock's own sign that nothing of the records is left in memory: it
    // lets go of them once its prompt is up. True within ten seconds.
    bool WaitForLetGo()
    {
        return PumpUntil([&] { return m_view->GetLock().HasLetGoOfRecords(); }, 10000);
    }
    // The auto-lock's countdown run out after a moment; true when the
    // program is unlocked again and done() holds within ten seconds. The
    // countdown is off afterwards.
    bool LockByCountdown(const std::function<bool()>& done)
    {
        std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
        prefs->SetAutoLock(App().GetCurrentUser(), 1);
        m_view->GetLockState().SetFixedCountdownMs(100);
        m_view->RestartAutoLockTimer();
        const bool unlocked = PumpUntil([&] { return done() && !m_view->IsLocked(); }, 10000);
        prefs->SetAutoLock(App().GetCurrentUser(), 0);
        m_view->GetLockState().SetFixedCountdownMs(0);
        m_view->RestartAutoLockTimer();
        return unlocked;
    }

    void TearDown() override
    {
        CloseWindow();
        m_template.reset();
        App().SetCurrentUser(nullptr);
        App().GetUsers().DeleteAll();
        CZorvikanDesktopApp::GetPrefsSection().Empty();
        CLogEvents::ReplaceInstance(nullptr);  // the next one reads the next test's root
        CAppPrefMgr::ReplaceInstance(m_oldManager);
        GetMasterPwdMgr()->ClearPassword();
    }

    zvtest::ScratchDir m_root;
    std::shared_ptr<CAppPrefMgr> m_oldManager;
    std::unique_ptr<CSingleDocTemplate> m_template;
    CMainFrame* m_frame = nullptr;
    CZorvikanDesktopView* m_view = nullptr;
    HWND m_hFrame = nullptr;
};

}  // namespace zvtest
