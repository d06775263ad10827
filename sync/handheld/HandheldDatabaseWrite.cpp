// The write-back: the received handheld file emptied and rewritten from the
// merged lists inside one transaction, so the handheld gets either all of
// them or, when anything fails, the file exactly as it came.
#include <cstdlib>
#include <set>
#include <string>
#include <unordered_set>

#include "core/items/Category.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/items/TypeItem.h"
#include "core/items/UniqueList.h"
#include "sync/handheld/HandheldDatabase.h"
#include "sync/handheld/HandheldEncoding.h"
#include "sync/handheld/HandheldStatement.h"
#include "sync/handheld/IPhoneRecordTable.h"

namespace {
// These are the ten item tables that BeginWriteBack empties; DATABASEINFOTABLE is not among them,
// so it keeps its row.
const char* const kClearStatements[] = {
    "DELETE FROM CATAGORIESTABLE;",        "DELETE FROM TYPESTABLE;",        "DELETE FROM RECORDSTABLE;",
    "DELETE FROM CUSTOMTYPESTABLE;",       "DELETE FROM DELETEDTYPESTABLE;", "DELETE FROM DELETEDRECORDSTABLE;",
    "DELETE FROM DELETEDCATAGORIESTABLE;", "DELETE FROM EDITEDTYPESTABLE;",  "DELETE FROM EDITEDRECORDSTABLE;",
    "DELETE FROM EDITEDCATAGORIESTABLE;",
};

// The key a row is written under: the item's own, or a new one when it is
// null or an earlier row of the table has it already (the handheld's
// tables key their rows by uid).
void RowKey(const uint8_t* own, std::set<uint64_t>& written, uint8_t key[kUniqueKeySize])
{
    // Folds the key's bytes into one number with the first byte highest, so that the set can hold
    // keys as integers.
    auto asNumber = [](const uint8_t* k) {
        uint64_t n = 0;
        for (int i = 0; i < kUniqueKeySize; ++i) n = n << 8 | k[i];
        return n;
    };
    // The item's own key is tried first. A new key is drawn only while the key is null or already
    // written in this table, so the loop ends on a key that is non-null and unused.
    CopyUniqueKey(key, own);
    while (IsNullUniqueKey(key) || !written.insert(asNumber(key)).second) NewUniqueKey(key);
}

// Whether the record's labels, masking or icon differ from its type's, so
// that it needs a CUSTOMTYPESTABLE row of its own.
bool HasCustomFields(const CRecord& record, const CTypeItem* type, const CiPhoneRecord* entry,
                     const CString defaultLabels[kItemFieldCount])
{
    // With a type, each field's mask and label are compared with the type's. Without one, any
    // masked field or any label that differs from the default labels counts as custom.
    for (int i = 0; i < kItemFieldCount; ++i) {
        bool masked = record.IsFieldMasked(i);
        CString label = record.GetFieldLabel(i, type, false);
        if (type) {
            if (masked != type->IsFieldMasked(i) || label != type->GetFieldName(i)) return true;
        } else if (masked || label != defaultLabels[i]) {
            return true;
        }
    }
    // A record that had a custom row in the received file always gets one written.
    if (entry && entry->hasCustom == 1) return true;
    // If the fields match, the icon decides: it is compared with the type's icon, or with
    // kDefaultItemIcon when there is no type.
    return type ? record.GetIcon() != type->GetIcon() : record.GetIcon() != kDefaultItemIcon;
}
}  // namespace

std::unique_ptr<CHandheldDatabase> OpenHandheldDatabaseForWrite(const CString& path, const CSecretString& password)
{
    std::unique_ptr<CSQLiteDBWrapper> db;
    // The received file must be there: a missing one is not made up empty.
    if (!path.IsEmpty()) db.reset(new CSQLiteDBWrapper(path, SQLITE_OPEN_READWRITE));
    std::unique_ptr<CHandheldDatabase> database(new CHandheldDatabase(std::move(db)));
    // The cipher is keyed at once, so the Write calls encode fields without a ReadInfo on this
    // object.
    database->SetFieldPassword(password);
    return database;
}

