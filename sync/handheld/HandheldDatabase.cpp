/*
 * Reads the received handheld SQLite file into new desktop item lists. Every public reader first
 * calls CheckedSchema. On the first call, CheckedSchema guards the connection with the deadline,
 * checks the schema, and keeps the result and a printable refusal for DescribeFailure. Each reader
 * steps through one table with a CHandheldStatement and checks every column it reads. New items
 * are held in a local vector of owners and go into the caller's list only after the last row reads
 * cleanly, so any failure leaves that list as it was. Fields are decoded with m_cipher, which
 * ReadInfo keys from the file's password, and ReadRecords looks up each record's type in the list
 * that ReadTypes fills.
 */
#include "sync/handheld/HandheldDatabase.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_set>

#include "core/items/Category.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/items/TypeItem.h"
#include "core/items/UniqueList.h"
#include "sync/handheld/HandheldEncoding.h"
#include "sync/handheld/HandheldSchema.h"
#include "sync/handheld/HandheldStatement.h"
#include "sync/handheld/IPhoneRecordTable.h"

namespace {

// A refusal names the peer's own tables and types, which arrive before any
// password check: the event log gets them printable and at most kMostBytes
// long, the "..." of a cut included.
std::string PrintableRefusal(const std::string& text)
{
    // The limit counts the cut marker too: a 200-byte text keeps its first 157 bytes and then gets
    // "...", which is 160 bytes in all.
    constexpr size_t kMostBytes = 160;
    const char kCut[] = "...";
    // sizeof kCut is 4 because it counts the terminating NUL, so the subtraction removes the
    // marker's 3 visible bytes.
    std::string out = text.size() > kMostBytes ? text.substr(0, kMostBytes - (sizeof kCut - 1)) : text;
    // Any byte outside 0x20..0x7E becomes '?', and that includes every byte of a multibyte UTF-8
    // character, so the log only ever gets one-byte printable ASCII.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    // The check uses the original text's size, and the marker is added after the replacement so
    // that it survives unchanged.
    if (text.size() > kMostBytes) out += kCut;
    return out;
}
// These are the column counts each reader passes to NextRow for its table, and every column index
// read below stays under them; for example, RECORDSTABLE's highest index read is 21 of 22.
const int kInfoColumns = 7;
const int kCategoryColumns = 2;
const int kTypeColumns = 14;
const int kRecordColumns = 22;
// A pass that has run this long is cut short whatever the file holds.
const int64_t kDefaultWorkMs = 15 * 60 * 1000;

using Key = std::array<uint8_t, kUniqueKeySize>;

// Copies kUniqueKeySize raw bytes into a std::array so that keys can be ordered in a std::set; the
// caller must supply at least that many bytes.
Key ToKey(const uint8_t* bytes)
{
    Key key;
    std::copy(bytes, bytes + kUniqueKeySize, key.begin());
    return key;
}

// A non-null key seen before in this pass.
bool IsRepeated(std::set<Key>& seen, const uint8_t* key)
{
    // A null key is never inserted, so any number of rows without a uid pass this check. For a
    // non-null key, insert's second is false when the key is already there; for example, the
    // second row with uid K returns true.
    return !IsNullUniqueKey(key) && !seen.insert(ToKey(key)).second;
}
}  // namespace

// The default deadline is 15 minutes after construction. m_deadline is later passed by address to
// the connection guard in CheckedSchema.
CHandheldDatabase::CHandheldDatabase(std::unique_ptr<CSQLiteDBWrapper> db)
    : m_db(std::move(db)), m_deadline(HandheldClockMs() + kDefaultWorkMs)
{}

int CHandheldDatabase::CheckedSchema()
{
    // Without a database the statements answer for themselves.
    if (!HasDatabase()) return kHandheldOk;
    // The flag is set before the check runs, so a failed check is never retried: every later pass
    // gets the same cached m_schemaResult.
    if (!m_schemaChecked) {
        m_schemaChecked = true;
        // The guard goes on before the schema query, so the check itself is bounded by the
        // deadline.
        GuardHandheldConnection(*m_db, &m_deadline);
        m_schemaResult = CheckHandheldSchema(*m_db, m_schemaRefusal);
        // The refusal is cut and made printable once here, so DescribeFailure can hand it out as
        // it stands.
        m_schemaRefusal = PrintableRefusal(m_schemaRefusal);
    }
    return m_schemaResult;
}

