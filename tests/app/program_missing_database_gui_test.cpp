// The program itself (its tests' build, a child process on a scratch data
// root) started when the user's database file is gone: the user is told
// where it was expected and which copies the program kept lie beside it, and
// a new empty database is made only on Yes. No, Esc and the close button end
// the start with nothing written; a user who had a master password gets a
// new database only under a new master password. And Options' move of the
// user's folder, killed at each of its moments: the next start finds every
// record, with its attachment file, in the folder the preferences name; and
// so with the backup folder's move to another volume.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "tests/support/DatabaseWriter.h"
#include "tests/support/FolderLink.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

using zvtest::ChildTexts;
using zvtest::Program;
using zvtest::PumpFor;
using zvtest::TopWindows;

const char kSection[] = "User-Standalone-_Standalone_-Standalone";
const char kQuestion[] = "was not found where it was expected";
constexpr UINT kOptions = 32854;
constexpr int kDatabaseLocation = 1096;
constexpr int kBackupLocation = 1098;
constexpr int kNewPassword = 1042;
constexpr int kConfirmPassword = 1043;

enum class How { Yes, No, Esc, Close };
const char* Name(How how)
{
    switch (how) {
    case How::Yes: return "Yes";
    case How::No: return "No";
    case How::Esc: return "Esc";
    case How::Close: return "close button";
    }
    return "?";
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        files[fs::relative(it->path(), folder).string()] = zvtest::ReadFileBytes(it->path());
    }
    return files;
}

// The key as the keyboard gives it, to the window in the foreground.
void PressEscape(HWND window)
{
    ::SetForegroundWindow(window);
    PumpFor(200);
    ::keybd_event(VK_ESCAPE, 0, 0, 0);
    ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
}

void Answer(HWND box, How how)
{
    // A box is answered once it shows, with its buttons and text settled.
    for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
         !::IsWindowVisible(box) && (LONG)(end - ::GetTickCount()) > 0; PumpFor(50)) {}
    switch (how) {
    case How::Yes: ::PostMessageA(::GetDlgItem(box, IDYES), BM_CLICK, 0, 0); break;
    case How::No: ::PostMessageA(::GetDlgItem(box, IDNO), BM_CLICK, 0, 0); break;
    case How::Esc: PressEscape(box); break;
    case How::Close: ::PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
}

// A dialog of the program that holds the control.
HWND WaitForDialogWith(const Program& program, int control)
{
    const DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
    while ((LONG)(end - ::GetTickCount()) > 0 && program.Running()) {
        for (HWND h : TopWindows(program.Pid(), "#32770"))
            if (::IsWindowVisible(h) && ::GetDlgItem(h, control)) return h;
        PumpFor(100);
    }
    return nullptr;
}

std::string ReadIni(const fs::path& ini, const char* section, const char* key)
{
    char value[MAX_PATH * 2] = {};
    ::GetPrivateProfileStringA(section, key, "", value, sizeof(value), ini.string().c_str());
    return value;
}

int RecordsIn(const fs::path& file)
{
    CDatabaseObj db;
    if (db.Load(CString(file.string().c_str()), nullptr) != 0) return -1;
    return (int)db.GetRecords().GetCount();
}

class ProgramMissingDatabase : public zvtest::ProgramTest {
protected:
    ProgramMissingDatabase() : ProgramTest("zvmissing") {}

    fs::path User() const { return m_root / "_Standalone_"; }
    fs::path Database() const { return User() / "ZorvikanDatabase.zdb"; }
    fs::path Backups() const { return m_root / "Backup" / "_Standalone_"; }
    // The user's backups, as the automatic backup names them, in slots the
    // next one does not take.
    void WriteBackups()
    {
        fs::remove_all(Backups());
        for (int n = 2; n <= 4; ++n) {
            const fs::path backup = Backups() / ("Backup-" + std::to_string(n) + ".zkv");
            fs::create_directories(backup / "Files");
            std::ofstream(backup / backup.filename(), std::ios::binary) << "backup " << n;
            std::ofstream(backup / "Files" / "0000beef.zfa", std::ios::binary) << "the scan " << n;
        }
    }

