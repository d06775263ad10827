// Export of a database's records as exchange text and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/store/DatabaseObj.h"
#include "exchange/ExchangeIds.h"
#include "exchange/import/ExchangeImport.h"
#include "exchange/writers/ExportWriter.h"
#include "exchange/writers/ZkvWriters.h"
#include "tests/exchange/ExchangeTestSupport.h"
#include "core/os/ProcessSeams.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"

namespace {

using zvtest::LiveRecords;

// A before-replace hook that returns a fixed nonzero result. While it is installed,
// WriteExportFile is expected to report IDS_EXPORT_WRITE_ERROR and leave the existing file as it
// was.
int FailReplace(const CString&, const CString&) { return 112; }

// The icon defaults to 5, which is why the type lines in the first test read "T,5,…".
CTypeItem* AddType(CDatabaseObj& db, const char* name, WORD icon = 5)
{
    CTypeItem* type = static_cast<CTypeItem*>(db.GetTypes().NewItem());
    type->SetName(name);
    type->SetIcon(icon);
    for (int i = 0; i < kItemFieldCount; ++i) type->SetField(i, CString(name) + " label");
    db.GetTypes().AddSorted(type);
    return type;
}

// The notes are set after the import; the default empty CString leaves the record with empty
// notes.
CRecord* AddRecord(CDatabaseObj& db, const CTypeItem* type, const char* first, const CString& notes = CString())
{
    CStringArray values;
    values.Add(type ? type->GetName() : CString("Unfiled"));
    values.Add(first);
    CRecord* record = db.ImportRecord(values, 0, CStringArray(), CString(), 24, nullptr);
    record->SetNotes(notes);
    return record;
}

// Writes the header, then every record from CollectAllRecords. A null cipher writes plain text,
// and the false argument is passed through unchanged.
std::string Export(const CDatabaseObj& db, int format, const BlowfishContext* cipher = nullptr)
{
    CExportWriter writer(db, format, cipher);
    std::string out;
    writer.WriteHeader(out);
    writer.WriteRecords(out, CollectAllRecords(db), false, nullptr);
    return out;
}

// Callers pass text in which every line ends in CR LF; each line is kept without its CR LF.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(ExchangeExport, ATypeLineIsWrittenEachTimeTheTypeChanges)
{
    CDatabaseObj db;
    CTypeItem* a = AddType(db, "A");
    CTypeItem* b = AddType(db, "B");
    AddRecord(db, a, "1");
    AddRecord(db, a, "2");
    AddRecord(db, b, "3");
    AddRecord(db, a, "4");
    std::vector<std::string> types;
    for (const std::string& line : Lines(Export(db, kFormatZkv3)))
        if (line.rfind("T,", 0) == 0) types.push_back(line.substr(0, 5));
    // The records were added in type order A, A, B, A, so a type line appears at the first record,
    // at the change to B and at the change back to A.
    EXPECT_EQ(types, (std::vector<std::string>{"T,5,A", "T,5,B", "T,5,A"}));
}

TEST(ExchangeExport, AnUnfiledRecordFollowsTheUnfiledTypeLine)
{
    CDatabaseObj db;
    AddRecord(db, nullptr, "loose");
    const std::vector<std::string> lines = Lines(Export(db, kFormatZkv3));
    // Four lines: the header, the "F" line, the type line and the one record line.
    ASSERT_EQ(lines.size(), 4u);
    // A record with no type is preceded by the fixed Unfiled type line rather than being written
    // before any type line.
    EXPECT_EQ(lines[2], "T,24,Unfiled,0");
    // Read back it stays unfiled and makes no type.
    CDatabaseObj back;
    ImportResult r;
    ImportExchangeText(back, kFormatZkv3, Export(db, kFormatZkv3), nullptr, CString(), CString(), nullptr, r);
    EXPECT_EQ(r.records, 1);
    // On reading back, the Unfiled type line is taken as no type, so the database keeps zero
    // types.
    EXPECT_EQ(back.GetTypes().GetCount(), 0);
}

TEST(ExchangeExport, ExportTextIsNeverEncrypted)
{
    CDatabaseObj db;
    AddRecord(db, AddType(db, "A"), "clear");
    const BlowfishKeyPtr cipher = zvtest::FixtureCipher();
    // The cipher is passed, yet the line is plain. It holds the type, the first field, ten empty
    // columns and "Unfiled" in the last of its 13 columns, since the record has no category.
    EXPECT_EQ(Export(db, kFormatExportText, cipher.get()), "Zorvikan Export File\r\nA,clear,,,,,,,,,,,Unfiled\r\n");
}

// Every version and both paths give back every field, the notes and long
// values whole, whatever the estimate of the text's size said.
TEST(ExchangeExport, RoundTripsKeepEveryValueWhole)
{
    // The values cover blanks at either end and all-blank text, and each kind of line break inside
    // a value. They also include text shaped like record and type lines, control characters,
    // quotes with a comma, and two long values of 5000 and 70000 characters.
    const CString tricky[] = {" lead",
                              "trail ",
                              "   ",
                              "\r\nfirst",
                              "lone\nLF",
                              "looks like\nF,24,a record line\rT,3,or a type line",
                              "\x0B",
                              "a\x1D\r\nb",
                              "say \"hi\", ok",
                              CString(std::string(5000, 'L')),
                              CString(std::string(70000, 'M'))};
    const BlowfishKeyPtr cipher = zvtest::FixtureCipher();
    // Each format is tried without and with a cipher. Export text is skipped with a cipher because
    // it is never encrypted.
    for (int format : {kFormatZkv2, kFormatZkv3, kFormatZkv4, kFormatExportText}) {
        for (const BlowfishContext* key : {static_cast<const BlowfishContext*>(nullptr), cipher.get()}) {
            if (format == kFormatExportText && key) continue;
            CDatabaseObj db;
            CTypeItem* type = AddType(db, "Kind");
            for (const CString& value : tricky) {
                CRecord* record = AddRecord(db, type, "x", value);
                record->SetField(0, value);
                record->SetField(5, value);
                // Version 2 text carries fewer fields (field 6 is not written, as
                // Version2NotesStayNotes shows), so field 9 is set only for the later formats.
                if (format != kFormatZkv2) record->SetField(9, value);
            }
            const std::string text = Export(db, format, key);
            // This is a loose bound: the written text must be longer than a quarter of the
            // estimate, so an estimate far above the real size fails.
            EXPECT_GT(text.size(), EstimateExportSize(db, key) / 4);
            CDatabaseObj back;
            ImportResult r;
            ImportExchangeText(back, format, text, key, CString(), CString(), nullptr, r);
            const size_t count = sizeof tricky / sizeof tricky[0];
            ASSERT_EQ(static_cast<size_t>(r.records), count) << format;
            for (size_t i = 0; i < count; ++i) {
                // The live records come back in the order the values were added, so record i holds
                // tricky[i].
                const CRecord& got = *LiveRecords(back)[i];
                SCOPED_TRACE(testing::Message()
                             << "format " << format << " cipher " << (key != nullptr) << " value " << i);
                EXPECT_EQ(got.GetField(0), tricky[i]);
                EXPECT_EQ(got.GetField(5), tricky[i]);
                if (format != kFormatZkv2) {
                    EXPECT_EQ(got.GetField(9), tricky[i]);
                }
                EXPECT_EQ(got.GetNotes(), tricky[i]);
            }
        }
    }
}

// A header counts only as the file's first line: types whose names begin
// like one come back with their records and the records after them.
TEST(ExchangeExport, TypeNamesThatBeginLikeAHeaderRoundTrip)
{
    const char* const names[] = {"Zorvikan Export File", "Zorvikan Export File cards", "Zorvikan Zkv File -v1.0",
                                 "Zorvikan Zkv File -v1.0 x", "Zorvikan Zkv File -v4.0 y"};
    for (int format : {kFormatZkv2, kFormatZkv3, kFormatZkv4, kFormatExportText}) {
        CDatabaseObj db;
        for (const char* name : names) {
            CTypeItem* type = AddType(db, name);
            AddRecord(db, type, "first");
            AddRecord(db, type, "second");
        }
        const std::string text = Export(db, format);
        // Export text is read both as itself and through detection. For the other formats both
        // loop values equal format, so they are read as themselves twice.
        for (int readAs : {format, format == kFormatExportText ? kFormatDetect : format}) {
            CDatabaseObj back;
            ImportResult r;
            ImportExchangeText(back, readAs, text, nullptr, CString(), CString(), nullptr, r);
            SCOPED_TRACE(testing::Message() << "format " << format << " read as " << readAs);
            EXPECT_EQ(r.records, 10);
            // No line is left out and no title row is taken, even though each type name begins
            // like a header.
            EXPECT_EQ(r.skippedLines + r.malformedLines, 0);
            EXPECT_FALSE(r.titleRowSkipped);
            for (const char* name : names) {
                int count = 0;
                // Two records were filed under each name, so each must find exactly two back.
                for (CRecord* record : LiveRecords(back)) count += zvtest::TypeNameOf(back, *record) == name ? 1 : 0;
                EXPECT_EQ(count, 2) << name;
            }
        }
    }
}

TEST(ExchangeExport, TextLongerThanItsEstimateIsWrittenWhole)
{
    // Labels and category names are not counted by the estimate.
    zvtest::ScratchDir dir;
    CDatabaseObj db;
    CTypeItem* type = AddType(db, "Kind");
    // The 20000-character labels and category push the text past the estimate, which the ASSERT
    // below confirms before the file write is checked.
    const CString longText(std::string(20000, 'C'));
    for (int i = 0; i < kItemFieldCount; ++i) type->SetField(i, longText);
    CRecord* record = db.ImportRecord(zvtest::Strings({"Kind", "f1"}), 0, CStringArray(), longText, 24, nullptr);
    record->SetNotes("last notes");
    const std::string text = Export(db, kFormatZkv3);
    ASSERT_GT(text.size(), EstimateExportSize(db, nullptr));
    EXPECT_EQ(WriteExportFile(db, kFormatZkv3, CollectAllRecords(db), false, zvtest::WinPath(dir / "x.zkv"), nullptr,
                              CString()),
              0u);
    // The file must hold the same bytes as the in-memory export, whatever the estimate said.
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "x.zkv"), text);
    CDatabaseObj back;
    ImportResult r;
    ImportExchangeText(back, kFormatZkv3, text, nullptr, CString(), CString(), nullptr, r);
    ASSERT_EQ(r.records, 1);
    // The long category comes back whole as a category name, and the notes after it are still
    // read.
    EXPECT_TRUE(zvtest::CategoryNamed(back, longText));
    EXPECT_EQ(LiveRecords(back)[0]->GetNotes(), "last notes");
}

