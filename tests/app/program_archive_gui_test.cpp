// Tools > Reset's archive of the current user in the program itself (its
// tests' build, a child process on a scratch data root): the folder the user
// shares with another user stays whole for that user, whose records open at
// his next start; and a kill at each step of the archive of 10,000
// attachments (the tests' build holds the archive there, ZV_MOVE_HOLD_AT)
// leaves every file in one place at the next start: an archive cut short is
// undone, and the user is told, or it had ended and everything is in it.
#include <gtest/gtest.h>

#include <windows.h>

#include <prsht.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/prefs/AppPrefMgr.h"
#include "tests/support/FolderLink.h"
#include "tests/support/NamingDatabase.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

using zvtest::ChildTexts;
using zvtest::Program;
using zvtest::PumpFor;
using zvtest::TopWindows;

constexpr UINT kResetCommand = 32950;
constexpr int kResetAllUsers = 1283;
constexpr int kResetArchive = 1284;
constexpr int kResetResult = 1290;
constexpr int kSheetNext = 0x3024;
const char kSection[] = "User-Standalone-_Standalone_-Standalone";
const char kBobSection[] = "User-Standalone-_Standalone_Bob-Standalone-Bob";
const char kUndone[] = "did not finish when Zorvikan last ended, so it was undone";
const char kNotUndone[] = "Zorvikan could not put all of it back: some of the data is still in:";
const char kMissing[] = "was not found where it was expected";
const char kGone[] = "and the folder it was moving the data into is no longer there";
const char kRefused[] = "names folders that Zorvikan did not make for an archive, so nothing was moved";
const std::string kBlocks(16, '\x5a');
const int kAttachments = 10000;
// One by one each way under Wine: fewer, as the number changes nothing there.
const int kOwnFolderAttachments = 2000;

struct Found {
    int id;
    HWND hWnd;
};

BOOL CALLBACK FindById(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<Found*>(lParam);
    if (::GetDlgCtrlID(hWnd) != found->id || !::IsWindowVisible(hWnd)) return TRUE;
    found->hWnd = hWnd;
    return FALSE;
}

HWND ShownControl(HWND top, int id)
{
    Found found{id, nullptr};
    ::EnumChildWindows(top, &FindById, reinterpret_cast<LPARAM>(&found));
    return found.hWnd;
}

std::string TextOf(HWND hWnd)
{
    char text[4096] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// The last page's result, without the line breaks the page puts into a
// folder path wider than its label (after a separator).
std::string ResultTextOf(HWND result)
{
    std::string text = TextOf(result);
    for (size_t at; (at = text.find("\\\r\n")) != std::string::npos;) text.erase(at + 1, 2);
    return text;
}

bool WaitFor(const std::function<bool()>& done)
{
    for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout; (LONG)(end - ::GetTickCount()) > 0; PumpFor(50))
        if (done()) return true;
    return done();
}

// How many attachment files lie below the folder.
int AttachmentsIn(const fs::path& folder)
{
    int count = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".zfa") ++count;
    return count;
}

