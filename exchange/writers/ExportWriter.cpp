// Writing records out as exchange text.
#include "exchange/writers/ExportWriter.h"

#include <cctype>
#include <cstring>
#include <set>

#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/store/DatabaseObj.h"
#include "core/store/ReplacingFile.h"
#include "framework/CException.h"
#include "exchange/ExchangeIds.h"
#include "exchange/writers/ZkvWriters.h"

namespace {

// The export goes to its file in pieces of about this size, so that a large
// export never holds its whole text in memory.
const size_t kPieceBytes = 1 << 20;

// Resolves a type key to its type only while that type exists and is not deleted. A null key, or a
// missing or deleted type, gives null, which callers write as the unfiled type.
const CTypeItem* LiveType(const CDatabaseObj& db, const uint8_t* key)
{
    if (IsNullUniqueKey(key)) return nullptr;
    const CBaseItem* item = db.GetTypes().FindByKey(key);
    return item && !item->IsDeleted() ? static_cast<const CTypeItem*>(item) : nullptr;
}

// A stored file's name as the file system compares it.
std::string KeyOf(std::string name)
{
    // Each byte goes through unsigned char because tolower on a negative char value is undefined.
    // "Scan.PDF" and "scan.pdf" give the same key, so the copied set in WriteExportIn matches a
    // record's stored name whatever its case.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// A null key, or a missing or deleted category, names the record kUnfiledName, the same fallback
// LiveType gives to types.
CString CategoryName(const CDatabaseObj& db, const uint8_t* key)
{
    const CBaseItem* item = IsNullUniqueKey(key) ? nullptr : db.GetCategories().FindByKey(key);
    return item && !item->IsDeleted() ? item->GetName() : CString(kUnfiledName);
}

}  // namespace

// Export text never gets a cipher, whatever the caller passes, so its values stay plain. The
// tracked type key starts at KEY_ALL, so the first record's type line is written unless its key is
// KEY_ALL itself.
CExportWriter::CExportWriter(const CDatabaseObj& db, int format, const BlowfishContext* cipher)
    : m_db(db), m_format(format), m_cipher(format == kFormatExportText ? nullptr : cipher)
{
    ResetTypeTracking();
}

// Called before writing a separate text with the same writer, so that text's first record repeats
// its type line.
void CExportWriter::ResetTypeTracking() { std::memcpy(m_lastTypeKey, KEY_ALL, kUniqueKeySize); }

void CExportWriter::WriteHeader(std::string& out) const { WriteZkvHeader(m_format, out, m_cipher); }

void CExportWriter::WriteTypeLineFor(std::string& out, const uint8_t typeKey[kUniqueKeySize])
{
    // Type lines appear only in ZkvFile formats, and only when the key differs from the last one
    // written. Records of types A, A, B get two type lines; records of types A, B, A get three.
    if (!IsZkvFormat(m_format) || IsSameUniqueKey(typeKey, m_lastTypeKey)) return;
    CStringArray values;
    if (const CTypeItem* type = LiveType(m_db, typeKey)) {
        values.Add(type->GetName());
        // The type's name comes first, then one label per field, followed by the type's hidden
        // mask and icon.
        for (int i = 0; i < kItemFieldCount; ++i) values.Add(type->GetFieldName(i));
        WriteTypeLine(out, m_format, m_cipher, values, type->GetHiddenMask(), type->GetIcon());
    } else {
        // With no live type, the line holds just the unfiled name, with mask 0 and the unfiled
        // icon.
        values.Add(kUnfiledName);
        WriteTypeLine(out, m_format, m_cipher, values, 0, kUnfiledTypeIcon);
    }
    // The key is remembered even after an unfiled line, so consecutive records sharing one dead
    // key share one type line.
    std::memcpy(m_lastTypeKey, typeKey, kUniqueKeySize);
}

void CExportWriter::WriteRecordText(std::string& out, const CRecord& record, bool withAttachments,
                                    bool noAttachmentValues, CStringArray* attachmentFiles)
{
    const CTypeItem* type = LiveType(m_db, record.GetTypeKey());
    CStringArray values;
    // Only export text leads with the type name, since it has no type lines of its own. Every
    // format then takes the fields in order and the notes last.
    if (m_format == kFormatExportText) values.Add(type ? type->GetName() : CString(kUnfiledName));
    for (int i = 0; i < kItemFieldCount; ++i) values.Add(record.GetField(i));
    values.Add(record.GetNotes());
    CStringArray labels;
    // The type may be null here, and the labels are taken from the record against it.
    record.GetFieldLabels(type, labels);
    CStringArray attachment;
    // Attachment values exist only in format 5. Clipboard text (noAttachmentValues) leaves the
    // list empty.
    if (m_format == kFormatZkv4 && !noAttachmentValues) {
        if (withAttachments) {
            CString stored = record.GetAttachmentFileName();
            attachment.Add(record.GetAttachmentName());
            attachment.Add(record.GetAttachmentKey());
            // The third value is the stored name without its extension: for a stored "a1b2.pdf" it
            // is "a1b2". The full stored name goes to attachmentFiles, which drives the later
            // copy.
            CString base = stored;
            StripExtension(base);
            attachment.Add(base);
            if (attachmentFiles) attachmentFiles->Add(stored);
        } else {
            // Without attachments, three empty values keep the record line's layout the same as
            // with them.
            for (int i = 0; i < 3; ++i) attachment.Add(CString());
        }
    }
    WriteRecordLine(out, m_format, m_cipher, values, record.GetHiddenMask(), labels,
                    CategoryName(m_db, record.GetCategoryKey()), attachment, record.GetIcon());
}

void CExportWriter::WriteRecords(std::string& out, const std::vector<const CRecord*>& records, bool withAttachments,
                                 CStringArray* attachmentFiles)
{
    for (const CRecord* record : records) {
        // Null entries are passed over, and type tracking carries across calls.
        if (!record) continue;
        WriteTypeLineFor(out, record->GetTypeKey());
        WriteRecordText(out, *record, withAttachments, false, attachmentFiles);
    }
}

std::vector<const CRecord*> CollectAllRecords(const CDatabaseObj& db)
{
    std::vector<const CRecord*> records;
    const CRecordList& list = db.GetRecords();
    // The reservation counts deleted records too, so it can be larger than the result.
    records.reserve(static_cast<size_t>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CRecord* record = static_cast<const CRecord*>(list.GetNext(pos));
        if (!record->IsDeleted()) records.push_back(record);
    }
    return records;
}

size_t EstimateExportSize(const CDatabaseObj& db, const BlowfishContext* cipher)
{
    // 512 is a start for the header. Each record, deleted ones included, adds 310 plus 5 over the
    // length of each field and of the notes. A record whose field and note texts come to 100
    // characters across 4 values adds 310 + 100 + 20 = 430 plain, or (430 + 84) × 2 = 1028 with a
    // cipher.
    size_t size = 512;
    const CRecordList& list = db.GetRecords();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CRecord* record = static_cast<const CRecord*>(list.GetNext(pos));
        size_t sum = 310;
        for (int i = 0; i < kItemFieldCount; ++i) sum += static_cast<size_t>(record->GetField(i).GetLength()) + 5;
        sum += static_cast<size_t>(record->GetNotes().GetLength()) + 5;
        size += cipher ? (sum + 84) * 2 : sum;
    }
    return size;
}

