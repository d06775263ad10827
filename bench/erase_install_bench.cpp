// The erase of a user and the install to a removable disk, over a user with
// N attachment files of 2 KB and 50 pictures, each beside what the same
// files cost without the program's checks:
//  - erase: Edit Users > Delete and the reset's erase of one user
//    (CAppPrefMgr::DeleteUserData) of a user whose folder is one of the
//    user's own choosing, with 20 files of the user's beside the program's;
//    beside it, a plain list and delete of the same files (the system's
//    listing, one delete each);
//  - install: the copy of a program of 8 MB and the user's data into an
//    empty folder, then the same install again over it (nothing changed);
//    beside it, a plain copy of the same files into an empty folder;
//  - settle: the start from a disk whose install was stopped with a journal
//    of N entries: every entry's file waiting as its new version beside its
//    old one in a folder of N files (the commit stopped at its start), and a
//    journal of N entries that name nothing there (a stranger's).
//   erase_install_bench [erase|install|settle] [N ...]   (default: 10000 100000)
// Times are the best of three runs (the install's and the settle's: of
// one), wall clock. Under Wine the files are the system's own.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/install/RemovableDiskInstaller.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/ReplacingFileSet.h"
#include "core/users/UserItem.h"
#include "core/users/UserRecord.h"

namespace fs = std::filesystem;

namespace {

const int kRuns = 3;
const size_t kAttachmentBytes = 2048;
const int kPictures = 50;
const int kUsersFiles = 20;
const size_t kProgramBytes = 8 << 20;

CString PathText(const fs::path& p) { return CString(p.string().c_str()); }

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The user's database naming the folder's program files: a record per
// attachment file (ids 1..N, each with its attachment) and the pictures as
// the icons of its types, saved without a password, as the erase and the
// install read it.
void WriteNamingDatabase(const fs::path& folder, int attachments)
{
    fs::create_directories(folder);
    fs::remove(folder / "ZorvikanDatabase.zdb");
    CDatabaseObj db;
    if (db.OpenInFolder(PathText(folder)) != 0) std::printf("  (the database could not be made)\n");
    for (int i = 1; i <= attachments; ++i) {
        auto* record = new CRecord;
        record->SetId(i);
        record->SetField(0, "Account");
        record->SetAttachmentName("scan.pdf");
        record->SetAttachmentKey("K3Y");
        record->SetIcon(static_cast<WORD>(1000 + i % kPictures));
        db.GetRecords().Add(record);
    }
    for (int i = 0; i < kPictures; ++i) {
        auto* type = static_cast<CTypeItem*>(db.GetTypes().NewItem());
        type->SetName("Type");
        type->SetIcon(static_cast<WORD>(1000 + i));
        db.GetTypes().Add(type);
    }
    if (db.Save(0, nullptr) != 0) std::printf("  (the database could not be saved)\n");
}

// The user's folder as the program leaves it after N attachments.
void FillUserFolder(const fs::path& folder, int attachments)
{
    const std::string stored(kAttachmentBytes, '\x5a');
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1024, 'p');
    WriteNamingDatabase(folder, attachments);
    char name[32];
    for (int i = 1; i <= attachments; ++i) {
        std::snprintf(name, sizeof name, "%x.zfa", i);
        Write(folder / "Files" / name, stored);
    }
    for (int i = 0; i < kPictures; ++i) Write(folder / "Icons" / (std::to_string(1000 + i) + ".png"), picture);
}

std::unique_ptr<CUserItem> MakeUser()
{
    UserRecord record = MakeEmptyUserRecord();
    SetUserRecordText(record.displayName, sizeof(record.displayName), "Ann");
    SetUserRecordText(record.keyName, sizeof(record.keyName), "ann");
    record.platformType = 3;
    return std::make_unique<CUserItem>(record);
}

