// An attachment opened with "Open" from the details pane is a decrypted copy
// in the program's temporary folder: it goes at the lock, at the end and at
// the next start after a kill, and only the copies the program wrote go,
// never another program's file beside them nor one a record of them names
// outside the folder. A copy a viewer still holds is told with its place,
// and goes once the viewer lets it go. In the program's main window on a
// scratch data root, with a temporary folder of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/os/ProcessSeams.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/AttachmentCrypter.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/details/ZorvikanDetailView.h"
#include "mainwindow/dialogs/OpenedCopies.h"
#include "mainwindow/icons/IconListButton.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/HeldOpenFile.h"
#include "tests/support/OpenedCopyLine.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"

namespace {

namespace fs = std::filesystem;

const char kPassword[] = "Open-Pw-31";
const char kContents[] = "scanned passport 7731";

std::vector<std::string> g_viewerOpened;
intptr_t RecordViewerOpen(const CString& target)
{
    g_viewerOpened.emplace_back(target.GetString());
    return 42;
}

class ViewOpenedCopies : public zvtest::AppWindowTest {
protected:
    ViewOpenedCopies() : AppWindowTest("zvopened") {}
    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The temporary folder of this test alone.
        char previous[MAX_PATH] = {};
        if (::GetEnvironmentVariableA("TMP", previous, MAX_PATH)) m_previousTmp = previous;
        fs::create_directories(m_root / "Temp");
        ::SetEnvironmentVariableA("TMP", (m_root / "Temp").string().c_str());
        g_viewerOpened.clear();
    }
    void TearDown() override
    {
        AppWindowTest::TearDown();
        ::SetEnvironmentVariableA("TMP", m_previousTmp.empty() ? nullptr : m_previousTmp.c_str());
    }

    fs::path TempFolder() const { return m_root / "Temp" / "Zorvikan"; }

    // The current user's one record, with "scan.txt" attached.
    void WriteDatabase()
    {
        CUserItem* user = App().GetCurrentUser();
        const fs::path source = m_root.WriteFile("scan.txt", kContents);
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(user)));
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, "Passport");
        record->SetAttachmentName("scan.txt");
        record->SetAttachmentKey(NewAttachmentKeyText());
        const CString files = CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user);
        fs::create_directories(files.GetString());
        CAttachmentCrypter crypter(record->GetAttachmentKey(), record->GetAttachmentFileName(), files);
        ASSERT_EQ(0, crypter.EncryptFromFile(zvtest::WinPath(source)));
        db.GetRecords().Add(record);
        ASSERT_EQ(0, db.Save());
    }
    void OpenProtected()
    {
        WriteDatabase();
        OpenWindow();
        Protect(CSecretString(kPassword));
    }
    // "Open" beside the selected record's attachment, as the user clicks it;
    // the copy handed to the viewer.
    fs::path OpenAttachment()
    {
        CRecord* selected = m_view->GetSelectedRecord();
        EXPECT_NE(nullptr, selected);
        if (!selected) return {};
        m_view->ShowDetails(selected);
        auto& pane = static_cast<CZorvikanDetailView&>(m_view->GetDetailsPane());
        CIconListButton& button = pane.CopyButton(CZorvikanDetailView::kCopyAttachmentId);
        zvtest::ScriptedModal modal;
        modal.OnModal([](CWnd& dlg) { zvtest::ScriptedModal::PressButton(dlg, IDOK); });  // "Open" is chosen
        const size_t before = g_viewerOpened.size();
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_TRUE(modal.Unanswered().empty());
        EXPECT_EQ(before + 1, g_viewerOpened.size());
        if (g_viewerOpened.size() == before) return {};
        const fs::path copy = g_viewerOpened.back();
        EXPECT_EQ(kContents, zvtest::ReadFileBytes(copy).substr(0, sizeof kContents - 1));
        return copy;
    }
    static void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }

    std::string m_previousTmp;
    zvtest::ScopedReplace<ShellOpener> m_opener{&SetShellOpener, &RecordViewerOpen};
};

// The lock takes the copy before its prompt is answered; another program's
// file beside it, one named as a second copy would be, stays.
TEST_F(ViewOpenedCopies, TheLockTakesTheOpenedCopyAndNothingElse)
{
    OpenProtected();
    const fs::path copy = OpenAttachment();
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(TempFolder() / "scan.txt", copy);
    const fs::path other = TempFolder() / "scan (2).txt";
    std::ofstream(other) << "another program's file";

    zvtest::ScriptedModal modal;
    bool copyWhileLocked = true, otherWhileLocked = false;
    modal.OnModal([&](CWnd& dlg) {
        copyWhileLocked = fs::exists(copy);
        otherWhileLocked = fs::exists(other);
        Unlock(dlg);
    });
    LockByCommand();
    EXPECT_FALSE(copyWhileLocked);
    EXPECT_TRUE(otherWhileLocked);
    EXPECT_TRUE(modal.MessageBoxes().empty());
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_TRUE(fs::exists(other));
}