namespace {

// The file of an export: the path, or for format 5 the file of the folder's
// own name inside the folder (created when missing). 0, or the system's
// error when the folder cannot be made.
int ExportFilePath(int format, const CString& path, CString& file)
{
    file = path;
    // Only format 5 turns the path into a folder. A path "D:\out\A.zkv" becomes the file
    // "D:\out\A.zkv\A.zkv", and the folder is created first when missing.
    if (format != kFormatZkv4) return 0;
    if (!PathExists(path)) {
        if (const int error = CreateFolderPath(path)) return error;
    }
    file = JoinPath(path, GetFileNameOfPath(path));
    return 0;
}

// Where the text of an export goes, a piece at a time.
class CExportSink {
public:
    virtual ~CExportSink() = default;
    // Appends the text and empties it.
    virtual void Write(std::string& text) = 0;
    // 0, or IDS_EXPORT_WRITE_ERROR with nothing of it left.
    virtual unsigned Commit() = 0;
    // The system's error of the failure (-1: it gave none).
    virtual int Error() const = 0;
};

// Writes pieces of text to a new version of the file beside the old one;
// the old file is replaced only when all of it was written.
class CExportFile : public CExportSink {
public:
    explicit CExportFile(const CString& file) : m_out(file) {}
    // 0 or the system's error.
    int Open() { return m_error = m_out.Open(); }
    // After a failure, later pieces are dropped, yet each is still cleared, so the caller's buffer
    // never keeps growing. A CFileException gives its system error, and any other CException gives
    // -1.
    void Write(std::string& text) override
    {
        if (!m_failed && !text.empty()) {
            try {
                m_out.GetFile().Write(text.data(), static_cast<UINT>(text.size()));
            } catch (const CFileException& e) {
                Fail(e.m_lOsError);
            } catch (const CException&) {
                Fail(-1);
            }
        }
        text.clear();
    }
    unsigned Commit() override
    {
        // A failed write discards the new version, so an existing file stays as it was. Otherwise
        // Commit puts the new one in place, and its error becomes Error().
        if (m_failed) {
            m_out.Discard();
            return IDS_EXPORT_WRITE_ERROR;
        }
        m_error = m_out.Commit();
        return m_error == 0 ? 0 : IDS_EXPORT_WRITE_ERROR;
    }
    int Error() const override { return m_error; }

private:
    void Fail(long error)
    {
        m_failed = true;
        // A zero or negative system error becomes -1, so Error() is nonzero whenever a write
        // failed.
        m_error = error > 0 ? static_cast<int>(error) : -1;
    }