// What names a folder (its volume and its index there), as an archive's note
// writes it.
std::string IdentityLine(const fs::path& folder)
{
    const HANDLE handle = ::CreateFileW(folder.wstring().c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &info);
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    if (!known) return std::string();
    char line[48];
    std::snprintf(line, sizeof line, "%016llx %016llx", static_cast<unsigned long long>(info.dwVolumeSerialNumber),
                  (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    return line;
}

class ProgramArchive : public zvtest::ProgramTest {
protected:
    ProgramArchive() : ProgramTest("zvarchive") {}
    void TearDown() override
    {
        ::SetEnvironmentVariableA("ZV_MOVE_HOLD_AT", nullptr);
        ProgramTest::TearDown();
    }

    fs::path User() const { return m_root / "_Standalone_"; }
    fs::path Backups() const { return m_root / "Backup" / "_Standalone_"; }
    // The archives of a folder "Mine" of the user's own choosing: they go to
    // the prefix's documents data root, shared by every test, as
    // "Mine.old...".
    static std::vector<fs::path> ArchivesOfMine()
    {
        const fs::path documents(CAppPrefMgr::GetDocumentsDataRoot().GetString());
        std::vector<fs::path> found;
        std::error_code ec;
        for (fs::directory_iterator it(documents, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().rfind("Mine.old", 0) == 0) found.push_back(it->path());
        return found;
    }

    // A first run that makes the user's section.
    void FirstRun()
    {
        Program first("");
        HWND frame = first.WaitForFrame();
        ASSERT_NE(nullptr, frame) << first.Windows();
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        ASSERT_TRUE(first.WaitForExit(code));
    }
    // The user's folder: a database naming its attachments, and the files.
    void WriteUserFolder(const fs::path& folder, int attachments)
    {
        fs::remove_all(folder);
        std::vector<int32_t> ids;
        for (int32_t id = 1; id <= attachments; ++id) ids.push_back(id);
        ASSERT_EQ(zvtest::WriteNamingDatabase(folder, ids, {}), 0);
        fs::create_directories(folder / "Files");
        for (const int32_t id : ids) {
            char name[32];
            std::snprintf(name, sizeof name, "%x.zfa", static_cast<unsigned>(id));
            std::ofstream(folder / "Files" / name, std::ios::binary) << kBlocks;
        }
        fs::create_directories(Backups());
        std::ofstream(Backups() / "Backup-1.zkv", std::ios::binary) << "the last backup";
    }
    // Tools > Reset, archive of the current user (the first page's
    // choices) or of all users, Reset; the sheet.
    HWND Archive(const Program& program, HWND frame, bool allUsers = false)
    {
        ::PostMessageA(frame, WM_COMMAND, kResetCommand, 0);
        HWND archive = WaitForControl(program, kResetArchive);
        EXPECT_NE(archive, nullptr) << program.Windows();
        if (!archive) return nullptr;
        EXPECT_EQ(::SendMessageA(archive, BM_GETCHECK, 0, 0), BST_CHECKED);
        if (allUsers) {
            HWND all = WaitForControl(program, kResetAllUsers);
            EXPECT_NE(all, nullptr) << program.Windows();
            if (!all) return nullptr;
            ::SendMessageA(all, BM_CLICK, 0, 0);
            EXPECT_EQ(::SendMessageA(all, BM_GETCHECK, 0, 0), BST_CHECKED);
        }
        HWND sheet = ::GetParent(::GetParent(archive));
        ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        EXPECT_TRUE(WaitFor([&] { return TextOf(::GetDlgItem(sheet, kSheetNext)) == "Reset"; }));
        ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        return sheet;
    }
    HWND WaitForControl(const Program& program, int id) const
    {
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             (LONG)(end - ::GetTickCount()) > 0 && program.Running(); PumpFor(50)) {
            for (HWND top : TopWindows(program.Pid(), nullptr))
                if (HWND control = ShownControl(top, id)) return control;
        }
        return nullptr;
    }
    // The archive run and held at the moment, then the program killed there.
    void KillAt(const std::string& moment, bool allUsers = false)
    {
        const fs::path sign = m_root / ("held-" + moment);
        fs::remove(sign);
        ::SetEnvironmentVariableA("ZV_MOVE_HOLD_AT", (moment + ":" + sign.string()).c_str());
        Program program("");
        ::SetEnvironmentVariableA("ZV_MOVE_HOLD_AT", nullptr);
        HWND frame = program.WaitForFrame();
        ASSERT_NE(frame, nullptr) << program.Windows();
        ASSERT_NE(Archive(program, frame, allUsers), nullptr);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(sign); })) << "not held at " << moment << ": " << program.Windows();
        program.Kill();
    }
    // The next start: the box that tells what the start found of an archive
    // cut short (told: a part of its text), when one is to come, answered,
    // and seen to name the folder; once the main window shows, the start has
    // settled the folder, and the program is ended there (its exit would
    // write a backup of every attachment).
    void StartAndKill(const char* told, const fs::path& folder)
    {
        Program program("");
        ASSERT_TRUE(program.Started());
        if (told) {
            HWND box = program.WaitForMessageBox(told);
            ASSERT_NE(box, nullptr) << program.Windows();
            EXPECT_NE(ChildTexts(box).find(folder.string()), std::string::npos) << ChildTexts(box);
            ::PostMessageA(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        }
        HWND frame = program.WaitForFrame();
        ASSERT_NE(frame, nullptr) << program.Windows();
        program.Kill();
    }
    // A backup folder of the user's own choosing, with backups and a file
    // of the user's.
    fs::path WriteOwnBackupFolder()
    {
        const fs::path kept = m_root / "Kept backups";
        fs::create_directories(kept);
        for (int n = 1; n <= 3; ++n)
            std::ofstream(kept / ("Backup-" + std::to_string(n) + ".zkv"), std::ios::binary)
                << "backup " << n << kBlocks;
        std::ofstream(kept / "notes.txt", std::ios::binary) << "the user's own";
        ::WritePrivateProfileStringA(kSection, "Backup Directory", kept.string().c_str(), Ini().string().c_str());
        return kept;
    }
    // The folders in the folder whose names begin so, each with how many
    // files lie below it.
    static std::vector<std::pair<std::string, int>> FoldersNamed(const fs::path& folder, const std::string& begin)
    {
        std::vector<std::pair<std::string, int>> found;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().filename().string().rfind(begin, 0) != 0) continue;
            int files = 0;
            for (fs::recursive_directory_iterator in(it->path(), ec), last; !ec && in != last; in.increment(ec))
                files += in->is_regular_file() ? 1 : 0;
            found.emplace_back(it->path().filename().string(), files);
        }
        return found;
    }
    static fs::path DocumentsDataRoot() { return fs::path(CAppPrefMgr::GetDocumentsDataRoot().GetString()); }

    // The archives the resets made in the data root, each with how many
    // attachments it holds.
    std::vector<std::pair<std::string, int>> Archives(const fs::path& root) const
    {
        std::vector<std::pair<std::string, int>> found;
        std::error_code ec;
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().find(".old") != std::string::npos)
                found.emplace_back(it->path().filename().string(), AttachmentsIn(it->path()));
        return found;
    }
};

