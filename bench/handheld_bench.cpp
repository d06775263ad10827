// The handheld database of a Wi-Fi sync: write-back (one transaction) and
// read of a file of N records, with and without the field cipher.
//   handheld_bench [N ...]        (default: 10000 50000)
// Figures mean something only in a build without sanitizers:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_SANITIZERS=OFF -DZV_BUILD_TESTS=OFF
//   cmake --build build/bench --target handheld_bench && build/bench/bin/handheld_bench
// The file is made here with the handheld's schema and an information row,
// then filled by the write-back itself; every figure is the best of five.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "core/items/Category.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/items/TypeItem.h"
#include "core/items/UniqueList.h"
#include "sync/handheld/HandheldDatabase.h"
#include "sync/handheld/IPhoneRecordTable.h"

namespace fs = std::filesystem;

namespace {

// The statements run in this order on the new file: eleven CREATE TABLE statements, then the
// single information row that the reader's ReadInfo call is made against. Any statement that does
// not return SQLITE_OK aborts the run.
const char* const kSchema[] = {
    "CREATE TABLE CATAGORIESTABLE (UID TEXT PRIMARY KEY, NAME BLOB);",
    "CREATE TABLE TYPESTABLE (UID TEXT PRIMARY KEY, NAME BLOB, ICONID INTEGER, MASK INTEGER, FIELD1 BLOB, FIELD2 "
    "BLOB, FIELD3 BLOB, FIELD4 BLOB, FIELD5 BLOB, FIELD6 BLOB, FIELD7 BLOB, FIELD8 BLOB, FIELD9 BLOB, FIELD10 BLOB);",
    "CREATE TABLE CUSTOMTYPESTABLE (UID TEXT PRIMARY KEY, NAME BLOB, ICONID INTEGER, MASK INTEGER, FIELD1 BLOB, "
    "FIELD2 BLOB, FIELD3 BLOB, FIELD4 BLOB, FIELD5 BLOB, FIELD6 BLOB, FIELD7 BLOB, FIELD8 BLOB, FIELD9 BLOB, FIELD10 "
    "BLOB);",
    "CREATE TABLE RECORDSTABLE (UID TEXT PRIMARY KEY, DUID INTEGER UNIQUE, PALMUID INTEGER, CATEGORYUID TEXT, "
    "TYPEUID TEXT, VALUE1 BLOB, VALUE2 BLOB, VALUE3 BLOB, VALUE4 BLOB, VALUE5 BLOB, VALUE6 BLOB, VALUE7 BLOB, VALUE8 "
    "BLOB, VALUE9 BLOB, VALUE10 BLOB, NOTES BLOB, HASCUSTOMFIELD INTEGER, CUSTOMTYPEUID TEXT, FLAGS INTEGER, "
    "ATTACHMENTNAME BLOB, ATTACHMENTKEY BLOB, RESERVED INTEGER);",
    "CREATE TABLE DATABASEINFOTABLE (DATABASENAME TEXT PRIMARY KEY, VERSION INTEGER, PASSWORDCRIB BLOB, PASSWORD "
    "BLOB, DATECREATED INTEGER, USERNAME TEXT, USERID TEXT);",
    "CREATE TABLE DELETEDTYPESTABLE (UID TEXT PRIMARY KEY);",
    "CREATE TABLE DELETEDCATAGORIESTABLE (UID TEXT PRIMARY KEY);",
    "CREATE TABLE DELETEDRECORDSTABLE (UID TEXT PRIMARY KEY, DUID INTEGER);",
    "CREATE TABLE EDITEDTYPESTABLE (UID TEXT);",
    "CREATE TABLE EDITEDCATAGORIESTABLE (UID TEXT);",
    "CREATE TABLE EDITEDRECORDSTABLE (UID TEXT, DUID INTEGER);",
    "INSERT INTO DATABASEINFOTABLE VALUES ('Zorvikan', 3, NULL, NULL, 0, 'Bench', 'bench');",
};

// The run keeps one set of these as the data to write back. Each round then builds a fresh set to
// read into, so records read in one round are never added to those of an earlier round.
struct Lists {
    CCategoryList categories;
    CTypesList types;
    CRecordList records;
    CiPhoneRecordTable table;
};

// N records of 10 types and 20 categories, each with five field values, a
// date and notes; one in ten with a label of its own.
void MakeLists(Lists& lists, int n)
{
    for (int i = 0; i < 10; ++i) {
        auto* type = new CTypeItem;
        uint8_t key[8] = {0, 0, 0, 0, 0, 1, 0, static_cast<uint8_t>(i + 1)};
        type->SetKey(key);
        type->SetMainText(CString("Type ") + CString(std::to_string(i).c_str()));
        for (int f = 0; f < kItemFieldCount; ++f) type->SetField(f, DefaultFieldLabel(f));
        lists.types.Add(type);
    }
    for (int i = 0; i < 20; ++i) {
        auto* category = new CCategoryItem;
        uint8_t key[8] = {0, 0, 0, 0, 0, 2, 0, static_cast<uint8_t>(i + 1)};
        category->SetKey(key);
        category->SetMainText(CString("Category ") + CString(std::to_string(i).c_str()));
        lists.categories.Add(category);
    }
    // Record i gets the id 100000+i and a uid of 0xA0, three zeros, then i in four bytes, high
    // byte first. For i = 300 the last four bytes are 0,0,1,44, so every non-negative i gives its
    // own uid.
    for (int i = 0; i < n; ++i) {
        auto* record = new CRecord;
        record->SetId(100000 + i);
        uint8_t uid[8] = {0xA0,
                          0,
                          0,
                          0,
                          static_cast<uint8_t>(i >> 24),
                          static_cast<uint8_t>(i >> 16),
                          static_cast<uint8_t>(i >> 8),
                          static_cast<uint8_t>(i)};
        record->SetUid(uid);
        // Record i takes type i % 10 and category i % 20, so record 23 gets type 3 and category 3.
        // The type is found by its key and passed as a pointer.
        auto* type = static_cast<const CTypeItem*>(lists.types.FindByKey(lists.types.GetKeyAt(i % 10)));
        record->SetType(type);
        record->SetCategoryKey(lists.categories.GetKeyAt(i % 20));
        std::string n_ = std::to_string(i);
        record->SetField(0, CString(("Login number " + n_).c_str()));
        record->SetField(1, CString(("user" + n_ + "@example.com").c_str()));
        record->SetField(2, CString(("pw-" + n_ + "-x7!Qz").c_str()));
        record->SetField(3, CString(("https://site" + n_ + ".example.com/login").c_str()));
        record->SetField(4, "Some further value");
        record->SetField(9, "March 05, 2009");
        record->SetNotes(CString(("Notes of record " + n_ + ", a line or two of text as people write them.").c_str()));
        // Records 0, 10, 20 and so on give field 1 a label of their own, with their type passed
        // along.
        if (i % 10 == 0) record->SetFieldLabel(1, "Login", type);
        lists.records.Add(record);
    }
}

// Gives the span from a to b in milliseconds, as a double.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void Run(int n, const char* password)
{
    // The folder name carries the record count, as in zv_handheld_bench_10000. A folder that
    // cannot be made aborts the run.
    const CBenchFolder scratch("zv_handheld_bench_" + std::to_string(n));
    if (!scratch.IsMade()) std::abort();
    const fs::path path = scratch.Path() / "handheld.db";
    {
        // The braces end this wrapper's scope once the schema is in, before the write-back opens
        // the same file.
        CSQLiteDBWrapper db(path.string().c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        for (const char* sql : kSchema)
            if (db.Exec(sql) != SQLITE_OK) std::abort();
    }
    Lists lists;
    MakeLists(lists, n);

    // Both figures start far above any real time, so the first round's times become the first
    // best.
    double bestWrite = 1e30, bestRead = 1e30;
    int readCount = 0;
    for (int round = 0; round < 5; ++round) {
        auto start = Clock::now();
        // Each round opens the file with the password and writes categories, types and records in
        // one write-back. Any step that returns nonzero aborts, so every timed figure is a
        // complete write-back.
        std::unique_ptr<CHandheldDatabase> writer = OpenHandheldDatabaseForWrite(path.string().c_str(), password);
        if (writer->BeginWriteBack() || writer->WriteCategories(lists.categories) || writer->WriteTypes(lists.types) ||
            writer->WriteRecords(lists.records, lists.types, lists.categories, lists.table) ||
            writer->CommitWriteBack(lists.table))
            std::abort();
        writer->Close();
        bestWrite = std::min(bestWrite, Ms(start, Clock::now()));

        // The timed read covers opening the file, the information row, the three lists and the
        // edited tables applied over them.
        Lists read;
        start = Clock::now();
        std::unique_ptr<CHandheldDatabase> reader = OpenHandheldDatabase(path.string().c_str());
        CHandheldDatabaseInfo info;
        if (reader->ReadInfo(info)) std::abort();
        // The field password is set after ReadInfo and before any list is read. The empty string
        // is the plain run.
        reader->SetFieldPassword(password);
        if (reader->ReadCategories(read.categories) || reader->ReadTypes(read.types) ||
            reader->ReadRecords(read.records, read.types, read.table) ||
            reader->ApplyEditedCategories(read.categories) || reader->ApplyEditedTypes(read.types) ||
            reader->ApplyEditedRecords(read.records))
            std::abort();
        reader->Close();
        bestRead = std::min(bestRead, Ms(start, Clock::now()));
        // Only the last round's count is printed, as a check against n.
        readCount = read.records.GetCount();
    }
    // An empty password prints as plain and any other as cipher. The size is that of the file
    // after the fifth round, in MiB.
    std::printf("%6d records, %-9s write-back %7.1f ms   read %7.1f ms   (%d read, file %.1f MB)\n", n,
                *password ? "cipher" : "plain", bestWrite, bestRead, readCount,
                static_cast<double>(fs::file_size(path)) / (1024 * 1024));
}

}  // namespace

int main(int argc, char** argv)
{
    // Record counts come from the command line, or else 10000 and 50000.
    const std::vector<int> sizes = RecordCounts(argc, argv, {10000, 50000});
    for (int n : sizes) {
        // Each count runs twice on the same folder name, plain first and then with the field
        // cipher.
        Run(n, "");
        Run(n, "handheld password");
    }
    return 0;
}
