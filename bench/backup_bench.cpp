// The automatic backup of a database of N records, each with an attachment
// file of 2 KB, under a master password: the exchange text of every record
// and a copy of every attachment file into a new folder, which then takes
// the place of the backup of the same number. Then the restore of that
// backup into a database that already holds the records: reading and
// importing into a database of its own, bringing back the types and
// categories that no record brought, the one save, and the attachment
// folder put in place. Then the same backup and restore of N records filed
// under 3,540 of 5,002 categories (1,462 hold no record), a database of
// many categories as users' synced ones are.
//   backup_bench [N ...]        (default: 10000)
// Times are the best of three runs, wall clock, with the process's own CPU
// time beside. Figures mean something only in a build without sanitizers
// (see database_bench.cpp).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/BenchProcess.h"
#include "core/crypto/BlowfishKey.h"
#include "core/items/Category.h"
#include "core/items/DefaultItems.h"
#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "exchange/backup/BackupRotation.h"
#include "exchange/backup/DatabaseRestore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const int kRuns = 3;
const size_t kAttachmentBytes = 2048;
const char kMasterPassword[] = "a typical master password";

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }
double CpuMs(std::clock_t from) { return (std::clock() - from) * 1000.0 / CLOCKS_PER_SEC; }

CString PathText(const fs::path& p) { return CString(p.string()); }

const CBaseItem* ItemAt(const CObjectList& list, int n)
{
    POSITION pos = list.FindIndex(n % static_cast<int>(list.GetCount()));
    return static_cast<const CBaseItem*>(list.GetAt(pos));
}

// Categories of the many-categories database, and how many of them its
// records use.
const int kManyCategories = 5002;
const int kCategoriesUsed = 3540;

// categoriesUsed 0: the default categories, every seventh record moving on
// to the next; else kManyCategories categories, the records spread over the
// first categoriesUsed.
void Fill(CDatabaseObj& db, int count, const fs::path& attachments, int categoriesUsed = 0)
{
    CreateDefaultTypes(db.GetTypes());
    CreateDefaultCategories(db.GetCategories());
    if (categoriesUsed > 0) {
        CDatabaseIdIndexScope ids(db);
        CDatabaseNameIndexScope names(db);
        for (int n = static_cast<int>(db.GetCategories().GetCount()); n < kManyCategories; ++n) {
            CCategoryItem* category = static_cast<CCategoryItem*>(db.GetCategories().NewItem());
            CString name;
            name.Format("Category %05d", n);
            category->SetName(name);
            db.GetCategories().AddSorted(category);
        }
    }
    fs::create_directories(attachments);
    const std::string bytes(kAttachmentBytes, '\x5A');
    for (int n = 0; n < count; ++n) {
        CRecord* r = new CRecord;
        CString text;
        text.Format("Account number %d at a bank", n);
        r->SetField(0, text);
        text.Format("user%d@example.com", n);
        r->SetField(1, text);
        text.Format("Pw!%08x", n * 2654435761u);
        r->SetField(2, text);
        r->SetNotes("Security question: first pet's name is Rex.\r\nSecond line, with a comma.");
        r->SetTypeKey(ItemAt(db.GetTypes(), n)->GetKey());
        r->SetCategoryKey(ItemAt(db.GetCategories(), categoriesUsed > 0 ? n % categoriesUsed : n / 7)->GetKey());
        r->SetId(n + 1);
        r->SetAttachmentName("scan.pdf");
        r->SetAttachmentKey("K3Y");
        db.GetRecords().Add(r);
        std::ofstream(attachments / r->GetAttachmentFileName().Std(), std::ios::binary) << bytes;
    }
}

// The backup and the restore of count records (categoriesUsed: see Fill).
// 0, or 1 when either failed.
int Measure(const fs::path& folder, int count, int categoriesUsed, const BlowfishKeyPtr& master,
            const uint8_t* verifier)
{
    fs::remove_all(folder / "user");
    fs::remove_all(folder / "backups");
    CDatabaseObj db;
    db.SetVerifier(verifier);
    const fs::path attachments = folder / "user" / "Files";
    Fill(db, count, attachments, categoriesUsed);
    std::printf("%7d records, each with a %zu-byte attachment file, %d categories\n", count, kAttachmentBytes,
                static_cast<int>(db.GetCategories().GetCount()));

    double firstWall = 0, firstCpu = 0, bestWall = 1e30, bestCpu = 0;
    for (int run = 0; run <= kRuns; ++run) {
        // Always the same number: from the second run on it replaces a
        // backup that is there.
        int counter = 0;
        const Clock::time_point start = Clock::now();
        const std::clock_t cpu = std::clock();
        const AutomaticBackupResult r =
            WriteAutomaticBackup(db, PathText(folder / "backups"), counter, master.get(), PathText(attachments));
        const double wall = Ms(start), cpuMs = CpuMs(cpu);
        if (r.outcome != AutomaticBackupResult::kWritten) {
            std::printf("backup failed (%u)\n", r.messageId);
            return 1;
        }
        if (run == 0) {
            firstWall = wall;
            firstCpu = cpuMs;
        } else if (wall < bestWall) {
            bestWall = wall;
            bestCpu = cpuMs;
        }
    }
    const fs::path backup = folder / "backups" / "Backup-1.zkv";
    std::printf("  backup, new number        %8.1f ms  (cpu %.1f)  file %.2f MB\n", firstWall, firstCpu,
                fs::file_size(backup / "Backup-1.zkv") / 1048576.0);
    std::printf("  backup, replacing one     %8.1f ms  (cpu %.1f)\n", bestWall, bestCpu);

    // With the attachment files, then without them: the records, types and
    // categories alone, and the save.
    for (const bool withFiles : {true, false}) {
        double restoreWall = 1e30, restoreCpu = 0;
        int typesBack = 0, categoriesBack = 0;
        for (int run = 0; run < kRuns; ++run) {
            CDatabaseObj target;
            target.SetFilePath(PathText(folder / "user" / "ZorvikanDatabase.zdb"));
            target.SetVerifier(verifier);
            const Clock::time_point start = Clock::now();
            const std::clock_t cpu = std::clock();
            const RestoreResult r = RestoreFromFile(target, PathText(backup / "Backup-1.zkv"), master, nullptr,
                                                    withFiles ? PathText(attachments) : CString());
            const double wall = Ms(start);
            if (r.outcome != RestoreResult::kRestored || r.records != count) {
                std::printf("restore failed (%d)\n", static_cast<int>(r.outcome));
                return 1;
            }
            if (wall < restoreWall) {
                restoreWall = wall;
                restoreCpu = CpuMs(cpu);
            }
            typesBack = static_cast<int>(target.GetTypes().GetCount());
            categoriesBack = static_cast<int>(target.GetCategories().GetCount());
        }
        std::printf("  restore of that backup%s %8.1f ms  (cpu %.1f)  %d types, %d categories back\n",
                    withFiles ? "    " : ", no files", restoreWall, restoreCpu, typesBack, categoriesBack);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {10000};
    const CBenchFolder scratch("zv_backup_bench");
    if (!scratch.IsMade()) return 1;
    const fs::path folder = scratch.Path();
    const BlowfishKeyPtr master = MakeBlowfishKey(CSecretString(kMasterPassword));
    uint8_t verifier[kVerifierSize];
    MakeVerifierWithKey(master.get(), verifier);
    for (int count : counts)
        for (int categoriesUsed : {0, kCategoriesUsed})
            if (Measure(folder, count, categoriesUsed, master, verifier) != 0) return 1;
    std::printf("peak resident %.0f MB\n", PeakResidentMB());
    return 0;
}