// The user's folder in the data root: the archive moves it in one step, so
// a kill finds it either whole where it was (the archive undone when it had
// begun) or whole in the archive.
TEST_F(ProgramArchive, AKillAtEachStepOfTheArchiveOf10000AttachmentsLeavesEveryFileInOnePlace)
{
    FirstRun();
    WriteUserFolder(User(), kAttachments);
    const std::string database = zvtest::ReadFileBytes(User() / "ZorvikanDatabase.zdb");
    for (const char* moment : {"archive-made", "archive-noted", "backups-archived"}) {
        SCOPED_TRACE(moment);
        KillAt(moment);
        StartAndKill(std::string(moment) != "archive-made" ? kUndone : nullptr, User());
        EXPECT_EQ(AttachmentsIn(User()), kAttachments);
        EXPECT_TRUE(zvtest::ReadFileBytes(User() / "ZorvikanDatabase.zdb") == database);
        EXPECT_EQ(zvtest::ReadFileBytes(Backups() / "Backup-1.zkv"), "the last backup");
        for (const auto& archive : Archives(m_root.Path())) EXPECT_EQ(archive.second, 0) << archive.first;
        EXPECT_FALSE(fs::exists(User() / "ZorvikanDatabase.zdb.moving-to"));
    }
    // Killed once the user's folder has gone into the archive: all of it is
    // there, with the backups, and the start finds no database.
    KillAt("data-archived");
    EXPECT_FALSE(fs::exists(User()));
    Program program("");
    HWND box = program.WaitForMessageBox(kMissing);
    ASSERT_NE(box, nullptr) << program.Windows();
    ::PostMessageA(::GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
    DWORD code = 0;
    ASSERT_TRUE(program.WaitForExit(code));
    int archived = 0;
    for (const auto& archive : Archives(m_root.Path())) archived += archive.second;
    EXPECT_EQ(archived, kAttachments);
    EXPECT_FALSE(fs::exists(Backups()));
}

// A folder of the user's own choosing, which holds a file of the user's:
// the archive moves the program's files one by one into an archive in the
// data root below the documents folder, so a kill can come with the
// attachments in the archive and the database not; every such archive is
// undone at the next start, the user's own file untouched; one left to end
// takes everything of the program's and nothing else.
TEST_F(ProgramArchive, AKillInTheArchiveOfAFolderOfTheUsersOwnIsUndoneAtTheNextStart)
{
    FirstRun();
    const fs::path mine = m_root / "Mine";
    WriteUserFolder(mine, kOwnFolderAttachments);
    std::ofstream(mine / "letter.doc", std::ios::binary) << "the user's own";
    ::WritePrivateProfileStringA(kSection, "User Directory", mine.string().c_str(), Ini().string().c_str());
    const std::string database = zvtest::ReadFileBytes(mine / "ZorvikanDatabase.zdb");
    const auto ours = [] { return ArchivesOfMine(); };
    for (const fs::path& old : ours()) fs::remove_all(old);
    for (const char* moment : {"archive-noted", "backups-archived", "database-next", "data-archived"}) {
        SCOPED_TRACE(moment);
        KillAt(moment);
        if (std::string(moment) == "database-next") {
            // Held where the files lie furthest apart.
            EXPECT_TRUE(fs::exists(mine / "ZorvikanDatabase.zdb"));
            EXPECT_EQ(AttachmentsIn(mine), 0);
        }
        StartAndKill(kUndone, mine);
        EXPECT_EQ(AttachmentsIn(mine), kOwnFolderAttachments);
        EXPECT_TRUE(zvtest::ReadFileBytes(mine / "ZorvikanDatabase.zdb") == database);
        EXPECT_EQ(zvtest::ReadFileBytes(mine / "letter.doc"), "the user's own");
        EXPECT_EQ(zvtest::ReadFileBytes(Backups() / "Backup-1.zkv"), "the last backup");
        EXPECT_TRUE(ours().empty());
        EXPECT_FALSE(fs::exists(mine / "ZorvikanDatabase.zdb.moving-to"));
    }
    Program program("");
    HWND frame = program.WaitForFrame();
    ASSERT_NE(frame, nullptr) << program.Windows();
    HWND sheet = Archive(program, frame);
    ASSERT_NE(sheet, nullptr);
    HWND result = WaitForControl(program, kResetResult);
    ASSERT_NE(result, nullptr) << program.Windows();
    EXPECT_EQ(ResultTextOf(result),
              "You successfully archived the data for Standalone.\r\n\r\nFiles that Zorvikan did not "
              "make were kept where they were, in:\r\n" +
                  mine.string());
    ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
    DWORD code = 0;
    ASSERT_TRUE(program.WaitForExit(code));
    EXPECT_EQ(zvtest::FolderContents(mine), (zvtest::FolderFiles{{"letter.doc", "the user's own"}}));
    const std::vector<fs::path> archives = ours();
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(AttachmentsIn(archives[0] / "Mine"), kOwnFolderAttachments);
    EXPECT_TRUE(zvtest::ReadFileBytes(archives[0] / "Mine" / "ZorvikanDatabase.zdb") == database);
    fs::remove_all(archives[0]);
}

// An archive cut short whose files cannot all come back (a file of that
// name, with other bytes, is in the user's folder meanwhile): nothing is
// replaced, the start says what stayed in the archive and where, and the
// note stays, so that a later start, with the way clear, brings the rest.
TEST_F(ProgramArchive, AnArchiveThatCannotBeWhollyUndoneSaysWhereTheRestIsAndTriesAgain)
{
    FirstRun();
    const fs::path mine = m_root / "Mine";
    const int attachments = 20;
    WriteUserFolder(mine, attachments);
    ::WritePrivateProfileStringA(kSection, "User Directory", mine.string().c_str(), Ini().string().c_str());
    const auto ours = [] { return ArchivesOfMine(); };
    for (const fs::path& old : ours()) fs::remove_all(old);
    KillAt("data-archived");
    ASSERT_EQ(ours().size(), 1u);
    const fs::path archived = ours()[0] / "Mine";
    ASSERT_EQ(AttachmentsIn(archived), attachments);
    fs::create_directories(mine / "Files");
    std::ofstream(mine / "Files" / "1.zfa", std::ios::binary) << "another file";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_NO_FATAL_FAILURE(StartAndKill(kNotUndone, archived));
        EXPECT_EQ(zvtest::ReadFileBytes(mine / "Files" / "1.zfa"), "another file");
        EXPECT_EQ(zvtest::ReadFileBytes(archived / "Files" / "1.zfa"), kBlocks);
        EXPECT_EQ(AttachmentsIn(mine), attachments);
        EXPECT_TRUE(fs::exists(mine / "ZorvikanDatabase.zdb.moving-to"));
    }
    fs::remove(mine / "Files" / "1.zfa");
    StartAndKill(kUndone, mine);
    EXPECT_EQ(AttachmentsIn(mine), attachments);
    EXPECT_EQ(zvtest::ReadFileBytes(mine / "Files" / "1.zfa"), kBlocks);
    EXPECT_EQ(zvtest::ReadFileBytes(Backups() / "Backup-1.zkv"), "the last backup");
    EXPECT_TRUE(ours().empty());
    EXPECT_FALSE(fs::exists(mine / "ZorvikanDatabase.zdb.moving-to"));
}

