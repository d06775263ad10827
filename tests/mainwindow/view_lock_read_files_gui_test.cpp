// While locked nothing of a file of records the user read in is left
// anywhere in the process's memory: a CSV dropped on the main window, chosen
// through File > Import or named on the command line, an exchange file and
// an exchange folder without a password, and a backup without a password
// restored from its file or from its folder; then the Lock command or the
// auto-lock. Every value of the file is a text of its own, drawn at random,
// and is searched for (as bytes and as UTF-16) in the whole memory of the
// process, as another program could read it, once the lock has let go of the
// records. In the program's main window on a scratch data root.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "app/res/ExchangeRes.h"
#include "core/crypto/SecretString.h"
#include "core/crypto/SecureZero.h"
#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "exchange/backup/ExchangeBackupService.h"
#include "exchange/dialogs/ExchangeService.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

const char kPassword[] = "Read-Pw-8390";
// More than the 64 KB a reader takes at once.
const int kRecords = 1500;
const size_t kValueLength = 16;

enum class Road { kDropped, kMenu, kCommandLine, kExchangeFile, kExchangeFolder, kRestoreFile, kRestoreFolder };

struct Case {
    Road road;
    bool autoLock;
    const char* name;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A drop of the file as the shell makes it: a DROPFILES header followed by
// the ANSI path, ended by a zero, and one more zero.
HDROP MakeDrop(const std::string& path)
{
    const std::string names = path + '\0' + '\0';
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class ViewLockReadFiles : public zvtest::AppWindowTest, public ::testing::WithParamInterface<Case> {
protected:
    ViewLockReadFiles() : AppWindowTest("zvlockread") {}
    void SetUp() override
    {
        AppWindowTest::SetUp();
        m_previousService = SetExchangeService(&m_exchange);
    }
    void TearDown() override
    {
        AppWindowTest::TearDown();
        SetExchangeService(m_previousService);
    }

    // A user name and a password for each record, drawn at random: only
    // their masked forms are kept, as bytes and as UTF-16. 'each' is handed
    // every record's two values in plain, in a buffer wiped afterwards.
    template <class Each> void DrawValues(Each each)
    {
        std::random_device random;
        const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
        char values[2][kValueLength + 1] = {};
        for (int r = 0; r < kRecords; ++r) {
            for (int v = 0; v < 2; ++v) {
                values[v][0] = v == 0 ? 'u' : 'P';
                for (size_t i = 1; i < kValueLength; ++i) values[v][i] = letters[random() % (sizeof letters - 1)];
                m_values.emplace_back(values[v], kValueLength);
                m_values.push_back(zvtest::MaskedSecret::OfText(values[v], true));
            }
            each(r, values[0], values[1]);
        }
        SecureZero(values, sizeof values);
    }

    // A CSV of the records as a spreadsheet writes it, written from a buffer
    // of the test's own that is wiped afterwards.
    std::string WriteCsv()
    {
        std::vector<char> text;
        text.reserve(200 + (size_t)kRecords * (40 + 2 * kValueLength));
        const auto add = [&](const char* part) { text.insert(text.end(), part, part + std::strlen(part)); };
        add("Type,Field 1,Field 2,Field 3,Field 4,Field 5,Field 6,Field 7,Field 8,Field 9,Field 10,Notes,Category\r\n");
        DrawValues([&](int r, const char* user, const char* password) {
            add("Web Logins,Entry ");
            add(std::to_string(r).c_str());
            add(",");
            add(user);
            add(",");
            add(password);
            add(",,,,,,,,,,Work\r\n");
        });
        const fs::path path = m_root.Path() / "logins.csv";
        HANDLE file = ::CreateFileA(path.string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        EXPECT_NE(INVALID_HANDLE_VALUE, file);
        EXPECT_TRUE(::WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr));
        ::CloseHandle(file);
        SecureZero(text.data(), text.size());
        return zvtest::WinPath(path).Std();
    }

    // The records in a backup without a password, written by the program's
    // backup service; the path of its exchange file (in a folder of its
    // name).
    std::string WriteBackup()
    {
        {
            CDatabaseObj db;
            DrawValues([&](int r, const char* user, const char* password) {
                CStringArray values;
                values.Add("Web Logins");
                values.Add(("Entry " + std::to_string(r)).c_str());
                values.Add(user);
                values.Add(password);
                db.ImportRecord(values, 0, CStringArray(), CString(), 255, nullptr);
                for (int i = 0; i < values.GetSize(); ++i) SecureWipe(values[i]);
            });
            const fs::path folder = m_root.Path() / "saved.zkv";
            EXPECT_TRUE(m_backup.WriteBackup(db, nullptr, zvtest::WinPath(folder), nullptr).problem.IsEmpty());
        }
        return zvtest::WinPath(m_root.Path() / "saved.zkv" / "saved.zkv").Std();
    }

    // The road of the case, its questions answered; the records it read are
    // then in the database.
    void ReadIn(Road road)
    {
        const bool csv = road == Road::kDropped || road == Road::kMenu || road == Road::kCommandLine;
        const std::string path = csv ? WriteCsv() : WriteBackup();
        zvtest::ScriptedModal modal;
        const auto confirmation = [&] {
            modal.OnModal([](CWnd& wnd) { zvtest::ScriptedModal::PressButton(wnd, IDCANCEL); });
        };
        switch (road) {
        case Road::kDropped:
            confirmation();
            ::SendMessageA(m_view->m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop(path), 0);
            break;
        case Road::kMenu:
            modal.AnswerFileName(path.c_str());
            confirmation();
            ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_CSV, 0);
            break;
        case Road::kCommandLine:
            modal.AnswerMessageBox(IDYES);
            // No confirmation, but the title row it left out is told.
            modal.AnswerMessageBox(IDOK);
            m_view->ImportFileAsk(path.c_str(), TRUE);
            break;
        case Road::kExchangeFile:
            modal.AnswerFileName(path.c_str());
            confirmation();
            ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV, 0);
            break;
        case Road::kExchangeFolder:
            modal.OnModal([](CWnd& tip) { zvtest::ScriptedModal::PressButton(tip, IDC_TIP_BUTTON); });
            modal.AnswerFolder(fs::path(path).parent_path().string().c_str());
            confirmation();
            ::SendMessageA(m_hFrame, WM_COMMAND, ID_IMPORT_ZKV_FOLDER, 0);
            break;
        case Road::kRestoreFile:
            modal.AnswerFileName(path.c_str());
            modal.AnswerMessageBox(IDYES);
            ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_RESTORE_ZKV_FILE, 0);
            break;
        case Road::kRestoreFolder:
            modal.OnModal([](CWnd& tip) { zvtest::ScriptedModal::PressButton(tip, IDC_TIP_BUTTON); });
            modal.AnswerFolder(fs::path(path).parent_path().string().c_str());
            modal.AnswerMessageBox(IDYES);
            ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_RESTORE_ZKV_FOLDER, 0);
            break;
        }
        EXPECT_TRUE(modal.Unanswered().empty());
    }

    int LiveRecords() const
    {
        int count = 0;
        for (POSITION pos = m_view->GetDatabase().GetRecords().GetHeadPosition(); pos;) {
            const CBaseItem* item = static_cast<const CBaseItem*>(m_view->GetDatabase().GetRecords().GetNext(pos));
            if (!item->IsDeleted()) ++count;
        }
        return count;
    }

    // Where each value lies: "value N [UTF-16] at ..." per copy.
    std::vector<std::string> Found(size_t first, size_t count)
    {
        const std::vector<zvtest::MaskedSecret> some(m_values.begin() + first, m_values.begin() + first + count);
        std::vector<std::string> found;
        const std::vector<std::vector<std::string>> where = zvtest::FindEachInProcessMemory(some);
        for (size_t i = 0; i < where.size(); ++i)
            for (const std::string& one : where[i])
                found.push_back("value " + std::to_string((first + i) / 2) + ((first + i) % 2 ? " UTF-16 " : " ") +
                                one);
        return found;
    }

    static void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }

    CExchangeService m_exchange;
    IExchangeService* m_previousService = nullptr;
    CExchangeBackupService m_backup;
    CScopedBackupService m_installedBackup{&m_backup};
    std::vector<zvtest::MaskedSecret> m_values;
};