// The result is remembered, so every later Write or Commit returns this same failure.
int CHandheldDatabase::FailWriteBack(int result)
{
    if (m_writing && m_db) m_db->Exec("ROLLBACK;");
    m_writing = false;
    m_writeResult = result;
    return result;
}

int CHandheldDatabase::BeginWriteBack()
{
    if (!HasDatabase()) return m_writeResult = kHandheldNoDatabase;
    // A second Begin while a write-back is open rolls back the first one and fails.
    if (m_writing) return FailWriteBack(kHandheldWriteFailed);
    // Never written into a file of another schema: what it took would not
    // read back.
    // (A file that cannot even be looked at now is a failed write.)
    if (int schema = CheckedSchema())
        return m_writeResult = schema == kHandheldForeignSchema ? schema : kHandheldWriteFailed;
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so no other writer can come between the
    // clearing and the commit.
    if (m_db->Exec("BEGIN IMMEDIATE;") != SQLITE_OK) return m_writeResult = kHandheldWriteFailed;
    m_writing = true;
    m_writeResult = kHandheldOk;
    // The counters start afresh, so CommitWriteBack compares only this write-back's rows.
    m_writtenRecordIds.clear();
    m_writtenRows.clear();
    for (const char* sql : kClearStatements)
        if (m_db->Exec(sql) != SQLITE_OK) return FailWriteBack(kHandheldWriteFailed);
    return kHandheldOk;
}

// Any result other than kHandheldOk rolls back and returns that result. The do/while(0) makes the
// macro a single statement, which it must be where it is the body of an unbraced for or if below.
#define HH_WRITE(expr)                                                                                                 \
    do {                                                                                                               \
        int hhResult_ = (expr);                                                                                        \
        if (hhResult_ != kHandheldOk) return FailWriteBack(hhResult_);                                                 \
    } while (0)

int CHandheldDatabase::WriteCategories(const CCategoryList& categories)
{
    // After a failure this returns the remembered result; when no write-back was ever begun, it
    // returns kHandheldWriteFailed.
    if (!m_writing) return m_writeResult != kHandheldOk ? m_writeResult : kHandheldWriteFailed;
    CHandheldStatement insert(m_db.get());
    HH_WRITE(insert.Prepare("INSERT INTO CATAGORIESTABLE VALUES(?, ?);"));
    std::set<uint64_t> written;
    for (POSITION pos = categories.GetHeadPosition(); pos;) {
        const CBaseItem* category = static_cast<const CBaseItem*>(categories.GetNext(pos));
        // Items of another kind and soft-deleted items are not written.
        if (category->GetItemKind() != kItemKindCategory || category->IsDeleted()) continue;
        uint8_t key[kUniqueKeySize];
        // The row may get a new key when the item's key is null or repeated; only the row's key
        // changes, not the item.
        RowKey(category->GetKey(), written, key);
        HH_WRITE(insert.BindUid(1, key));
        HH_WRITE(insert.BindField(2, m_cipher, category->GetName(), true));
        HH_WRITE(insert.Execute());
        // The count is kept by table name for CommitWriteBack to compare against the file.
        ++m_writtenRows["CATAGORIESTABLE"];
    }
    return kHandheldOk;
}

int CHandheldDatabase::WriteTypes(const CTypesList& types)
{
    if (!m_writing) return m_writeResult != kHandheldOk ? m_writeResult : kHandheldWriteFailed;
    CHandheldStatement insert(m_db.get());
    HH_WRITE(insert.Prepare("INSERT INTO TYPESTABLE VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"));
    std::set<uint64_t> written;
    for (POSITION pos = types.GetHeadPosition(); pos;) {
        const CBaseItem* type = static_cast<const CBaseItem*>(types.GetNext(pos));
        if (type->GetItemKind() != kItemKindType || type->IsDeleted()) continue;
        uint8_t key[kUniqueKeySize];
        RowKey(type->GetKey(), written, key);
        HH_WRITE(insert.BindUid(1, key));
        HH_WRITE(insert.BindField(2, m_cipher, type->GetName(), true));
        HH_WRITE(insert.BindInt64(3, type->GetIcon()));
        HH_WRITE(insert.BindInt64(4, type->GetHiddenMask()));
        for (int i = 0; i < kItemFieldCount; ++i)
            HH_WRITE(insert.BindField(5 + i, m_cipher, type->GetFieldName(i), false));
        HH_WRITE(insert.Execute());
        ++m_writtenRows["TYPESTABLE"];
    }
    return kHandheldOk;
}