double Erase(const fs::path& root, int attachments)
{
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        const fs::path base = root / ("erase-" + std::to_string(run));
        fs::create_directories(base / "root");
        auto manager = std::make_shared<CAppPrefMgr>(PathText(base / "root"));
        auto previous = CAppPrefMgr::ReplaceInstance(manager);
        std::unique_ptr<CUserItem> user = MakeUser();
        manager->GetPrefs()->AddUser(user.get());
        const fs::path chosen = base / "Documents";
        manager->GetPrefs()->SetUserDirectory(user.get(), PathText(chosen));
        FillUserFolder(chosen, attachments);
        for (int i = 0; i < kUsersFiles; ++i) Write(chosen / ("letter-" + std::to_string(i) + ".doc"), "mine");
        const Clock::time_point start = Clock::now();
        const int result = manager->DeleteUserData(user.get());
        best = std::min(best, MsSince(start));
        size_t left = 0;
        for (auto it = fs::recursive_directory_iterator(chosen); it != fs::recursive_directory_iterator(); ++it) ++left;
        if (result != 0 || left != kUsersFiles)
            std::printf("  (the erase gave %d and left %u entries)\n", result, (unsigned)left);
        CAppPrefMgr::ReplaceInstance(previous);
        fs::remove_all(base);
    }
    return best;
}

#ifdef _WIN32
std::wstring Wide(const fs::path& path) { return path.wstring(); }

// The same files listed and deleted plainly: the system's listing of each
// folder, one delete a file, the folders after.
double PlainDelete(const fs::path& root, int attachments)
{
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        const fs::path folder = root / ("plain-" + std::to_string(run));
        FillUserFolder(folder, attachments);
        const Clock::time_point start = Clock::now();
        for (const fs::path& inner : {folder / "Files", folder / "Icons", folder}) {
            std::vector<std::wstring> names;
            WIN32_FIND_DATAW data;
            HANDLE find = ::FindFirstFileExW(Wide(inner / "*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
            if (find == INVALID_HANDLE_VALUE) continue;
            do {
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
            } while (::FindNextFileW(find, &data));
            ::FindClose(find);
            for (const std::wstring& name : names) ::DeleteFileW((Wide(inner) + L"\\" + name).c_str());
            ::RemoveDirectoryW(Wide(inner).c_str());
        }
        best = std::min(best, MsSince(start));
        fs::remove_all(folder);
    }
    return best;
}

// The same files copied plainly into an empty folder, one copy a file.
double PlainCopy(const fs::path& root, int attachments)
{
    const fs::path from = root / "plain-from", to = root / "plain-to";
    FillUserFolder(from / "user", attachments);
    for (const char* name : {"Zorvikan Desktop.exe"}) Write(from / name, std::string(kProgramBytes, 'P'));
    for (const char* name : {"CVPlatformMgr.dll", "sqlite3.dll"}) Write(from / name, std::string(1 << 20, 'L'));
    fs::create_directories(to);
    size_t failed = 0;
    const Clock::time_point start = Clock::now();
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path target = to / fs::relative(it->path(), from);
        const BOOL done = it->is_directory() ? ::CreateDirectoryW(Wide(target).c_str(), nullptr)
                                             : ::CopyFileW(Wide(it->path()).c_str(), Wide(target).c_str(), TRUE);
        if (!done) ++failed;
    }
    const double ms = MsSince(start);
    // A copy that failed costs next to nothing: the figure would say little.
    if (failed) std::printf("  (%u of the plain copies failed)\n", (unsigned)failed);
    fs::remove_all(from);
    fs::remove_all(to);
    return ms;
}
#endif

// A journal of n entries in a disk's install folder: waiting, each entry's
// file and its new version both there (the commit stopped at its start);
// else names of files that are not there. The time of its settling.
double Settle(const fs::path& root, int n, bool waiting)
{
    const fs::path folder = root / (waiting ? "settle-waiting" : "settle-strangers") / "Zorvikan";
    const fs::path files = folder / "ann" / "Files";
    fs::create_directories(files);
    std::string journal = "zorvikan replacing set 1\r\n";
    char name[32];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(name, sizeof name, "%x.zfa", i);
        Write(files / name, std::string(kAttachmentBytes, 'o'));
        if (waiting) Write(files / (std::string(name) + kNewVersionSuffix), std::string(kAttachmentBytes, 'n'));
        std::snprintf(name, sizeof name, waiting ? "%x.zfa" : "%x.none", i);
        journal += std::string("F 1 ann\\Files\\") + name + "\r\n";
    }
    Write(folder / "Installing.journal", journal);
    const Clock::time_point start = Clock::now();
    const int settled = CReplacingFileSet::SettleUnfinished(PathText(folder / "Installing.journal"));
    const double ms = MsSince(start);
    if (settled != 1) std::printf("  (the settling gave %d)\n", settled);
    fs::remove_all(folder.parent_path());
    return ms;
}