std::string CHandheldDatabase::DescribeFailure(int result) const
{
    // The stored refusal is used only for the schema check's own failure code, and only when a
    // refusal was recorded. Any other result, such as kHandheldBadRow from a later row, gets the
    // fixed wording below.
    if (m_schemaChecked && m_schemaResult != kHandheldOk && result == m_schemaResult && !m_schemaRefusal.empty())
        return m_schemaRefusal;
    switch (result) {
    case kHandheldOk: return std::string();
    case kHandheldNoDatabase: return "it cannot be opened";
    case kHandheldNotReadable: return "it is not an SQLite database, or it is damaged";
    case kHandheldBadRow: return "a row has too few columns or a value of the wrong type";
    case kHandheldValueTooLong: return "a value is longer than the handheld's fields hold";
    case kHandheldDuplicate: return "two rows have the same uid or record id";
    case kHandheldNoInfoRow: return "DATABASEINFOTABLE has no row";
    case kHandheldWriteFailed: return "it could not be written";
    case kHandheldForeignSchema: return "its tables are not the handheld's";
    }
    // This covers any code the switch does not name, including negative results passed straight
    // through from NextRow.
    return "it cannot be read";
}

CHandheldDatabase::~CHandheldDatabase() { Close(); }

void CHandheldDatabase::Close()
{
    // A rollback is sent only while a write-back transaction is open. Clearing m_writing and m_db
    // makes a second Close, such as the destructor's call after an explicit Close, do nothing.
    if (m_writing && m_db) m_db->Exec("ROLLBACK;");
    m_writing = false;
    m_db.reset();
}

std::unique_ptr<CHandheldDatabase> OpenHandheldDatabase(const CString& path)
{
    std::unique_ptr<CSQLiteDBWrapper> db;
    // An empty path leaves db null, so HasDatabase is false and CheckedSchema's result decides
    // every pass. The read-only flag keeps the reading pass from changing the file.
    if (!path.IsEmpty()) db.reset(new CSQLiteDBWrapper(path, SQLITE_OPEN_READONLY));
    return std::unique_ptr<CHandheldDatabase>(new CHandheldDatabase(std::move(db)));
}

int CHandheldDatabase::ReadInfo(CHandheldDatabaseInfo& info)
{
    HH_CHECK(CheckedSchema());
    CHandheldStatement statement(m_db.get());
    HH_CHECK(statement.Prepare("SELECT * FROM DATABASEINFOTABLE;"));
    // NextRow gives 1 for a row, 0 at the end of the table, and a negative result on failure. Only
    // the first row is read; any later rows are ignored.
    int row = statement.NextRow(kInfoColumns);
    if (row < 0) return row;
    if (row == 0) return kHandheldNoInfoRow;

    // The row is read into a local object and moved into info only at the end, so a failure on any
    // column leaves info untouched.
    CHandheldDatabaseInfo read;
    HH_CHECK(statement.WideText(0, read.databaseName));
    HH_CHECK(statement.Integer(1, read.version));
    const void* data = nullptr;
    int length = 0;
    HH_CHECK(statement.Bytes(2, data, length));
    // The length is checked before anything is copied, so the crib is never longer than
    // kMaxCipheredFieldBytes.
    if (length > kMaxCipheredFieldBytes) return kHandheldValueTooLong;
    // A NULL or empty column leaves the crib empty.
    if (data && length > 0)
        read.passwordCrib.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    HH_CHECK(statement.Bytes(3, data, length));
    HH_CHECK(DecryptHandheldPassword(data, length, read.password));
    HH_CHECK(statement.Real(4, read.dateCreated));
    HH_CHECK(statement.WideText(5, read.userName));
    HH_CHECK(statement.WideText(6, read.userId));

    // The cipher is keyed only after every column has read cleanly. According to the header, an
    // empty password or an already keyed cipher leaves it as it is.
    SetFieldPassword(read.password);
    info = std::move(read);
    return kHandheldOk;
}

