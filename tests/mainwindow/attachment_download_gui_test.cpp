// The attachment download: only a plain file name is ever written, an
// existing file is replaced only when the user says so, a cancelled folder
// choice writes nothing, and opened copies go with the program's record of
// them.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/res/RecordDialogsRes.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/AttachmentCrypter.h"
#include "mainwindow/dialogs/AttachmentDownloadDlg.h"
#include "mainwindow/dialogs/OpenedCopies.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"

namespace {

namespace fs = std::filesystem;
using zvtest::ScriptedModal;

// Writes down what would go to the shell.
class RecordingDownloadDlg : public CAttachmentDownloadDlg {
public:
    std::vector<std::string> launched;

protected:
    // The shell is never reached: each call becomes an entry of "launched" of the form "<verb>
    // <path>", so a test that expects no launch checks that the vector is empty.
    void Launch(LPCSTR verb, const CString& path) override
    {
        launched.push_back(std::string(verb) + " " + std::string(path));
    }
};

// Each test gets its own scratch folder with "Files" and "out" in it, and a record whose
// attachment is already encrypted into "Files" from the 16 bytes of plain.txt.
class AttachmentDownload : public ::testing::Test {
protected:
    AttachmentDownload()
    {
        fs::create_directories(m_dir / "Files");
        fs::create_directories(m_dir / "out");
        const fs::path source = m_dir.WriteFile("plain.txt", "attached bytes!!");
        m_record.SetId(0x3c);
        m_record.SetAttachmentKey("0123456789abcdefghij");
        // The name carries "..\\..\\" parts, so the tests can check that only its last part,
        // ZorvikanDatabase.zdb, is written, and only inside the chosen folder.
        m_record.SetAttachmentName("..\\..\\ZorvikanDatabase.zdb");
        // The crypter takes the record's own key and attachment file name, the same ones the
        // dialog reads through SetRecord, so the dialog can decrypt what is stored here.
        CAttachmentCrypter crypter(m_record.GetAttachmentKey(), m_record.GetAttachmentFileName(), Files());
        EXPECT_EQ(0, crypter.EncryptFromFile(zvtest::WinPath(source)));
    }
    CString Files() const { return zvtest::WinPath(m_dir / "Files"); }
    // Choice 0 checks the open radio button and any other value checks explore; the scripted step
    // runs when the dialog shows, and the result of DoModal is returned.
    int Run(RecordingDownloadDlg& dlg, int choice)
    {
        dlg.SetRecord(&m_record);
        dlg.SetAttachmentsFolder(Files());
        m_modal.OnModal([choice](CWnd& wnd) {
            ::CheckRadioButton(wnd.m_hWnd, IDC_DOWNLOAD_OPEN, IDC_DOWNLOAD_EXPLORE,
                               choice == 0 ? IDC_DOWNLOAD_OPEN : IDC_DOWNLOAD_EXPLORE);
            ScriptedModal::PressButton(wnd, IDOK);
        });
        return (int)dlg.DoModal();
    }

