// While the program is locked nothing in its memory opens the records: no
// copy of the master key's schedule, nor of the master password, is left in
// any readable region of the process, after the Lock command and after the
// auto-lock, with the password typed at an earlier unlock. The search reads
// the process's whole memory as another program could. In the program's
// main window on a scratch data root.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/HiddenText.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

const zvtest::HiddenText kPassword = ZV_HIDDEN_TEXT("Key-Sched-4096!q");

// What must not be found while locked: the schedule's P array and the head
// of each S box, the password as typed.
struct Secrets {
    zvtest::MaskedSecret keyP;
    zvtest::MaskedSecret keyS[4];

    std::vector<std::string> Found() const
    {
        std::vector<std::string> found;
        auto add = [&found](const char* what, const zvtest::MaskedSecret& secret) {
            for (const std::string& where : zvtest::FindInProcessMemory(secret)) found.push_back(what + where);
        };
        add("key P at ", keyP);
        for (const auto& box : keyS) add("key S at ", box);
        for (const std::string& where : kPassword.Found()) found.push_back("password at " + where);
        return found;
    }
};

// Taken from the key in use, masked as it is read.
Secrets SecretsOfTheKey()
{
    Secrets secrets;
    const BlowfishKeyPtr key = GetMasterPwdMgr()->GetKey();
    if (!key) return secrets;
    secrets.keyP = zvtest::MaskedSecret(key->P, sizeof key->P);
    for (int box = 0; box < 4; ++box) secrets.keyS[box] = zvtest::MaskedSecret(key->S[box], 64);
    return secrets;
}

class ViewLockKey : public zvtest::AppWindowTest {
protected:
    ViewLockKey() : AppWindowTest("zvlockkey") {}
    void OpenProtected()
    {
        OpenWindow();
        Protect(kPassword.Plain());
        CDatabaseObj& db = m_view->GetDatabase();
        CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, "bank");
        db.GetRecords().Add(record);
        ASSERT_EQ(0, db.Save());
        m_view->FillRecordList();
    }
    // The password typed into the prompt key by key, as a person types it,
    // then OK.
    static void TypeAndUnlock(CWnd& dlg)
    {
        kPassword.TypeInto(::GetDlgItem(dlg.m_hWnd, IDC_PASSWORD));
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
};

TEST_F(ViewLockKey, WhileLockedNoCopyOfTheKeyScheduleNorThePasswordIsAnywhereInTheProcess)
{
    OpenProtected();
    const Secrets secrets = SecretsOfTheKey();
    ASSERT_FALSE(secrets.Found().empty()) << "the search finds the key in use";

    // A first lock, unlocked by typing: the prompt has held the password.
    zvtest::ScriptedModal modal;
    modal.OnModal(&ViewLockKey::TypeAndUnlock);
    LockByCommand();
    ASSERT_FALSE(m_view->IsLocked());
    ASSERT_TRUE(GetMasterPwdMgr()->HasPassword());

    const struct {
        const char* road;
        bool autoLock;
    } roads[] = {{"Lock command", false}, {"auto-lock", true}};
    for (const auto& road : roads) {
        std::vector<std::string> found{"not asked"};
        bool asked = false;
        modal.OnModal([&](CWnd& dlg) {
            asked = true;
            found = secrets.Found();
            TypeAndUnlock(dlg);
        });
        if (road.autoLock)
            EXPECT_TRUE(LockByCountdown([&] { return asked; })) << road.road;
        else
            LockByCommand();
        EXPECT_TRUE(asked) << road.road;
        EXPECT_TRUE(found.empty()) << road.road << ": " << ::testing::PrintToString(found);
        EXPECT_FALSE(m_view->IsLocked()) << road.road;
        EXPECT_EQ(1, m_view->GetRecordList().GetItemCount()) << road.road;
    }
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