    CReplacingFile m_out;
    bool m_failed = false;
    int m_error = 0;
};

// Writes pieces of text to a file made new in a held folder, through its
// own handle; a file not written whole is removed.
class CHeldExportFile : public CExportSink {
public:
    // Only a reference is held, so the HeldEntry must outlive this sink.
    explicit CHeldExportFile(zvos::HeldEntry& file) : m_file(file) {}
    void Write(std::string& text) override
    {
        // The first nonzero error stops all later writes.
        if (!m_error && !text.empty()) m_error = m_file.Write(text.data(), text.size());
        text.clear();
    }
    unsigned Commit() override
    {
        // A partly written file is deleted rather than left behind. On success the entry is
        // closed.
        if (m_error) {
            m_file.Delete();
            return IDS_EXPORT_WRITE_ERROR;
        }
        m_file.Close();
        return 0;
    }
    int Error() const override { return m_error; }

private:
    zvos::HeldEntry& m_file;
    int m_error = 0;
};

// The records' text into the sink as it is made; the stored names of the
// attachment files it names go to attachmentFiles.
unsigned WriteRecordsTo(CExportSink& out, const CDatabaseObj& db, int format,
                        const std::vector<const CRecord*>& records, bool withAttachments, const BlowfishContext* cipher,
                        CStringArray& attachmentFiles)
{
    CExportWriter writer(db, format, cipher);
    std::string text;
    // A piece is flushed only after the record that reaches kPieceBytes. So the buffer holds less
    // than one piece plus one type line and one record line, and the extra quarter covers the
    // usual overshoot.
    text.reserve(kPieceBytes + kPieceBytes / 4);
    writer.WriteHeader(text);
    for (const CRecord* record : records) {
        if (!record) continue;
        writer.WriteTypeLineFor(text, record->GetTypeKey());
        writer.WriteRecordText(text, *record, withAttachments, false, &attachmentFiles);
        if (text.size() >= kPieceBytes) out.Write(text);
    }
    // The remainder is flushed (an empty one writes nothing), and Commit then decides the result
    // for the whole export.
    out.Write(text);
    return out.Commit();
}

// The records that name an attachment whose stored file isNotIn says is not
// in the folder's "Files".
template <typename IsNotIn>
std::vector<const CRecord*> AttachmentsNot(const std::vector<const CRecord*>& records, IsNotIn isNotIn)
{
    std::vector<const CRecord*> missing;
    for (const CRecord* record : records) {
        // A record counts only when both its attachment name and key are non-empty.
        if (!record || record->GetAttachmentName().IsEmpty() || record->GetAttachmentKey().IsEmpty()) continue;
        if (isNotIn(record->GetAttachmentFileName())) missing.push_back(record);
    }
    return missing;
}

}  // namespace

unsigned SaveExportText(int format, const std::string& text, const CString& path)
{
    CString file;
    if (ExportFilePath(format, path, file) != 0) return IDS_EXPORT_CREATE_ERROR;
    CExportFile out(file);
    if (out.Open() != 0) return IDS_EXPORT_CREATE_ERROR;
    // substr copies each piece because Write clears its argument. The last piece may be shorter.
    // Empty text writes nothing but still commits an empty file.
    for (size_t at = 0; at < text.size(); at += kPieceBytes) {
        std::string piece = text.substr(at, kPieceBytes);
        out.Write(piece);
    }
    return out.Commit();
}

int CopyExportAttachments(int format, const CStringArray& files, const CString& path, const CString& attachmentsFolder)
{
    // Other formats have no "Files" and copy nothing. A "Files" that cannot be made also returns
    // 0.
    if (format != kFormatZkv4) return 0;
    const CString target = JoinPath(path, "Files");
    if (!PathExists(target) && CreateFolderPath(target) != 0) return 0;
    int copied = 0;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        const CString source = JoinPath(attachmentsFolder, files[i]);
        // Missing sources are skipped, and existing copies are overwritten. Only successful copies
        // are counted.
        if (FileExists(source) && zvos::CopyFileOverwrite(source.Std(), JoinPath(target, files[i]).Std())) ++copied;
    }
    return copied;
}

std::vector<const CRecord*> AttachmentsNotInFolder(const std::vector<const CRecord*>& records, const CString& path)
{
    const CString files = JoinPath(path, "Files");
    // Checking uses the folder as it is on disk afterwards. So a record is listed both when its
    // source was missing and when its copy failed.
    return AttachmentsNot(records, [&](const CString& stored) { return !FileExists(JoinPath(files, stored)); });
}