void Install(const fs::path& root, int attachments, double& first, double& again)
{
    first = again = 1e300;
    // Each run copies the whole user's folder twice: one is enough to see.
    for (int run = 0; run < 1; ++run) {
        const fs::path base = root / ("install-" + std::to_string(run));
        fs::create_directories(base / "root");
        auto manager = std::make_shared<CAppPrefMgr>(PathText(base / "root"));
        auto previous = CAppPrefMgr::ReplaceInstance(manager);
        CZorvikanDesktopApp::GetPrefsSection() = "Preferences Standalone";
        std::unique_ptr<CUserItem> user = MakeUser();
        manager->GetPrefs()->AddUser(user.get());
        FillUserFolder(fs::path(manager->GetUserDirectory(user.get()).GetString()), attachments);
        const fs::path program = base / "program";
        Write(program / "Zorvikan Desktop.exe", std::string(kProgramBytes, 'P'));
        for (const char* name : {"CVPlatformMgr.dll", "sqlite3.dll"}) Write(program / name, std::string(1 << 20, 'L'));
        std::unique_ptr<RemovableInstallPlan> plan = CRemovableDiskInstaller::MakePlan(user.get());
        plan->programFolder = PathText(program);
        plan->systemFolder.Empty();
        const fs::path disk = base / "disk";
        fs::create_directories(disk);
        CRemovableDiskInstaller installer(*plan);
        Clock::time_point start = Clock::now();
        const bool whole = installer.CopyAll(PathText(disk)).empty();
        first = std::min(first, MsSince(start));
        start = Clock::now();
        const bool wholeAgain = installer.CopyAll(PathText(disk)).empty();
        again = std::min(again, MsSince(start));
        if (!whole || !wholeAgain) std::printf("  (an install did not complete)\n");
        CZorvikanDesktopApp::GetPrefsSection().Empty();
        CAppPrefMgr::ReplaceInstance(previous);
        fs::remove_all(base);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    CBenchFolder folder("erase_install_bench");
    if (folder.Path().empty()) return 1;
    // "erase", "install" or "settle" first: only that one.
    const std::string only = argc > 1 && !std::isdigit(static_cast<unsigned char>(argv[1][0])) ? argv[1] : "";
    if (!only.empty()) --argc, ++argv;
    for (int n : RecordCounts(argc, argv, {10000, 100000})) {
        std::printf("%d attachment files of %u bytes, %d pictures\n", n, (unsigned)kAttachmentBytes, kPictures);
        if (only.empty() || only == "erase") {
            std::printf("  erase of a user with a folder of the user's own: %10.1f ms\n", Erase(folder.Path(), n));
#ifdef _WIN32
            std::printf("  plain list and delete of the same files:         %10.1f ms\n",
                        PlainDelete(folder.Path(), n));
#endif
        }
        if (only.empty() || only == "install") {
            double first = 0, again = 0;
            Install(folder.Path(), n, first, again);
            std::printf("  install into an empty folder:                    %10.1f ms\n", first);
            std::printf("  the same install again over it:                  %10.1f ms\n", again);
#ifdef _WIN32
            std::printf("  plain copy of the same files:                    %10.1f ms\n", PlainCopy(folder.Path(), n));
#endif
        }
        if (only.empty() || only == "settle") {
            std::printf("  settle a journal, every file waiting:            %10.1f ms\n",
                        Settle(folder.Path(), n, true));
            std::printf("  settle a journal naming nothing there:           %10.1f ms\n",
                        Settle(folder.Path(), n, false));
        }
        std::fflush(stdout);
    }
    return 0;
}