    // A first run of a new user (no section, no folder) that makes the
    // user's section (and the note that the database had no password), then
    // the user's database (under the password, when given) with its record.
    void Settle(const char* password)
    {
        fs::remove_all(User());
        ::WritePrivateProfileStringA(kSection, nullptr, nullptr, Ini().string().c_str());
        Program first("");
        HWND frame = first.WaitForFrame();
        ASSERT_NE(nullptr, frame) << first.Windows();
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        ASSERT_TRUE(first.WaitForExit(code));
        fs::remove_all(User());
        ASSERT_EQ(0, zvtest::WriteOneRecordDatabase(CString(User().string().c_str()), "Bank", password));
    }

    // Options' move of a folder, held by the tests' build at the moment and
    // killed there: the Options sheet's folder page, the chosen folder in
    // the control (the data or the backup location), OK.
    void KillInOptionsMove(const char* moment, int control, const fs::path& chosen)
    {
        const fs::path sign = m_root / "held";
        fs::remove(sign);
        const std::string hold = std::string(moment) + ":" + sign.string();
        ::SetEnvironmentVariableA("ZV_MOVE_HOLD_AT", hold.c_str());
        Program program("");
        HWND frame = program.WaitForFrame();
        ::SetEnvironmentVariableA("ZV_MOVE_HOLD_AT", nullptr);
        ASSERT_NE(nullptr, frame) << moment << "; " << program.Windows();
        ::PostMessageA(frame, WM_COMMAND, kOptions, 0);
        HWND sheet = nullptr;
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout; !sheet && (LONG)(end - ::GetTickCount()) > 0;
             PumpFor(100)) {
            for (HWND h : TopWindows(program.Pid(), "#32770")) {
                char title[64] = {};
                ::GetWindowTextA(h, title, sizeof(title));
                if (::IsWindowVisible(h) && std::string(title) == "Options") sheet = h;
            }
        }
        ASSERT_NE(nullptr, sheet) << moment << "; " << program.Windows();
        ::SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        HWND page = (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        ASSERT_NE(nullptr, page);
        HWND location = ::GetDlgItem(page, control);
        ASSERT_NE(nullptr, location) << moment;
        ::SendMessageA(location, WM_SETTEXT, 0, (LPARAM)chosen.string().c_str());
        ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             !fs::exists(sign) && (LONG)(end - ::GetTickCount()) > 0; PumpFor(50)) {}
        ASSERT_TRUE(fs::exists(sign)) << moment << "; " << program.Windows();
        program.Kill();
    }
    // A start up to the main window, where the start has settled the user's
    // folders. A kill may cut the event log's last write short: the start
    // says so and keeps the file.
    HWND StartToFrame(Program& program)
    {
        return program.WaitForFrame(zvtest::kStartTimeout, [&] {
            for (HWND box : TopWindows(program.Pid(), "#32770"))
                if (::IsWindowVisible(box) && ChildTexts(box).find("EventsLog.xml") != std::string::npos)
                    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
    }
};

// The database gone, a copy of it kept beside it: every answer but Yes ends
// the start and writes nothing; Yes makes an empty database without a
// password for a user who had none, and the copies stay.
TEST_F(ProgramMissingDatabase, AUserWithoutPasswordIsToldAndOnlyYesMakesAnEmptyDatabase)
{
    Settle(nullptr);
    EXPECT_EQ("0", ReadIni(Ini(), kSection, "Master Password"));
    const std::string kept = zvtest::ReadFileBytes(Database());
    fs::rename(Database(), User() / "ZorvikanDatabase.zdb.replaced-2026-12-01");
    for (How how : {How::No, How::Esc, How::Close, How::Yes}) {
        const auto before = Snapshot(m_root.Path());
        Program program("");
        ASSERT_TRUE(program.Started());
        HWND box = program.WaitForMessageBox(kQuestion);
        ASSERT_NE(nullptr, box) << Name(how) << "; " << program.Windows();
        const std::string texts = ChildTexts(box);
        EXPECT_NE(std::string::npos, texts.find(Database().string())) << texts;
        EXPECT_NE(std::string::npos, texts.find("ZorvikanDatabase.zdb.replaced-2026-12-01")) << texts;
        EXPECT_TRUE(TopWindows(program.Pid(), zvtest::kFrameClass).empty());
        Answer(box, how);
        if (how != How::Yes) {
            DWORD code = 0;
            ASSERT_TRUE(program.WaitForExit(code)) << Name(how);
            EXPECT_EQ(before, Snapshot(m_root.Path())) << Name(how);
            continue;
        }
        HWND frame = program.WaitForFrame();
        ASSERT_NE(nullptr, frame) << program.Windows();
        EXPECT_EQ(0, RecordsIn(Database()));
        EXPECT_FALSE(DatabaseFileHasPassword(CString(Database().string().c_str())));
        EXPECT_EQ(kept, zvtest::ReadFileBytes(User() / "ZorvikanDatabase.zdb.replaced-2026-12-01"));
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        ASSERT_TRUE(program.WaitForExit(code));
    }
}

// What tells that the user had a master password: the note in the user's
// section, or a protected copy kept beside the file.
struct PasswordTell {
    const char* name;
    bool note;
    const char* copy;
};

TEST_F(ProgramMissingDatabase, AUserWithPasswordIsNeverGivenAnUnprotectedDatabase)
{
    const PasswordTell tells[] = {
        {"the section's note", true, nullptr},
        {"a protected copy beside", false, "ZorvikanDatabase.zdb.old-version"},
    };
    for (const PasswordTell& tell : tells) {
        Settle("Old pw 2026");
        if (tell.copy)
            fs::rename(Database(), User() / tell.copy);
        else
            fs::remove(Database());
        ::WritePrivateProfileStringA(kSection, "Master Password", tell.note ? "1" : nullptr, Ini().string().c_str());
        // The question's safe answers, then Yes and the password's Cancel
        // (by Esc), then Yes and a password.
        struct Round {
            How how;
            bool givePassword;
        };
        for (const Round round : {Round{How::No, false}, Round{How::Esc, false}, Round{How::Close, false},
                                  Round{How::Yes, false}, Round{How::Yes, true}}) {
            const std::string what = std::string(tell.name) + ", " + Name(round.how);
            const auto before = Snapshot(m_root.Path());
            Program program("");
            ASSERT_TRUE(program.Started());
            HWND box = program.WaitForMessageBox(kQuestion);
            ASSERT_NE(nullptr, box) << what << "; " << program.Windows();
            EXPECT_NE(std::string::npos, ChildTexts(box).find("new master password")) << ChildTexts(box);
            Answer(box, round.how);
            if (round.how != How::Yes) {
                DWORD code = 0;
                ASSERT_TRUE(program.WaitForExit(code)) << what;
                EXPECT_EQ(before, Snapshot(m_root.Path())) << what;
                continue;
            }
            HWND set = WaitForDialogWith(program, kConfirmPassword);
            ASSERT_NE(nullptr, set) << what << "; " << program.Windows();
            for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
                 !::IsWindowVisible(set) && (LONG)(end - ::GetTickCount()) > 0; PumpFor(50)) {}
            if (!round.givePassword) {
                PressEscape(set);
                DWORD code = 0;
                ASSERT_TRUE(program.WaitForExit(code)) << what;
                EXPECT_EQ(before, Snapshot(m_root.Path())) << what;
                continue;
            }
            ::SendMessageA(::GetDlgItem(set, kNewPassword), WM_SETTEXT, 0, (LPARAM) "New pw 2026");
            ::SendMessageA(::GetDlgItem(set, kConfirmPassword), WM_SETTEXT, 0, (LPARAM) "New pw 2026");
            ::PostMessageA(::GetDlgItem(set, IDOK), BM_CLICK, 0, 0);
            // No log-on after the new password: its key is the program's.
            HWND frame = program.WaitForFrame();
            ASSERT_NE(nullptr, frame) << what << "; " << program.Windows();
            EXPECT_TRUE(DatabaseFileHasPassword(CString(Database().string().c_str()))) << what;
            EXPECT_EQ("1", ReadIni(Ini(), kSection, "Master Password")) << what;
            if (tell.copy) {
                EXPECT_TRUE(fs::exists(User() / tell.copy)) << what;
            }
            ::PostMessageA(frame, WM_CLOSE, 0, 0);
            DWORD code = 1;
            ASSERT_TRUE(program.WaitForExit(code));
        }
    }
}