// An archive cut short whose folder the user removed since (the backups
// had gone into it): nothing can come back, the start says so once, naming
// the folder, and the rest of the data opens as it was; the next start
// says nothing more.
TEST_F(ProgramArchive, AnArchiveWhoseFolderIsGoneSaysNothingCameBackOnce)
{
    FirstRun();
    WriteUserFolder(User(), 20);
    const zvtest::FolderFiles before = zvtest::FolderContents(User());
    KillAt("backups-archived");
    const fs::path archive = m_root / "_Standalone_.old";
    ASSERT_TRUE(fs::exists(archive / "Backup" / "_Standalone_" / "Backup-1.zkv"));
    fs::remove_all(archive);
    ASSERT_NO_FATAL_FAILURE(StartAndKill(kGone, archive));
    EXPECT_FALSE(fs::exists(User() / "ZorvikanDatabase.zdb.moving-to"));
    EXPECT_EQ(zvtest::FolderContents(User()), before);
    ASSERT_NO_FATAL_FAILURE(StartAndKill(nullptr, User()));
    EXPECT_EQ(zvtest::FolderContents(User()), before);
}

// The archive of all users gathers a backup folder of the user's own
// choosing into the archive's backup folder one file at a time: a kill at
// each moment of it leaves every backup, at the next start, in that folder
// as it was, and the user is told; the user's own file never moved.
TEST_F(ProgramArchive, AKillInTheArchiveOfAllUsersLeavesABackupFolderOfTheirOwnWhole)
{
    FirstRun();
    WriteUserFolder(User(), 3);
    const fs::path kept = WriteOwnBackupFolder();
    const zvtest::FolderFiles before = zvtest::FolderContents(kept);
    const fs::path gathered = DocumentsDataRoot() / "Backup";
    for (const auto& old : FoldersNamed(gathered, "Kept backups")) fs::remove_all(gathered / old.first);
    for (const char* moment : {"custom-folder-noted", "backup-file-archived", "custom-folders-archived"}) {
        SCOPED_TRACE(moment);
        KillAt(moment, true);
        if (std::string(moment) == "backup-file-archived") {
            // Held with the backups in two places.
            ASSERT_EQ(FoldersNamed(gathered, "Kept backups").size(), 1u);
            EXPECT_GT(FoldersNamed(gathered, "Kept backups")[0].second, 0);
            EXPECT_TRUE(fs::exists(kept / "ZorvikanDatabase.zdb.moving-to"));
        }
        ASSERT_NO_FATAL_FAILURE(StartAndKill(kUndone, kept));
        EXPECT_EQ(zvtest::FolderContents(kept), before);
        for (const auto& left : FoldersNamed(gathered, "Kept backups")) EXPECT_EQ(left.second, 0) << left.first;
    }
}