unsigned WriteExportFile(const CDatabaseObj& db, int format, const std::vector<const CRecord*>& records,
                         bool withAttachments, const CString& path, const BlowfishContext* cipher,
                         const CString& attachmentsFolder, ExportShortfall* shortfall)
{
    // With no shortfall passed, results go to a local, so later steps need no null checks.
    ExportShortfall ignored;
    ExportShortfall& told = shortfall ? *shortfall : ignored;
    CString file;
    told.systemError = ExportFilePath(format, path, file);
    if (told.systemError != 0) return IDS_EXPORT_CREATE_ERROR;
    CExportFile out(file);
    told.systemError = out.Open();
    if (told.systemError != 0) return IDS_EXPORT_CREATE_ERROR;
    CStringArray attachmentFiles;
    const unsigned result = WriteRecordsTo(out, db, format, records, withAttachments, cipher, attachmentFiles);
    // After a successful commit this is 0, and after a failure it is the failure's code.
    told.systemError = out.Error();
    // Attachments are copied even when writing the text failed. The left-out list is built only
    // for a successful format 5 export.
    if (withAttachments) CopyExportAttachments(format, attachmentFiles, path, attachmentsFolder);
    if (result == 0 && withAttachments && format == kFormatZkv4)
        told.attachmentsLeftOut = AttachmentsNotInFolder(records, path);
    return result;
}

unsigned WriteExportIn(const CDatabaseObj& db, int format, const std::vector<const CRecord*>& records,
                       bool withAttachments, const zvos::HeldFolder& folder, const CString& name,
                       const BlowfishContext* cipher, const CString& attachmentsFolder, ExportShortfall* shortfall)
{
    ExportShortfall ignored;
    ExportShortfall& told = shortfall ? *shortfall : ignored;
    // Format 5: the exchange folder, made new in the folder and held in
    // turn; its file bears its name.
    zvos::HeldFolder exchange;
    const zvos::HeldFolder* into = &folder;
    if (format == kFormatZkv4) {
        // Format 5 makes the exchange folder first, and any error from MakeFolder stops the export
        // before a file is made.
        told.systemError = folder.MakeFolder(name.Std());
        if (told.systemError != 0) return IDS_EXPORT_CREATE_ERROR;
        exchange = zvos::HeldFolder(folder, name.Std());
        if (!exchange.IsOpen()) {
            // A failure without a code is reported as -1, as everywhere in ExportShortfall.
            told.systemError = exchange.Error() ? exchange.Error() : -1;
            return IDS_EXPORT_CREATE_ERROR;
        }
        into = &exchange;
    }
    zvos::HeldEntry file = into->CreateNew(name.Std());
    if (!file.IsOpen()) {
        told.systemError = file.Error() ? file.Error() : -1;
        return IDS_EXPORT_CREATE_ERROR;
    }
    CHeldExportFile out(file);
    CStringArray attachmentFiles;
    const unsigned result = WriteRecordsTo(out, db, format, records, withAttachments, cipher, attachmentFiles);
    told.systemError = out.Error();
    // The copy step runs only for a successful format 5 export with attachments.
    if (result != 0 || !withAttachments || format != kFormatZkv4) return result;
    // Each stored file read only as the attachments folder's own, and
    // copied into a file made new in the held "Files".
    std::set<std::string> copied;
    const int made = exchange.MakeFolder("Files");
    const zvos::HeldFolder files(exchange, "Files");
    // An existing "Files" is accepted, but it must then open as a held folder.
    if ((made == 0 || zvos::IsExistsError(made)) && files.IsOpen()) {
        const zvos::HeldFolder sources(attachmentsFolder.Std());
        for (INT_PTR i = 0; i < attachmentFiles.GetSize(); ++i) {
            const std::string stored = attachmentFiles[i].Std();
            const zvos::HeldEntry source = sources.Open(stored, zvos::EntryUse::kRead);
            // Sources that are missing or are folders are skipped, and such records end up left
            // out.
            if (!source.IsOpen() || source.IsFolder()) continue;
            // CreateNew fails when a file of that name is already there. If two records name the
            // same stored file, the second copy is skipped, but that name is already in copied, so
            // neither record is listed.
            zvos::HeldEntry copy = files.CreateNew(stored);
            if (!copy.IsOpen()) continue;
            if (source.CopyInto(copy) != 0) {
                // A copy that failed midway is deleted, so no partial attachment remains.
                copy.Delete();
                continue;
            }
            copied.insert(KeyOf(stored));
        }
    }
    told.attachmentsLeftOut =
        AttachmentsNot(records, [&](const CString& stored) { return copied.count(KeyOf(stored.Std())) == 0; });
    return result;
}