TEST_P(ViewLockReadFiles, NoValueOfTheFileIsAnywhereInTheProcessOnceTheLockHasLetGoOfTheRecords)
{
    OpenWindow();
    Protect(CSecretString(kPassword));
    m_values.reserve((size_t)kRecords * 4);
    ReadIn(GetParam().road);
    ASSERT_EQ(kRecords, LiveRecords());
    m_view->FillRecordList();
    zvtest::PumpPendingMessages();
    ASSERT_FALSE(Found(0, 40).empty()) << "the search finds the values in use";

    zvtest::ScriptedModal modal;
    std::vector<std::string> found{"not asked"};
    bool asked = false;
    modal.OnModal([&](CWnd& dlg) {
        asked = true;
        found.clear();
        if (!WaitForLetGo()) found.push_back("the records were not let go of");
        for (const std::string& where : Found(0, m_values.size())) found.push_back(where);
        Unlock(dlg);
    });
    if (GetParam().autoLock)
        ASSERT_TRUE(LockByCountdown([&] { return asked; }));
    else
        LockByCommand();
    EXPECT_TRUE(asked);
    EXPECT_EQ(0u, found.size()) << found.size() << " copies; the first: "
                                << ::testing::PrintToString(std::vector<std::string>(
                                       found.begin(), found.begin() + (found.size() < 8 ? found.size() : 8)));
    EXPECT_FALSE(m_view->IsLocked());
    EXPECT_EQ(kRecords, LiveRecords());
    EXPECT_TRUE(modal.Unanswered().empty());
}

const Case kCases[] = {
    {Road::kDropped, false, "CsvDroppedThenLockCommand"},
    {Road::kDropped, true, "CsvDroppedThenAutoLock"},
    {Road::kMenu, false, "CsvThroughFileImportThenLockCommand"},
    {Road::kMenu, true, "CsvThroughFileImportThenAutoLock"},
    {Road::kCommandLine, false, "CsvOnTheCommandLineThenLockCommand"},
    {Road::kCommandLine, true, "CsvOnTheCommandLineThenAutoLock"},
    {Road::kExchangeFile, false, "ExchangeFileWithoutPasswordThenLockCommand"},
    {Road::kExchangeFile, true, "ExchangeFileWithoutPasswordThenAutoLock"},
    {Road::kExchangeFolder, false, "ExchangeFolderWithoutPasswordThenLockCommand"},
    {Road::kExchangeFolder, true, "ExchangeFolderWithoutPasswordThenAutoLock"},
    {Road::kRestoreFile, false, "BackupWithoutPasswordRestoredFromItsFileThenLockCommand"},
    {Road::kRestoreFile, true, "BackupWithoutPasswordRestoredFromItsFileThenAutoLock"},
    {Road::kRestoreFolder, false, "BackupWithoutPasswordRestoredFromItsFolderThenLockCommand"},
    {Road::kRestoreFolder, true, "BackupWithoutPasswordRestoredFromItsFolderThenAutoLock"},
};

INSTANTIATE_TEST_SUITE_P(Roads, ViewLockReadFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