// A copy the viewer holds open cannot go: the prompt shows, then the user is
// told where the copy is, and it goes once the viewer lets it go. At the end
// the user is told it stays until the next start, which takes it.
TEST_F(ViewOpenedCopies, ACopyTheViewerHoldsIsToldWithItsPlaceAndGoesOnceLetGo)
{
    OpenProtected();
    const fs::path copy = OpenAttachment();
    ASSERT_TRUE(fs::exists(copy));
    auto viewer = std::make_unique<zvtest::HeldOpenFile>(copy);
    ASSERT_TRUE(viewer->Ok());

    zvtest::ScriptedModal modal;
    modal.AnswerMessageBox(IDOK);
    bool toldUnderThePrompt = false, goneOnceLetGo = false;
    modal.OnModal([&](CWnd& dlg) {
        toldUnderThePrompt = zvtest::PumpUntil([&] { return !modal.MessageBoxes().empty(); }, 10000);
        viewer.reset();
        goneOnceLetGo = zvtest::PumpUntil([&] { return !fs::exists(copy); }, 10000);
        Unlock(dlg);
    });
    LockByCommand();
    EXPECT_TRUE(toldUnderThePrompt);
    ASSERT_EQ(1u, modal.MessageBoxes().size());
    EXPECT_NE(std::string::npos, modal.MessageBoxes()[0].text.find(zvtest::WinPath(copy).GetString()))
        << modal.MessageBoxes()[0].text;
    EXPECT_TRUE(goneOnceLetGo);
    EXPECT_FALSE(m_view->IsLocked());

    // Held at the end: told, and taken by the next start.
    const fs::path second = OpenAttachment();
    ASSERT_TRUE(fs::exists(second));
    viewer = std::make_unique<zvtest::HeldOpenFile>(second);
    zvtest::ScriptedModal atEnd;
    atEnd.AnswerMessageBox(IDOK);
    CloseWindow();
    ASSERT_EQ(1u, atEnd.MessageBoxes().size());
    EXPECT_NE(std::string::npos, atEnd.MessageBoxes()[0].text.find(zvtest::WinPath(second).GetString()));
    EXPECT_NE(std::string::npos, atEnd.MessageBoxes()[0].text.find("start Zorvikan again"));
    EXPECT_TRUE(fs::exists(second));
    viewer.reset();
    OpenWindow();
    EXPECT_FALSE(fs::exists(second));
}

// A run killed after it opened attachments: the next start takes the copies
// it wrote down, and nothing else of the folder, nor anything a line of the
// record names outside it or that is no longer the file the program made.
TEST_F(ViewOpenedCopies, TheStartAfterAKillTakesOnlyTheCopiesTheKilledRunWrote)
{
    WriteDatabase();
    const fs::path outside = m_root.WriteFile("outside.txt", "outside the folder");
    fs::path first, second;
    {
        // What the killed run left: two copies, the record naming them.
        fs::create_directories(TempFolder());
        const fs::path source = m_root.WriteFile("plain.txt", kContents);
        CAttachmentCrypter crypter("k3y-of-the-run", "1a.zfa", zvtest::WinPath(m_root / "Files"));
        fs::create_directories(m_root / "Files");
        ASSERT_EQ(0, crypter.EncryptFromFile(zvtest::WinPath(source)));
        COpenedCopies copies(zvtest::WinPath(TempFolder()));
        CString path;
        ASSERT_EQ(0, copies.Write("scan.txt", crypter, path));
        first = path.GetString();
        ASSERT_EQ(0, copies.Write("photo.jpg", crypter, path));
        second = path.GetString();
        EXPECT_EQ(TempFolder() / "photo.jpg", second);
    }
    const fs::path foreign = TempFolder() / "letter.txt";
    std::ofstream(foreign) << "another program's file";
    // The second copy's name now another file (moved over it); a line
    // naming a file outside.
    std::ofstream(TempFolder() / "since.txt") << "a file put there since";
    fs::rename(TempFolder() / "since.txt", second);
    for (const char* name : {"..\\..\\outside.txt", "../../outside.txt"})
        std::ofstream(TempFolder() / COpenedCopies::kRecordName, std::ios::app | std::ios::binary)
            << zvtest::OpenedCopyIdentity(outside) << name << "\r\n";

    OpenWindow();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(TempFolder() / COpenedCopies::kRecordName));
}

}  // namespace