int CHandheldDatabase::ReadCategories(CCategoryList& categories)
{
    HH_CHECK(CheckedSchema());
    CHandheldStatement statement(m_db.get());
    HH_CHECK(statement.Prepare("SELECT * FROM CATAGORIESTABLE;"));
    // The vector owns the items until the whole table has read; an early return destroys them and
    // leaves categories unchanged.
    std::vector<std::unique_ptr<CCategoryItem>> read;
    std::set<Key> seen;
    int row;
    while ((row = statement.NextRow(kCategoryColumns)) == 1) {
        std::unique_ptr<CCategoryItem> category(new CCategoryItem);
        uint8_t key[kUniqueKeySize];
        HH_CHECK(statement.Uid(0, key));
        // A repeated non-null uid fails the whole read, even when the repeated row has no name.
        if (IsRepeated(seen, key)) return kHandheldDuplicate;
        CString name;
        bool hasName = false;
        HH_CHECK(statement.Field(1, m_cipher, name, hasName));
        // A row whose name column has no value is skipped, but its uid has already been counted as
        // seen.
        if (!hasName) continue;
        category->SetKey(key);
        category->SetMainText(name);
        read.push_back(std::move(category));
    }
    if (row < 0) return row;
    // release hands each item's ownership to the list, and AddSorted places it in the list's
    // order.
    for (auto& category : read) categories.AddSorted(category.release());
    return kHandheldOk;
}

int CHandheldDatabase::ReadTypes(CTypesList& types)
{
    HH_CHECK(CheckedSchema());
    CHandheldStatement statement(m_db.get());
    HH_CHECK(statement.Prepare("SELECT * FROM TYPESTABLE;"));
    std::vector<std::unique_ptr<CTypeItem>> read;
    std::set<Key> seen;
    int row;
    while ((row = statement.NextRow(kTypeColumns)) == 1) {
        std::unique_ptr<CTypeItem> type(new CTypeItem);
        uint8_t key[kUniqueKeySize];
        HH_CHECK(statement.Uid(0, key));
        if (IsRepeated(seen, key)) return kHandheldDuplicate;
        type->SetKey(key);
        CString text;
        bool hasValue = false;
        HH_CHECK(statement.Field(1, m_cipher, text, hasValue));
        type->SetMainText(text);
        int64_t icon = 0, mask = 0;
        HH_CHECK(statement.Integer(2, icon));
        HH_CHECK(statement.Integer(3, mask));
        // Icon and mask are narrowed to WORD, keeping the low 16 bits; for example, 0x10005
        // becomes 5.
        type->SetIcon(static_cast<WORD>(icon));
        type->SetHiddenMask(static_cast<WORD>(mask));
        // The field labels follow the mask, one column per field starting at index 4.
        for (int i = 0; i < kItemFieldCount; ++i) {
            HH_CHECK(statement.Field(4 + i, m_cipher, text, hasValue));
            type->SetField(i, text);
        }
        read.push_back(std::move(type));
    }
    if (row < 0) return row;
    for (auto& type : read) types.AddSorted(type.release());
    return kHandheldOk;
}

int CHandheldDatabase::ReadCustomType(CHandheldStatement& statement, CRecord& record, const CTypeItem* type,
                                      const CString& uid)
{
    // The caller prepares the statement once and it is reused for each record, so it must be reset
    // before the uid is bound again.
    statement.Reset();
    HH_CHECK(statement.BindText(1, uid));
    int row = statement.NextRow(kTypeColumns);
    // A missing row returns 0, which is kHandheldOk (results are tested as nonzero for failure),
    // so the record keeps its type's look.
    if (row <= 0) return row;  // no such row: the type's icon, mask and labels
    int64_t icon = 0, mask = 0;
    HH_CHECK(statement.Integer(2, icon));
    HH_CHECK(statement.Integer(3, mask));
    record.SetIcon(static_cast<WORD>(icon));
    record.SetHiddenMask(static_cast<WORD>(mask));
    for (int i = 0; i < kItemFieldCount; ++i) {
        CString label;
        bool hasValue = false;
        HH_CHECK(statement.Field(4 + i, m_cipher, label, hasValue));
        // Only labels that have a value override the type's label for that field.
        if (hasValue) record.SetFieldLabel(i, label, type);
    }
    return kHandheldOk;
}