// Options' move of the user's folder, held at each of its moments by the
// tests' build and killed there: the next start finds the database with
// every record and the attachment file, in the folder the preferences name.
TEST_F(ProgramMissingDatabase, AKillAtEachMomentOfAFolderMoveLosesNoRecord)
{
    const char* const moments[] = {"move-noted", "database-moved", "entries-moved", "folder-stored"};
    for (const char* moment : moments) {
        Settle(nullptr);
        fs::create_directories(User() / "Files");
        fs::create_directories(User() / "Icons");
        std::ofstream(User() / "Files" / "0000beef.zfa", std::ios::binary) << "the scan";
        std::ofstream(User() / "Icons" / "300.png", std::ios::binary) << "a picture";
        const fs::path chosen = m_root / "chosen";
        fs::remove_all(chosen);
        fs::create_directories(chosen);
        ASSERT_NO_FATAL_FAILURE(KillInOptionsMove(moment, kDatabaseLocation, chosen));
        Program again("");
        HWND frame = StartToFrame(again);
        ASSERT_NE(nullptr, frame) << moment << "; " << again.Windows();
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        ASSERT_TRUE(again.WaitForExit(code));
        std::string stored = ReadIni(Ini(), kSection, "User Directory");
        const fs::path folder = stored.empty() ? User() : fs::path(stored);
        const bool moved = std::string(moment) != "move-noted";
        EXPECT_EQ(moved ? chosen / "_Standalone_" : User(), folder) << moment;
        EXPECT_EQ(1, RecordsIn(folder / "ZorvikanDatabase.zdb")) << moment;
        EXPECT_EQ("the scan", zvtest::ReadFileBytes(folder / "Files" / "0000beef.zfa")) << moment;
        EXPECT_EQ("a picture", zvtest::ReadFileBytes(folder / "Icons" / "300.png")) << moment;
        EXPECT_FALSE(fs::exists(folder / "ZorvikanDatabase.zdb.moving-to")) << moment;
        // Nothing else holds a database that the user would take for theirs.
        if (moved) {
            EXPECT_FALSE(fs::exists(User() / "ZorvikanDatabase.zdb")) << moment;
        }
        ::WritePrivateProfileStringA(kSection, "User Directory", nullptr, Ini().string().c_str());
        fs::remove_all(chosen);
    }
}