TEST(ExchangeExport, Version2NotesStayNotes)
{
    CDatabaseObj db;
    CRecord* record = AddRecord(db, AddType(db, "Kind"), "f1", "the notes");
    record->SetField(6, "seventh");
    const std::string text = Export(db, kFormatZkv2);
    // In version 2 the notes are the last value on the record line, right before CR LF.
    EXPECT_NE(text.find(",the notes\r\n"), std::string::npos);
    // Field 6 is not part of a version 2 record, so its value never reaches the text.
    EXPECT_EQ(text.find("seventh"), std::string::npos);
    CDatabaseObj back;
    ImportResult r;
    ImportExchangeText(back, kFormatZkv2, text, nullptr, CString(), CString(), nullptr, r);
    ASSERT_EQ(r.records, 1);
    EXPECT_EQ(LiveRecords(back)[0]->GetNotes(), "the notes");
    EXPECT_EQ(LiveRecords(back)[0]->GetField(6), "");
}

TEST(ExchangeExport, AFolderExportHoldsItsFileAndTheAttachments)
{
    zvtest::ScratchDir dir;
    std::filesystem::create_directories(dir / "attachments");
    CDatabaseObj db;
    CRecord* with = AddRecord(db, AddType(db, "Kind"), "with");
    with->SetAttachmentName("scan.pdf");
    with->SetAttachmentKey("K3Y");
    AddRecord(db, nullptr, "without");
    // The stored attachment is placed in the attachment folder under the record's attachment file
    // name, which is where the folder export copies it from.
    dir.WriteFile("attachments/" + std::string(with->GetAttachmentFileName().GetString()), "stored");
    const CString folder = zvtest::WinPath(dir / "Out.zkv");
    // The true argument asks for a folder export. Out.zkv becomes a folder holding a file of the
    // same name and a Files folder with the attachments.
    EXPECT_EQ(WriteExportFile(db, kFormatZkv4, CollectAllRecords(db), true, folder, nullptr,
                              zvtest::WinPath(dir / "attachments")),
              0u);
    const std::string text = zvtest::ReadFileBytes(dir / "Out.zkv" / "Out.zkv");
    // The file inside the folder starts with the version 4 header and its "F" line.
    EXPECT_EQ(text.rfind("Zorvikan Zkv File -v4.0\r\nF\r\n", 0), 0u);
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "Out.zkv" / "Files" / with->GetAttachmentFileName().GetString()), "stored");
    // Imported from the folder, the attachment comes back under a new name.
    std::filesystem::create_directories(dir / "again");
    CDatabaseObj back;
    ImportResult r;
    // The source path points at the file inside the folder, so attachments are looked up beside it
    // and copied into "again".
    ImportExchangeText(back, kFormatZkv4, text, nullptr, zvtest::WinPath(dir / "Out.zkv" / "Out.zkv"),
                       zvtest::WinPath(dir / "again"), nullptr, r);
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.attachmentsCopied, 1);
    EXPECT_EQ(LiveRecords(back)[0]->GetAttachmentName(), "scan.pdf");
    // The record exported without an attachment gains none on the way back.
    EXPECT_FALSE(LiveRecords(back)[1]->HasAttachment());
}

