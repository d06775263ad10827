/*
 * Builds and reads back small database files for the sync tests. Each writer creates the parent
 * folder and fills a fresh CDatabaseObj with records whose uids share fixed leading bytes and
 * differ only in the last. It then saves the database, and ASSERT_EQ fails the calling test and
 * leaves the writer if Save returns nonzero. The readers load a file under a key and report live
 * records by that last uid byte, giving an empty map or -1 when loading fails. SnapshotFiles
 * records each file's bytes so a test can compare a folder before and after a sync.
 */
#include "tests/sync/SyncFilesTestDb.h"

#include <gtest/gtest.h>

#include "core/items/Record.h"
#include "core/items/UniqueKey.h"
#include "core/store/PasswordVerifier.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace zvtest {

void WriteSyncDb(const fs::path& file, const BlowfishContext* key,
                 const std::map<uint8_t, std::pair<std::string, int32_t>>& records)
{
    fs::create_directories(file.parent_path());
    CDatabaseObj db;
    db.SetFilePath(WinPath(file));
    uint8_t verifier[kVerifierSize] = {};
    // The verifier is filled from the key only when one is given; with a null key it is saved
    // exactly as initialized above.
    if (key) MakeVerifierWithKey(key, verifier);
    db.SetVerifier(verifier);
    for (const auto& entry : records) {
        CRecord* r = static_cast<CRecord*>(db.GetRecords().NewItem());
        // Seven bytes of 9, then the map key, with any further bytes zero-filled by aggregate
        // initialization: entry 3 gives {9,9,9,9,9,9,9,3}, which NotesOf reads back as 3.
        const uint8_t uid[kUniqueKeySize] = {9, 9, 9, 9, 9, 9, 9, entry.first};
        r->SetUid(uid);
        r->SetNotes(CString(entry.second.first.c_str()));
        r->SetModifiedTime(entry.second.second);
        db.GetRecords().Add(r);
    }
    ASSERT_EQ(db.Save(0, key), 0);
}

std::map<uint8_t, std::string> NotesOf(const CDatabaseObj& db)
{
    std::map<uint8_t, std::string> notes;
    const CRecordList& records = db.GetRecords();
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const CRecord* r = static_cast<const CRecord*>(records.GetNext(pos));
        // Deleted records are skipped. Two live records sharing a last uid byte leave only the
        // notes of the one met later in the list.
        if (!r->IsDeleted()) notes[r->GetUid()[kUniqueKeySize - 1]] = static_cast<const char*>(r->GetNotes());
    }
    return notes;
}

std::map<uint8_t, std::string> NotesOfFile(const fs::path& file, const BlowfishContext* key)
{
    CDatabaseObj db;
    // A load failure returns the same empty map as a file with no live records, so callers cannot
    // tell the two apart.
    if (db.Load(WinPath(file), key) != 0) return {};
    return NotesOf(db);
}

int CountByField(const fs::path& file, const BlowfishContext* key, const char* text)
{
    CDatabaseObj db;
    // -1 keeps a load failure apart from a file with zero matching records.
    if (db.Load(WinPath(file), key) != 0) return -1;
    int n = 0;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        const CBaseItem* r = static_cast<const CBaseItem*>(db.GetRecords().GetNext(pos));
        if (!r->IsDeleted() && r->GetField(0) == text) ++n;
    }
    return n;
}

void WriteDbWithoutUid(const fs::path& file, const char* text)
{
    fs::create_directories(file.parent_path());
    CDatabaseObj db;
    db.SetFilePath(WinPath(file));
    CRecord* r = static_cast<CRecord*>(db.GetRecords().NewItem());
    const uint8_t none[kUniqueKeySize] = {};
    r->SetUid(none);
    r->SetField(0, text);
    db.GetRecords().Add(r);
    ASSERT_EQ(db.Save(0, nullptr), 0);
}

void WriteNamedDb(const fs::path& file, const std::vector<std::tuple<uint8_t, const char*, const char*>>& records)
{
    fs::create_directories(file.parent_path());
    CDatabaseObj db;
    db.SetFilePath(WinPath(file));
    for (const auto& entry : records) {
        CRecord* r = static_cast<CRecord*>(db.GetRecords().NewItem());
        // Here the leading bytes are 7 rather than the 9 that WriteSyncDb uses, so uids from the
        // two writers never collide.
        const uint8_t uid[kUniqueKeySize] = {7, 7, 7, 7, 7, 7, 7, std::get<0>(entry)};
        r->SetUid(uid);
        // A null name marks a tombstone. {4, nullptr, "n"} saves uid ...4 with field "gone", notes
        // "n" and the deleted flag set by the step below.
        r->SetField(0, std::get<1>(entry) ? std::get<1>(entry) : "gone");
        r->SetNotes(std::get<2>(entry));
        // Every record gets the same time, 100, so no record here is later than another by
        // modification time.
        r->SetModifiedTime(100);
        r->SetDeleted(std::get<1>(entry) == nullptr);
        db.GetRecords().Add(r);
    }
    ASSERT_EQ(db.Save(0, nullptr), 0);
}

std::map<std::string, std::string> SnapshotFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // The walk is recursive and keyed by full path string, so two snapshots of the same folder
    // compare entry by entry.
    for (auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().string()] = ReadFileBytes(e.path());
    return files;
}

}  // namespace zvtest