int CHandheldDatabase::WriteRecords(const CRecordList& records, const CTypesList& types,
                                    const CCategoryList& categories, const CiPhoneRecordTable& table)
{
    if (!m_writing) return m_writeResult != kHandheldOk ? m_writeResult : kHandheldWriteFailed;
    CHandheldStatement insert(m_db.get());
    HH_WRITE(insert.Prepare("INSERT INTO RECORDSTABLE VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?);"));
    CHandheldStatement insertCustom(m_db.get());
    HH_WRITE(insertCustom.Prepare("INSERT INTO CUSTOMTYPESTABLE VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"));
    CString defaultLabels[kItemFieldCount];
    for (int i = 0; i < kItemFieldCount; ++i) defaultLabels[i] = DefaultFieldLabel(i);

    std::set<uint64_t> writtenUids, writtenCustomKeys;
    std::unordered_set<int32_t> writtenIds;
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const CBaseItem* item = static_cast<const CBaseItem*>(records.GetNext(pos));
        if (item->GetItemKind() != kItemKindRecord || item->IsDeleted()) continue;
        const CRecord& record = *static_cast<const CRecord*>(item);
        // When the type key is in no type of the list, type is null: HasCustomFields then compares
        // with the default labels, and any custom row is named "Unfiled".
        const CTypeItem* type = static_cast<const CTypeItem*>(types.FindByUid(record.GetTypeKey()));
        // The entry comes from the reading pass and is null for a record the handheld did not
        // send.
        std::shared_ptr<CiPhoneRecord> entry = table.Find(record.GetId());

        uint8_t uid[kUniqueKeySize];
        RowKey(record.GetUid(), writtenUids, uid);
        // DUID is unique on the handheld: a repeated id is written under a
        // free one rather than losing the row.
        int32_t id = record.GetId();
        while (!writtenIds.insert(id).second) id = records.NewFreeId();

        bool custom = HasCustomFields(record, type, entry.get(), defaultLabels);
        uint8_t customKey[kUniqueKeySize];
        if (custom) {
            static const uint8_t kNone[kUniqueKeySize] = {};
            // Starting from the null key forces RowKey to draw a fresh key for each custom row.
            RowKey(kNone, writtenCustomKeys, customKey);
            HH_WRITE(insertCustom.BindUid(1, customKey));
            HH_WRITE(insertCustom.BindField(2, m_cipher, type ? type->GetName() : CString("Unfiled"), true));
            HH_WRITE(insertCustom.BindInt64(3, record.GetIcon()));
            HH_WRITE(insertCustom.BindInt64(4, record.GetHiddenMask()));
            for (int i = 0; i < kItemFieldCount; ++i)
                HH_WRITE(insertCustom.BindField(5 + i, m_cipher, record.GetFieldLabel(i, type, false), false));
            HH_WRITE(insertCustom.Execute());
            ++m_writtenRows["CUSTOMTYPESTABLE"];
        }

        HH_WRITE(insert.BindUid(1, uid));
        HH_WRITE(insert.BindInt64(2, static_cast<uint32_t>(id)));
        // Column 3 is always written as 0.
        HH_WRITE(insert.BindInt64(3, 0));
        HH_WRITE(insert.BindUid(4, record.GetCategoryKey()));
        // The category and type keys are written as the record holds them, whether or not the
        // lists have a matching item.
        HH_WRITE(insert.BindUid(5, record.GetTypeKey()));
        for (int i = 0; i < kItemFieldCount - 1; ++i)
            HH_WRITE(insert.BindField(6 + i, m_cipher, record.GetFieldDisplayText(i, false), false));
        // The last field is converted back to the handheld's date text, the reverse of
        // ReadRecords' HandheldDateToDesktop.
        HH_WRITE(insert.BindField(15, m_cipher, DesktopDateToHandheld(record.GetField(kItemFieldCount - 1)), false));
        HH_WRITE(insert.BindField(16, m_cipher, record.GetNotes(), true));
        if (custom) {
            HH_WRITE(insert.BindInt64(17, 1));
            HH_WRITE(insert.BindUid(18, customKey));
        }
        // The flags and kept columns are bound only when the reading pass left an entry for this
        // id.
        if (entry) HH_WRITE(insert.BindInt64(19, entry->flags));
        HH_WRITE(insert.BindField(20, m_cipher, record.GetAttachmentName(), true));
        HH_WRITE(insert.BindField(21, m_cipher, record.GetAttachmentKey(), true));
        if (entry) HH_WRITE(insert.BindInt64(22, entry->kept));
        HH_WRITE(insert.Execute());
        ++m_writtenRows["RECORDSTABLE"];
        m_writtenRecordIds.push_back(record.GetId());
    }
    return kHandheldOk;
}