TEST(ExchangeExport, FailuresGiveTheirMessagesAndKeepTheOldFile)
{
    zvtest::ScratchDir dir;
    // A path whose folders do not exist cannot be created, so the create error is returned.
    EXPECT_EQ(SaveExportText(kFormatZkv3, "text", zvtest::WinPath(dir / "no" / "such" / "x.zkv")),
              IDS_EXPORT_CREATE_ERROR);
    dir.WriteFile("old.zkv", "old contents");
    // Saving over an existing file replaces its contents and leaves no .tmp file behind.
    EXPECT_EQ(SaveExportText(kFormatZkv3, "new contents", zvtest::WinPath(dir / "old.zkv")), 0u);
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "old.zkv"), "new contents");
    EXPECT_FALSE(std::filesystem::exists(dir / "old.zkv.tmp"));
    // A file that cannot be put in place leaves the old one as it was.
    CDatabaseObj db;
    AddRecord(db, nullptr, "new record");
    {
        // ScopedReplace installs FailReplace through SetBeforeReplaceHook for this block only.
        zvtest::ScopedReplace hook(&SetBeforeReplaceHook, &FailReplace);
        EXPECT_EQ(WriteExportFile(db, kFormatZkv3, CollectAllRecords(db), false, zvtest::WinPath(dir / "old.zkv"),
                                  nullptr, CString()),
                  IDS_EXPORT_WRITE_ERROR);
    }
    // The failed write leaves the contents from the earlier save, and again no .tmp file remains.
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "old.zkv"), "new contents");
    EXPECT_FALSE(std::filesystem::exists(dir / "old.zkv.tmp"));
}

}  // namespace