// The current user shares the folder with Bob, so it stays, and the
// archive takes only her backup folder, of her own choosing, one file at a
// time: a kill at each moment of that leaves every backup in it again at
// her next start, and the shared folder as it was.
TEST_F(ProgramArchive, AKillInTheArchiveOfAUserWhoseFolderIsSharedLeavesHerBackupsWhole)
{
    FirstRun();
    WriteUserFolder(User(), 3);
    ::WritePrivateProfileStringA(kBobSection, "DisplayName", "Standalone-Bob", Ini().string().c_str());
    ::WritePrivateProfileStringA(kBobSection, "User Directory", User().string().c_str(), Ini().string().c_str());
    const fs::path kept = WriteOwnBackupFolder();
    const zvtest::FolderFiles backups = zvtest::FolderContents(kept);
    const zvtest::FolderFiles shared = zvtest::FolderContents(User());
    for (const char* moment : {"archive-noted", "backup-file-archived", "backups-archived"}) {
        SCOPED_TRACE(moment);
        KillAt(moment);
        if (std::string(moment) == "backup-file-archived") {
            // Held with the backups in two places.
            ASSERT_EQ(FoldersNamed(m_root.Path(), "_Standalone_.old").size(), 1u);
            EXPECT_GT(FoldersNamed(m_root.Path(), "_Standalone_.old")[0].second, 0);
            int left = 0;
            for (const auto& file : zvtest::FolderContents(kept)) left += file.first.rfind("Backup-", 0) == 0 ? 1 : 0;
            EXPECT_GT(left, 0);
        }
        ASSERT_NO_FATAL_FAILURE(StartAndKill(kUndone, kept));
        EXPECT_EQ(zvtest::FolderContents(kept), backups);
        EXPECT_EQ(zvtest::FolderContents(User()), shared);
        EXPECT_TRUE(FoldersNamed(m_root.Path(), "_Standalone_.old").empty());
    }
}