int CHandheldDatabase::ReadRecords(CRecordList& records, const CTypesList& types, CiPhoneRecordTable& table)
{
    HH_CHECK(CheckedSchema());
    CHandheldStatement statement(m_db.get());
    HH_CHECK(statement.Prepare("SELECT * FROM RECORDSTABLE;"));
    CHandheldStatement customType(m_db.get());
    // The lookup statement is prepared on the first record that has hasCustom == 1, so a file
    // without such records never queries CUSTOMTYPESTABLE.
    bool customTypePrepared = false;
    // Records take the file's uid instead of drawing one each.
    CRecordUidFromFileScope uidFromFile;

    std::vector<std::unique_ptr<CRecord>> read;
    // Entries are kept for every row, including rows whose record is dropped at the end for having
    // no fields.
    std::vector<std::shared_ptr<CiPhoneRecord>> entries;
    std::set<Key> seenUids;
    std::unordered_set<int32_t> seenIds;
    int row;
    while ((row = statement.NextRow(kRecordColumns)) == 1) {
        std::unique_ptr<CRecord> record(new CRecord);
        uint8_t key[kUniqueKeySize];
        HH_CHECK(statement.Uid(0, key));
        // The duplicate check runs before a key is drawn for a null uid, so drawn keys are not
        // checked against the file's keys.
        if (IsRepeated(seenUids, key)) return kHandheldDuplicate;
        // A row without a uid (NULL) would arrive as a record that pairs
        // with nothing in any later file sync: it gets one as it arrives,
        // which the write-back then gives the row.
        if (IsNullUniqueKey(key)) NewUniqueKey(key);
        record->SetUid(key);
        int64_t value = 0;
        HH_CHECK(statement.Integer(1, value));
        // The id is wrapped to 32 bits through uint32_t: 4294967295 becomes -1 and 4294967301
        // becomes 5. Duplicates are checked after this narrowing, so 5 and 4294967301 count as the
        // same id.
        int32_t id = static_cast<int32_t>(static_cast<uint32_t>(value));
        if (!seenIds.insert(id).second) return kHandheldDuplicate;
        record->SetId(id);

        HH_CHECK(statement.Uid(3, key));
        record->SetCategoryKey(key);
        HH_CHECK(statement.Uid(4, key));
        // The type is null when no type in the list has this uid, and the record is then typeless.
        const CTypeItem* type = static_cast<const CTypeItem*>(types.FindByUid(key));
        record->SetType(type);

        CString text;
        bool hasValue = false;
        // Columns 5 onward hold every field but the last. The last field comes from column 14 and
        // is converted from the handheld's date text.
        for (int i = 0; i < kItemFieldCount - 1; ++i) {
            HH_CHECK(statement.Field(5 + i, m_cipher, text, hasValue));
            record->SetField(i, text);
        }
        HH_CHECK(statement.Field(14, m_cipher, text, hasValue));
        record->SetField(kItemFieldCount - 1, HandheldDateToDesktop(text));
        HH_CHECK(statement.Field(19, m_cipher, text, hasValue));
        record->SetAttachmentName(text);
        HH_CHECK(statement.Field(20, m_cipher, text, hasValue));
        record->SetAttachmentKey(text);
        HH_CHECK(statement.Field(15, m_cipher, text, hasValue));
        record->SetMainText(text);

        std::shared_ptr<CiPhoneRecord> entry(new CiPhoneRecord);
        entry->id = id;
        // The entry takes the record's uid after a null one has been replaced, so the table and
        // the record agree on it.
        CopyUniqueKey(entry->uid, record->GetUid());
        HH_CHECK(statement.Integer(16, value));
        entry->hasCustom = static_cast<int32_t>(value);
        // Only a value of exactly 1 counts; any other value leaves customKey as the entry holds
        // it.
        if (entry->hasCustom == 1) {
            CString uidText;
            bool isNull = false;
            // A custom type uid that is no uid (another length, not text)
            // names no custom row: the record keeps its type's look, as for a
            // uid that no row has.
            const bool readable = statement.UidText(17, uidText, isNull) == kHandheldOk &&
                                  statement.Uid(17, entry->customKey) == kHandheldOk;
            if (!readable) ClearUniqueKey(entry->customKey);
            // A NULL uid looks up nothing.
            if (readable && !isNull) {
                if (!customTypePrepared) {
                    HH_CHECK(customType.Prepare("SELECT * FROM CUSTOMTYPESTABLE WHERE UID = ?;"));
                    customTypePrepared = true;
                }
                // A failure while reading the custom row fails the whole read.
                HH_CHECK(ReadCustomType(customType, *record, type, uidText));
            }
        }
        HH_CHECK(statement.Integer(18, value));
        entry->flags = static_cast<int32_t>(value);
        HH_CHECK(statement.Integer(21, value));
        entry->kept = static_cast<int32_t>(value);
        entries.push_back(std::move(entry));

        // A record with every field empty is not kept, though its entry still goes into the table.
        if (!record->AllFieldsEmpty()) read.push_back(std::move(record));
    }
    if (row < 0) return row;
    // The table and the list are filled only after the last row has read cleanly.
    for (auto& entry : entries) table.Add(std::move(entry));
    for (auto& record : read) records.Add(record.release());
    return kHandheldOk;
}