    zvtest::ScratchDir m_dir{"zvdownload"};
    CRecord m_record;
    ScriptedModal m_modal;
};

TEST_F(AttachmentDownload, ANameWithFolderPartsIsWrittenOnlyIntoTheChosenFolder)
{
    m_modal.AnswerFolder(zvtest::WinPath(m_dir / "out"));
    RecordingDownloadDlg dlg;
    EXPECT_EQ(IDOK, Run(dlg, 1));
    EXPECT_TRUE(fs::exists(m_dir / "out" / "ZorvikanDatabase.zdb"));
    EXPECT_FALSE(fs::exists(m_dir / "ZorvikanDatabase.zdb"));
    // Position 0 means the written file begins with the source text; bytes after it are not
    // checked.
    EXPECT_EQ(0u, zvtest::ReadFileBytes(m_dir / "out" / "ZorvikanDatabase.zdb").find("attached bytes!!"));
    ASSERT_EQ(1u, dlg.launched.size());
    EXPECT_EQ("explore " + std::string(zvtest::WinPath(m_dir / "out")), dlg.launched[0]);
}

TEST_F(AttachmentDownload, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    m_dir.WriteFile("out/ZorvikanDatabase.zdb", "keep me");
    // No, Enter, Esc and the close button keep the file there.
    for (auto how : ScriptedModal::kRefusals) {
        ScriptedModal modal;
        modal.AnswerFolder(zvtest::WinPath(m_dir / "out"));
        modal.RefuseMessageBox(how);
        modal.OnModal([](CWnd& wnd) {
            ::CheckRadioButton(wnd.m_hWnd, IDC_DOWNLOAD_OPEN, IDC_DOWNLOAD_EXPLORE, IDC_DOWNLOAD_EXPLORE);
            ScriptedModal::PressButton(wnd, IDOK);
        });
        RecordingDownloadDlg refused;
        refused.SetRecord(&m_record);
        refused.SetAttachmentsFolder(Files());
        refused.DoModal();
        EXPECT_EQ("keep me", zvtest::ReadFileBytes(m_dir / "out" / "ZorvikanDatabase.zdb"))
            << ScriptedModal::NameOf(how);
        EXPECT_TRUE(refused.launched.empty());
        ASSERT_EQ(1u, modal.MessageBoxes().size());
        // The question names the plain file name in quotes, not the stored name with its folder
        // parts.
        EXPECT_NE(std::string::npos, modal.MessageBoxes()[0].text.find("\"ZorvikanDatabase.zdb\""));
    }

    // Only after every refusal has kept the file does the fixture's own modal answer Yes, and then
    // the file is replaced.
    m_modal.AnswerFolder(zvtest::WinPath(m_dir / "out"));
    m_modal.AnswerMessageBox(IDYES);
    RecordingDownloadDlg agreed;
    Run(agreed, 1);
    EXPECT_EQ(0u, zvtest::ReadFileBytes(m_dir / "out" / "ZorvikanDatabase.zdb").find("attached bytes!!"));
}

// A file that cannot be written is said with the system's words for why,
// not an error number, and the file there stays.
TEST_F(AttachmentDownload, AFailedWriteSaysWhyInWords)
{
    const fs::path held = m_dir.WriteFile("out/ZorvikanDatabase.zdb", "held open");
    // A share mode of 0 keeps the file held open, so the dialog's write fails; the handle is
    // closed only after Run.
    const HANDLE file = ::CreateFileA(held.string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    m_modal.AnswerFolder(zvtest::WinPath(m_dir / "out"));
    m_modal.AnswerMessageBox(IDYES);
    // The first message box is the replace question, answered Yes, and the second is the failure
    // notice, so the test checks index 1.
    m_modal.AnswerMessageBox(IDOK);
    RecordingDownloadDlg dlg;
    Run(dlg, 1);
    ::CloseHandle(file);
    ASSERT_EQ(2u, m_modal.MessageBoxes().size());
    EXPECT_EQ("The attachment could not be written to \"" + zvtest::WinPath(held).Std() + "\".\r\n\r\nAccess denied.",
              m_modal.MessageBoxes()[1].text);
    EXPECT_EQ("held open", zvtest::ReadFileBytes(held));
    EXPECT_TRUE(dlg.launched.empty());
}

TEST_F(AttachmentDownload, ACancelledFolderChoiceWritesNothing)
{
    // A null folder answers the folder choice as cancelled.
    m_modal.AnswerFolder(nullptr);
    RecordingDownloadDlg dlg;
    Run(dlg, 1);
    EXPECT_TRUE(dlg.launched.empty());
    EXPECT_TRUE(dlg.GetWrittenPath().IsEmpty());
    EXPECT_TRUE(fs::is_empty(m_dir / "out"));
}

TEST_F(AttachmentDownload, OpenedCopiesGoWithTheRecordOfThem)
{
    RecordingDownloadDlg dlg;
    // Opening needs no folder answer, because the copy goes to the program's temporary directory
    // under the plain name.
    Run(dlg, 0);
    const CString written = dlg.GetWrittenPath();
    ASSERT_FALSE(written.IsEmpty());
    EXPECT_EQ(std::string(CAppPrefMgr::GetTempDirectory()) + "\\ZorvikanDatabase.zdb", std::string(written));
    ASSERT_EQ(1u, dlg.launched.size());
    EXPECT_EQ("open " + std::string(written), dlg.launched[0]);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(written));
    // After RemoveAll gives an empty result, the opened copy must be gone.
    EXPECT_TRUE(COpenedCopies::InTemporaryFolder().RemoveAll().empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(written));
}

}  // namespace