// Bob's folder, of his own choosing, is the current user's too: the
// archive of all users gathers it once, with one note; a kill at each
// moment of that leaves every file in it again at the next start.
TEST_F(ProgramArchive, AKillInTheArchiveOfAllUsersGathersAFolderTwoUsersHaveOnce)
{
    FirstRun();
    const fs::path ours = m_root / "Ours";
    WriteUserFolder(ours, 50);
    std::string spelled = ours.string() + "\\";
    for (char& c : spelled) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    ::WritePrivateProfileStringA(kSection, "User Directory", ours.string().c_str(), Ini().string().c_str());
    ::WritePrivateProfileStringA(kBobSection, "DisplayName", "Standalone-Bob", Ini().string().c_str());
    ::WritePrivateProfileStringA(kBobSection, "User Directory", spelled.c_str(), Ini().string().c_str());
    const zvtest::FolderFiles before = zvtest::FolderContents(ours);
    const fs::path documents = DocumentsDataRoot();
    for (const auto& old : FoldersNamed(documents, "Ours")) fs::remove_all(documents / old.first);
    for (const char* moment : {"custom-folder-noted", "database-next", "custom-folders-archived"}) {
        SCOPED_TRACE(moment);
        KillAt(moment, true);
        // One folder gathers it.
        EXPECT_EQ(FoldersNamed(documents, "Ours").size(), 1u);
        ASSERT_NO_FATAL_FAILURE(StartAndKill(kUndone, ours));
        EXPECT_EQ(zvtest::FolderContents(ours), before);
        EXPECT_TRUE(FoldersNamed(documents, "Ours").empty());
    }
}

// Bob's folder is the current user's too (spelled otherwise): the archive
// of the current user keeps it whole for him and says so, and at Bob's next
// start his records open, every file as it was.
TEST_F(ProgramArchive, TheArchiveKeepsAFolderAnotherUserSharesAndHisRecordsOpenAtHisNextStart)
{
    FirstRun();
    WriteUserFolder(User(), 23);
    std::string spelled = User().string() + "\\";
    for (char& c : spelled) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    ::WritePrivateProfileStringA(kBobSection, "DisplayName", "Standalone-Bob", Ini().string().c_str());
    ::WritePrivateProfileStringA(kBobSection, "User Directory", spelled.c_str(), Ini().string().c_str());
    const zvtest::FolderFiles before = zvtest::FolderContents(User());

    {
        Program program("");
        HWND frame = program.WaitForFrame();
        ASSERT_NE(frame, nullptr) << program.Windows();
        HWND sheet = Archive(program, frame);
        ASSERT_NE(sheet, nullptr);
        HWND result = WaitForControl(program, kResetResult);
        ASSERT_NE(result, nullptr) << program.Windows();
        EXPECT_EQ(ResultTextOf(result), "You successfully archived the data for Standalone.\r\n\r\nThe folder " +
                                            User().string() +
                                            " is also the folder of the user Bob: its database and "
                                            "files were kept for that user.");
        ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        DWORD code = 0;
        ASSERT_TRUE(program.WaitForExit(code));
    }
    EXPECT_EQ(zvtest::FolderContents(User()), before);
    // The current user's backups, which are hers alone, went to the archive.
    EXPECT_FALSE(fs::exists(Backups()));

    ::WritePrivateProfileStringA("Preferences iPhone", "Current User", "_Standalone_Bob", Ini().string().c_str());
    // Nothing is asked: his database is where it was.
    Program program("");
    HWND frame = program.WaitForFrame();
    ASSERT_NE(frame, nullptr) << program.Windows();
    char title[128] = {};
    ::GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, "Zorvikan Desktop - Standalone-Bob");
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(program.WaitForExit(code));
    EXPECT_EQ(zvtest::FolderContents(User()).size(), before.size());
    EXPECT_EQ(zvtest::ReadFileBytes(User() / "ZorvikanDatabase.zdb"), before.at("ZorvikanDatabase.zdb"));
}

