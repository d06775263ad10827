// The exchange text of the main view's Copy and Paste.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/store/DatabaseObj.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "tests/exchange/ExchangeTestSupport.h"

namespace {

using zvtest::LiveRecords;

// Makes a type and files it in name order with AddSorted. It uses icon 7 and sets every one of the
// kItemFieldCount labels to the name plus " label", so each label is non-empty.
CTypeItem* AddType(CDatabaseObj& db, const char* name)
{
    CTypeItem* type = static_cast<CTypeItem*>(db.GetTypes().NewItem());
    type->SetName(name);
    type->SetIcon(7);
    for (int i = 0; i < kItemFieldCount; ++i) type->SetField(i, CString(name) + " label");
    db.GetTypes().AddSorted(type);
    return type;
}

// Builds the value list ImportRecord reads. The type's name comes first, or "Unfiled" when type is
// null, then the first field, then the first field plus " two". For example, first "a" gives the
// values {type, "a", "a two"}. The category is passed through as given.
CRecord* AddRecord(CDatabaseObj& db, const CTypeItem* type, const char* first, const char* category = "")
{
    CStringArray values;
    values.Add(type ? type->GetName() : CString("Unfiled"));
    values.Add(first);
    values.Add(CString(first) + " two");
    return db.ImportRecord(values, 0, CStringArray(), category, 24, nullptr);
}

// Cuts text at each CR LF. A tail without one fails the test and is dropped, so "x\r\ny" gives
// {"x"} and one failure. Text ending in CR LF yields no empty last line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(RecordClipboardText, IsAPlainVersion3TextWithATypeLineWhereTheTypeChanges)
{
    CDatabaseObj db;
    CTypeItem* bank = AddType(db, "Bank");
    CTypeItem* mail = AddType(db, "Mail");
    CRecord* a = AddRecord(db, bank, "a");
    CRecord* b = AddRecord(db, bank, "b");
    CRecord* c = AddRecord(db, mail, "c");
    CRecord* d = AddRecord(db, bank, "d");
    CRecordClipboardExchange exchange;
    // The records go in as a, b, c, d with types Bank, Bank, Mail, Bank. The text therefore needs
    // three type lines: one before a, one at c where the type changes, and one again at d.
    const std::vector<std::string> lines = Lines(exchange.WriteRecords(db, {a, b, c, d}));
    // The header and the "F" line come first, and the check below indexes past them.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Zorvikan Zkv File -v3.0");
    EXPECT_EQ(lines[1], "F");
    std::vector<std::string> kinds;
    // Only each line's first two characters are kept, so the values after the flag and comma play
    // no part here.
    for (size_t i = 2; i < lines.size(); ++i) kinds.push_back(lines[i].substr(0, 2));
    // Type lines begin "T", record lines with their flag "F".
    EXPECT_EQ(kinds, (std::vector<std::string>{"T,", "F,", "F,", "T,", "F,", "T,", "F,"}));
}

TEST(RecordClipboardText, CarriesNoAttachmentValues)
{
    CDatabaseObj db;
    // The record's attachment name and key are set below; neither may reach the clipboard text.
    CRecord* record = AddRecord(db, AddType(db, "Files"), "deed");
    record->SetAttachmentName("deed.pdf");
    record->SetAttachmentKey("KEYKEYKEYKEYKEYKEYKE");
    CRecordClipboardExchange exchange;
    const std::string text = exchange.WriteRecords(db, {record});
    // A search for the start of the key is enough to show no part of it was written.
    EXPECT_EQ(text.find("deed.pdf"), std::string::npos);
    EXPECT_EQ(text.find("KEYKEY"), std::string::npos);
}

TEST(RecordClipboardText, PastedIntoAnotherDatabaseGivesTheSameRecords)
{
    CDatabaseObj from;
    CTypeItem* bank = AddType(from, "Bank");
    CRecord* a = AddRecord(from, bank, "alpha", "Home");
    CRecord* b = AddRecord(from, nullptr, "beta");
    // A CR LF inside the notes must survive the round trip, as line two's check shows.
    b->SetNotes("line one\r\nline two");
    CRecordClipboardExchange exchange;
    const std::string text = exchange.WriteRecords(from, {a, b});

    CDatabaseObj to;
    std::vector<CRecord*> added;
    // The target database is empty, so the live records after the paste must equal added exactly
    // and in text order.
    exchange.ImportText(to, text, nullptr, added);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(LiveRecords(to), added);
    EXPECT_EQ(added[0]->GetField(0), "alpha");
    EXPECT_EQ(added[0]->GetField(1), "alpha two");
    EXPECT_EQ(zvtest::TypeNameOf(to, *added[0]), "Bank");
    EXPECT_NE(nullptr, zvtest::CategoryNamed(to, "Home"));
    EXPECT_EQ(added[1]->GetField(0), "beta");
    EXPECT_EQ(added[1]->GetNotes(), "line one\r\nline two");
    // b was made with no type, so it comes back unfiled, with no type of its own.
    EXPECT_EQ(zvtest::TypeNameOf(to, *added[1]), "");
    // Pasting again adds them again: an import never replaces.
    exchange.ImportText(to, text, nullptr, added);
    // The second paste adds the same two records again: 2 + 2 = 4.
    EXPECT_EQ(LiveRecords(to).size(), 4u);
}

TEST(RecordClipboardText, NothingSelectedIsTheHeaderAlone)
{
    CDatabaseObj db;
    CRecordClipboardExchange exchange;
    EXPECT_EQ(exchange.WriteRecords(db, {}), "Zorvikan Zkv File -v3.0\r\nF\r\n");
    // added starts with one null entry, so the empty result below shows ImportText clears the
    // vector rather than only appending to it.
    std::vector<CRecord*> added{nullptr};
    // Pasted, it brings nothing, and says so.
    EXPECT_EQ(exchange.ImportText(db, "Zorvikan Zkv File -v3.0\r\nF\r\n", nullptr, added).Std(),
              "0 item(s) were imported.\r\nThe clipboard's text holds no records.");
    EXPECT_TRUE(added.empty());
}

// A record of a type whose name is longer than an import keeps (a handheld's
// sync may bring one) is pasted under the cut name, and the paste says so.
TEST(RecordClipboardText, APastedTypeNameCutShortIsNamed)
{
    // A 60-character name: the report shows its first 40 characters and "...", and the record is
    // filed under the first 31.
    const std::string name(60, 'T');
    CDatabaseObj from;
    CRecord* record = AddRecord(from, AddType(from, name.c_str()), "alpha");
    CRecordClipboardExchange exchange;
    CDatabaseObj to;
    std::vector<CRecord*> added;
    // The text is written from one database and pasted straight into another, with no source path,
    // so this is the clipboard case.
    EXPECT_EQ(exchange.ImportText(to, exchange.WriteRecords(from, {record}), nullptr, added).Std(),
              "1 item(s) were imported.\r\n1 type name(s) longer than 31 characters were cut to 31: \"" +
                  name.substr(0, 40) + "...\" as \"" + name.substr(0, 31) + "\".");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(zvtest::TypeNameOf(to, *added[0]).Std(), name.substr(0, 31));
}

}  // namespace