int CHandheldDatabase::WriteDeletedRecordIds(const std::vector<CString>& ids)
{
    if (!m_writing) return m_writeResult != kHandheldOk ? m_writeResult : kHandheldWriteFailed;
    CHandheldStatement insert(m_db.get());
    HH_WRITE(insert.Prepare("INSERT INTO DELETEDRECORDSTABLE VALUES (?, ?);"));
    std::set<int64_t> written;
    for (const CString& text : ids) {
        // strtoll reads the leading digits in base 10, so text with no number gives 0. Repeated
        // ids are then skipped.
        const int64_t id = std::strtoll(text, nullptr, 10);
        // One row says it for an id.
        if (!written.insert(id).second) continue;
        uint8_t key[kUniqueKeySize];
        // The row's key is derived from the id, so a later ApplyDeletedRecords recognizes this row
        // as the desktop's own and deletes nothing for it.
        DesktopDeletedRowKey(id, key);
        HH_WRITE(insert.BindUid(1, key));
        HH_WRITE(insert.BindInt64(2, id));
        HH_WRITE(insert.Execute());
        ++m_writtenRows["DELETEDRECORDSTABLE"];
    }
    return kHandheldOk;
}

int CHandheldDatabase::CommitWriteBack(CiPhoneRecordTable& table)
{
    if (!m_writing) return m_writeResult != kHandheldOk ? m_writeResult : kHandheldWriteFailed;
    // What the file holds now is what goes to the handheld: every row
    // written must be there, none replaced by a later one or left out.
    static const char* const kTables[] = {"CATAGORIESTABLE", "TYPESTABLE", "CUSTOMTYPESTABLE", "RECORDSTABLE",
                                          "DELETEDRECORDSTABLE"};
    for (const char* name : kTables) {
        CHandheldStatement count(m_db.get());
        // Table names come only from the fixed list above, never from the file.
        HH_WRITE(count.Prepare((std::string("SELECT COUNT(*) FROM ") + name + ";").c_str()));
        int64_t rows = -1;
        // operator[] gives 0 for a table no Write touched, so that table must be empty. For
        // example, with no custom records, CUSTOMTYPESTABLE must count 0 rows.
        if (count.NextRow(1) != 1 || count.Integer(0, rows) != kHandheldOk || rows != m_writtenRows[name])
            return FailWriteBack(kHandheldWriteFailed);
    }
    if (m_db->Exec("COMMIT;") != SQLITE_OK) return FailWriteBack(kHandheldWriteFailed);
    m_writing = false;
    // Entries are removed only after the commit succeeds; any earlier failure leaves the table
    // unchanged.
    for (int32_t id : m_writtenRecordIds) table.RemoveById(id);
    m_writtenRecordIds.clear();
    return kHandheldOk;
}