// Options' move of the user's backup folder to another volume, which goes
// entry by entry, held at each of its moments and killed there: the next
// start finishes it, so that every backup lies byte for byte in the one
// folder the preferences name, and the user's next backup goes there.
TEST_F(ProgramMissingDatabase, AKillAtEachMomentOfABackupFolderMoveToAnotherVolumeLeavesEveryBackupInOnePlace)
{
    // The system's memory-backed volume, where there is one.
    const fs::path otherVolume = "Z:\\dev\\shm";
    std::error_code error;
    if (!fs::is_directory(otherVolume, error)) GTEST_SKIP() << "no other volume here";
    const fs::path chosen = otherVolume / ("zvbackups-" + std::to_string(::GetCurrentProcessId()));
    const fs::path moved = chosen / "Backup" / "_Standalone_";
    Settle(nullptr);
    for (const char* moment : {"backup-move-noted", "entry-moved", "backups-moved", "backup-folder-stored"}) {
        SCOPED_TRACE(moment);
        ::WritePrivateProfileStringA(kSection, "Backup Directory", nullptr, Ini().string().c_str());
        // The next backup goes to slot 1.
        ::WritePrivateProfileStringA(kSection, "Current Backup File Counter", "0", Ini().string().c_str());
        WriteBackups();
        const zvtest::FolderFiles backups = zvtest::FolderContents(Backups());
        fs::remove_all(chosen, error);
        fs::create_directories(chosen);
        ASSERT_NO_FATAL_FAILURE(KillInOptionsMove(moment, kBackupLocation, chosen));
        if (std::string(moment) == "entry-moved") {
            // Held with the backups on both volumes.
            EXPECT_FALSE(zvtest::FolderContents(moved).empty());
            EXPECT_NE(zvtest::FolderContents(Backups()).size(), 1u);
        }
        {
            Program again("");
            ASSERT_NE(nullptr, StartToFrame(again)) << again.Windows();
            again.Kill();
        }
        EXPECT_EQ(ReadIni(Ini(), kSection, "Backup Directory"), moved.string());
        EXPECT_EQ(zvtest::FolderContents(moved), backups);
        // Stored, with only the old folder's note left: nothing of the user's
        // is there.
        if (std::string(moment) == "backup-folder-stored") {
            EXPECT_EQ(zvtest::FolderContents(Backups()).size(), 1u);
        } else {
            EXPECT_FALSE(fs::exists(Backups()));
        }
        // The next backup, at the exit, goes to the new folder.
        Program last("");
        HWND frame = StartToFrame(last);
        ASSERT_NE(nullptr, frame) << last.Windows();
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        ASSERT_TRUE(last.WaitForExit(code));
        EXPECT_FALSE(zvtest::FilesChangedSince(backups, moved).empty());
        for (const auto& [name, bytes] : backups) EXPECT_EQ(zvtest::ReadFileBytes(moved / name), bytes) << name;
        EXPECT_FALSE(fs::exists(Backups() / "Backup-0.zkv"));
        EXPECT_FALSE(fs::exists(Backups() / "Backup-1.zkv"));
    }
    fs::remove_all(chosen, error);
}