// A note of an archive that no archive wrote (another program of the user
// put it in the user's folder), naming another user's folder: as the
// archive's folder itself, through a link in the data root named as an
// archive's folder is, through a link inside a folder named so, or as a
// folder the user's comes back from outside the archive's; or naming, as
// the archive's folder, a folder another user's settings point to. At each
// start nothing of that folder moves into the user's, and the user is told.
TEST_F(ProgramArchive, APlantedArchiveNoteMovesNothingOfAnotherUsersFolder)
{
    FirstRun();
    WriteUserFolder(User(), 3);
    const fs::path bob = m_root / "_Standalone_Bob";
    fs::create_directories(bob / "Files");
    std::ofstream(bob / "ZorvikanDatabase.zdb", std::ios::binary) << "Bob's database";
    std::ofstream(bob / "Files" / "b.zfa", std::ios::binary) << "Bob's attachment";
    const zvtest::FolderFiles bobs = zvtest::FolderContents(bob);
    const zvtest::FolderFiles users = zvtest::FolderContents(User());
    const fs::path link = m_root / "_Standalone_.old";
    ASSERT_TRUE(zvtest::MakeLink(link, bob));
    const fs::path real = m_root / "_Standalone_.old2";
    fs::create_directories(real);
    ASSERT_TRUE(zvtest::MakeLink(real / "_Standalone_", bob));
    const fs::path note = User() / "ZorvikanDatabase.zdb.moving-to";
    struct Case {
        fs::path archive, to;
        const char* told;
        fs::path named;
    };
    const Case cases[] = {
        {bob, bob, kRefused, note},
        {link, link, kRefused, note},
        {link, link / "_Standalone_", kRefused, note},
        {real, real / "_Standalone_", kNotUndone, real / "_Standalone_"},
        {real, bob, kRefused, note},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive.string() + " -> " + c.to.string());
        std::ofstream(note, std::ios::binary) << "Zorvikan archive 2\r\n"
                                              << c.archive.string() << "\r\n"
                                              << IdentityLine(c.archive) << "\r\n"
                                              << User().string() << "\r\n"
                                              << c.to.string() << "\r\nend\r\n";
        ASSERT_NO_FATAL_FAILURE(StartAndKill(c.told, c.named));
        EXPECT_EQ(zvtest::FolderContents(bob), bobs);
        // The note stays for the user to see; nothing else came.
        EXPECT_TRUE(fs::exists(note));
        fs::remove(note);
        EXPECT_EQ(zvtest::FolderContents(User()), users);
    }
    zvtest::RemoveLink(real / "_Standalone_");
    zvtest::RemoveLink(link);

    // Another user's folder named as an archive's folder is, directly in the
    // data root, named by the note with what names it: his folder, or his
    // backup folder, stays his.
    ::WritePrivateProfileStringA(kBobSection, "DisplayName", "Standalone-Bob", Ini().string().c_str());
    struct Setting {
        const char* key;
        fs::path folder;
    };
    const Setting settings[] = {
        {"User Directory", m_root / "_Standalone_ (2)"},
        {"Backup Directory", m_root / "_Standalone_.old3"},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.key);
        fs::create_directories(setting.folder / "Files");
        std::ofstream(setting.folder / "ZorvikanDatabase.zdb", std::ios::binary) << "Bob's database";
        std::ofstream(setting.folder / "Files" / "b.zfa", std::ios::binary) << "Bob's attachment";
        std::ofstream(setting.folder / "Backup-1.zkv", std::ios::binary) << "Bob's backup";
        const zvtest::FolderFiles his = zvtest::FolderContents(setting.folder);
        ::WritePrivateProfileStringA(kBobSection, setting.key, setting.folder.string().c_str(), Ini().string().c_str());
        std::ofstream(note, std::ios::binary) << "Zorvikan archive 2\r\n"
                                              << setting.folder.string() << "\r\n"
                                              << IdentityLine(setting.folder) << "\r\n"
                                              << User().string() << "\r\n"
                                              << setting.folder.string() << "\r\nend\r\n";
        ASSERT_NO_FATAL_FAILURE(StartAndKill(kRefused, note));
        EXPECT_EQ(zvtest::FolderContents(setting.folder), his);
        EXPECT_TRUE(fs::exists(note));
        fs::remove(note);
        EXPECT_EQ(zvtest::FolderContents(User()), users);
        ::WritePrivateProfileStringA(kBobSection, setting.key, nullptr, Ini().string().c_str());
    }
}

}  // namespace