// A note in the user's backup folder that no move wrote (another program
// put it there), naming a folder of the form the move makes: another
// user's backup folder, or a link to the user's documents. The start moves
// nothing, and the backups stay where the preferences name them.
TEST_F(ProgramMissingDatabase, APlantedBackupFolderMoveNoteMovesNothing)
{
    Settle(nullptr);
    WriteBackups();
    const fs::path bobs = m_root / "Bob's" / "Backup" / "_Standalone_";
    fs::create_directories(bobs);
    std::ofstream(bobs / "Backup-1.zkv", std::ios::binary) << "Bob's backup";
    const char bobSection[] = "User-Standalone-_Standalone_Bob-Standalone-Bob";
    ::WritePrivateProfileStringA(bobSection, "DisplayName", "Standalone-Bob", Ini().string().c_str());
    ::WritePrivateProfileStringA(bobSection, "Backup Directory", bobs.string().c_str(), Ini().string().c_str());
    const fs::path documents = m_root / "documents";
    fs::create_directories(documents);
    std::ofstream(documents / "letter.doc", std::ios::binary) << "a letter";
    const fs::path link = m_root / "linked" / "Backup" / "_Standalone_";
    fs::create_directories(link.parent_path());
    ASSERT_TRUE(zvtest::MakeLink(link, documents));
    const fs::path note = Backups() / "ZorvikanDatabase.zdb.moving-to";
    const zvtest::FolderFiles his = zvtest::FolderContents(bobs), letters = zvtest::FolderContents(documents);
    for (const fs::path& named : {bobs, link}) {
        SCOPED_TRACE(named.string());
        std::ofstream(note, std::ios::binary) << "Zorvikan folder move 1\r\n" << named.string() << "\r\n";
        const zvtest::FolderFiles mine = zvtest::FolderContents(Backups());
        {
            Program program("");
            ASSERT_NE(nullptr, StartToFrame(program)) << program.Windows();
            program.Kill();
        }
        EXPECT_EQ(zvtest::FolderContents(Backups()), mine);
        EXPECT_EQ(zvtest::FolderContents(bobs), his);
        EXPECT_EQ(zvtest::FolderContents(documents), letters);
        EXPECT_EQ(ReadIni(Ini(), kSection, "Backup Directory"), "");
        fs::remove(note);
    }
    zvtest::RemoveLink(link);
}

}  // namespace
