// Reading a file to import and adding what it holds to the database.
#include "exchange/import/ExchangeImport.h"

#include <algorithm>

#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/os/ChangeNotify.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/store/DatabaseObj.h"
#include "core/values/TextSearch.h"
#include "exchange/ExchangeIds.h"
#include "exchange/readers/FormatDetect.h"
#include "exchange/readers/TextEncoding.h"
#include "exchange/readers/ZkvReaders.h"

namespace {

bool HasReader(int format)
{
    return format == kFormatExportText || IsZkvFormat(format) || format == kFormatDetect ||
           (format >= kFormatCryptInfo && format <= kFormatOnePassword);
}

// The first column title of the program's own comma-separated export and
// of the usual spreadsheets: the record's type.
const char kTypeTitle[] = "Type";

// A first row whose first cell is the word "Type" holds column titles,
// unless the database has a type of that name (whose records it may be).
// Other words in the first cell are a real first record's type, which may
// well be "Notes" or "Title".
bool IsTitleRow(const ExchangeRecord& r, CDatabaseObj& db)
{
    CString first = r.values[0];
    first.Trim();
    return first.CompareNoCase(kTypeTitle) == 0 && !db.GetTypes().FindByName(first);
}

// A stored attachment name names one file of the "Files" folder, nothing
// else: no folders, drives or parent references.
bool IsPlainFileName(const CString& name)
{
    if (name.IsEmpty() || name == "." || name == "..") return false;
    return name.FindOneOf("\\/:*?\"<>|") < 0;
}

// Where the text between from and to starts after blanks and line breaks;
// to when there is none.
size_t TextStart(const std::string& text, size_t from, size_t to)
{
    while (from < to && IsTextWhiteSpace(text[from])) ++from;
    return from;
}

// Counts lines as the cursor moves forward through the text: a line ends
// at LF, at CR LF and at a lone CR.
class CLineCounter {
public:
    explicit CLineCounter(const std::string& text) : m_text(text) {}
    // The line number (from 1) of the character at pos; pos never goes back.
    int LineAt(size_t pos)
    {
        for (; m_pos < pos && m_pos < m_text.size(); ++m_pos) {
            const char c = m_text[m_pos];
            if (c == '\n' || (c == '\r' && (m_pos + 1 >= m_text.size() || m_text[m_pos + 1] != '\n'))) ++m_line;
        }
        return m_line;
    }

private:
    const std::string& m_text;
    size_t m_pos = 0;
    int m_line = 1;
};

void NoteLine(std::vector<int>& lines, int line)
{
    if (lines.size() < ImportResult::kReportedLines) lines.push_back(line);
}

// "2, 5, 9", and " and 3 more" when more lines were left out than are
// listed.
CString LineList(const std::vector<int>& lines, int count)
{
    CString list, number;
    for (size_t i = 0; i < lines.size(); ++i) {
        number.Format(i == 0 ? "%d" : ", %d", lines[i]);
        list += number;
    }
    const int more = count - static_cast<int>(lines.size());
    if (more > 0) {
        number.Format(" and %d more", more);
        list += number;
    }
    return list;
}

class CImportRun {
public:
    CImportRun(CDatabaseObj& db, int format, const BlowfishContext* cipher, const CString& sourcePath,
               const CString& attachmentsFolder, CNotifyProviderList* notices, ImportResult& result)
        : m_db(db), m_format(format), m_cipher(cipher), m_sourcePath(sourcePath),
          m_attachmentsFolder(attachmentsFolder), m_notices(notices), m_result(result)
    {}

    void Run(const std::string& text)
    {
        CDatabaseIdIndexScope ids(m_db);
        CDatabaseNameIndexScope names(m_db);
        CTextCursor cursor(text.data(), text.size());
        // Only the program's own comma-separated text may open with a title
        // row; the other programs' readers know their own first lines.
        const bool commaText = m_format == kFormatExportText || m_format == kFormatDetect;
        bool first = commaText && ExchangeHeaderEnd(m_format, text.data(), text.size()) == 0;
        const INT_PTR typesBefore = m_db.GetTypes().GetCount();
        const INT_PTR categoriesBefore = m_db.GetCategories().GetCount();
        CLineCounter lines(text);
        ExchangeRecord record;
        while (!cursor.AtEnd()) {
            const size_t before = cursor.pos;
            record.Clear();
            if (!ParseImportLine(m_format, cursor, m_cipher, record)) break;
            if (cursor.pos == before) break;  // never loop in place
            // The line's own text starts after the file's header lines (only
            // ever its first) and the blank lines the reader passed.
            const size_t headerEnd = before == 0 ? ExchangeHeaderEnd(m_format, text.data(), text.size()) : before;
            const size_t start = TextStart(text, headerEnd, cursor.pos);
            if (record.malformed) {
                ++m_result.malformedLines;
                NoteLine(m_result.malformedAt, lines.LineAt(start));
                NoteTakenLines(text, start, cursor.pos, lines);
                continue;
            }
            // A header alone, or lines of blanks (which a comma-separated
            // reader reads as one empty value), are not skipped lines.
            const bool blank = start >= cursor.pos;
            if (record.values.GetSize() == 0 || blank) {
                if (!blank) {
                    ++m_result.skippedLines;
                    NoteLine(m_result.skippedAt, lines.LineAt(start));
                }
                continue;
            }
            if (first) {
                first = false;
                if (IsTitleRow(record, m_db)) {
                    m_result.titleRowSkipped = true;
                    m_result.titleRowLine = lines.LineAt(start);
                    continue;
                }
            }
            if (record.isType && IsZkvFormat(m_format))
                AddTypeLine(record);
            else if (!AddRecordLine(record)) {
                ++m_result.skippedLines;
                NoteLine(m_result.skippedAt, lines.LineAt(start));
            }
        }
        m_result.types += static_cast<int>(m_db.GetTypes().GetCount() - typesBefore);
        m_result.categories += static_cast<int>(m_db.GetCategories().GetCount() - categoriesBefore);
    }

private:
    // The lines after a damaged line's first that it took into its values
    // (a quote it opened closed on a later line, or never): nothing of them
    // is imported, so each one that holds anything is counted and named.
    void NoteTakenLines(const std::string& text, size_t start, size_t end, CLineCounter& lines)
    {
        size_t at = start;
        while (at < end && text[at] != '\r' && text[at] != '\n') ++at;
        int line = lines.LineAt(at);
        bool holds = false;
        for (; at < end; ++at) {
            const char c = text[at];
            if (c == '\n' || (c == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'))) {
                if (holds) NoteTaken(line);
                ++line;
                holds = false;
            } else if (!IsTextWhiteSpace(c)) {
                holds = true;
            }
        }
        if (holds) NoteTaken(line);
    }
    void NoteTaken(int line)
    {
        ++m_result.takenLines;
        NoteLine(m_result.takenAt, line);
    }

    void AddTypeLine(const ExchangeRecord& r)
    {
        m_typeName = r.values[0].Left(kImportTypeNameMax);
        const CBaseItem* type = ImportTypeLine(m_db, r, m_notices);
        NoteCut(r.values[0], type ? type->GetName() : m_typeName);
    }

    // A type name longer than the import keeps is named, once, with the name
    // its records were filed under.
    void NoteCut(const CString& name, const CString& filedUnder)
    {
        if (name.GetLength() > kImportTypeNameMax && !m_result.typesCut.Holds(name))
            m_result.typesCut.Add(name, filedUnder);
    }

    // False when the line was left out for want of values.
    bool AddRecordLine(ExchangeRecord& r)
    {
        CStringArray& values = r.values;
        if (IsZkvFormat(m_format)) {
            // A record belongs to the type line above it; before any (or
            // below one without a name) it has no type. Its values are never
            // taken for a type name.
            values.InsertAt(0, m_typeName.IsEmpty() ? CString(kUnfiledName) : m_typeName);
        } else if (values[0].GetLength() > kImportTypeNameMax) {
            const CString name = values[0];
            values[0] = name.Left(kImportTypeNameMax);
            const CBaseItem* type = m_db.GetTypes().FindByName(values[0]);
            if (values.GetSize() >= 2) NoteCut(name, type ? type->GetName() : values[0]);
        }
        if (values.GetSize() < 2) return false;
        WORD mask = r.mask, icon = r.icon;
        if (m_format != kFormatZkv2 && m_format != kFormatZkv3 && m_format != kFormatZkv4) {
            const CBaseItem* type = m_db.GetTypes().FindByName(values[0]);
            mask = type ? type->GetHiddenMask() : 0;
            if (m_format != kFormatZkv1 && icon == 0) icon = type ? type->GetIcon() : kUnfiledTypeIcon;
        }
        CRecord* record = m_db.ImportRecord(values, mask, r.labels, r.category, icon, m_notices);
        if (!record) return true;
        if (m_format == kFormatZkv4 && r.attachment.GetSize() == 3 && !m_sourcePath.IsEmpty())
            TakeAttachment(*record, r);
        ++m_result.records;
        m_result.imported.push_back(record);
        return true;
    }

    void TakeAttachment(CRecord& record, const ExchangeRecord& r)
    {
        const CString& name = r.attachment[0];
        const CString& key = r.attachment[1];
        const CString stored = r.attachment[2] + ".zfa";
        if (name.IsEmpty() || key.IsEmpty() || r.attachment[2].IsEmpty()) return;
        record.SetAttachmentName(name);
        record.SetAttachmentKey(key);
        if (m_attachmentsFolder.IsEmpty() || !IsPlainFileName(stored)) return;
        const CString files = JoinPath(GetDirectoryOfPath(m_sourcePath, false), "Files");
        if (!PathExists(files)) return;
        const CString source = JoinPath(files, stored);
        const CString target = JoinPath(m_attachmentsFolder, record.GetAttachmentFileName());
        if (zvos::CopyFileOverwrite(source.Std(), target.Std())) ++m_result.attachmentsCopied;
    }

    CDatabaseObj& m_db;
    const int m_format;
    const BlowfishContext* m_cipher;
    const CString m_sourcePath;
    const CString m_attachmentsFolder;
    CNotifyProviderList* m_notices;
    ImportResult& m_result;
    CString m_typeName;
};

}  // namespace

CBaseItem* ImportTypeLine(CDatabaseObj& db, const ExchangeRecord& r, CNotifyProviderList* notices)
{
    const CString name = r.values.GetSize() > 0 ? r.values[0].Left(kImportTypeNameMax) : CString();
    if (name.IsEmpty() || name.CompareNoCase(kUnfiledName) == 0) return nullptr;
    CTypesList& types = db.GetTypes();
    if (CBaseItem* found = types.FindByName(name)) return found;
    CBaseItem* item = types.NewItem();
    CTypeItem* type = dynamic_cast<CTypeItem*>(item);
    if (!type) {
        delete item;
        return nullptr;
    }
    type->SetName(name);
    GiveWebLoginsKey(types, *type);
    type->SetIcon(r.icon);
    type->SetHiddenMask(r.mask);
    for (int i = 0; i < kItemFieldCount; ++i) type->SetField(i, i + 1 < r.values.GetSize() ? r.values[i + 1] : "");
    type->SetModified(true);
    types.AddSorted(type);
    if (notices) notices->AddNotice(NOTIFY_ADDED, NOTIFY_ITEM_TYPE, type->GetId());
    return type;
}

ImportFileCheck PrepareImportText(std::string bytes, int format, const BlowfishKeyPtr& masterKey)
{
    ImportFileCheck check;
    check.text = std::move(bytes);
    const int detected = DetectImportFormat(check.text.data(), check.text.size());
    check.format = format == kFormatDetect ? detected : format;
    // A ZkvFile's header names its format whatever command chose the file:
    // read as comma-separated text it would give junk types and records.
    if (IsZkvFormat(detected) || detected == kFormatZkvLater) check.format = detected;
    if (detected == kFormatNotText) {
        check.format = kFormatNotText;
        check.messageId = IDS_IMPORT_NOT_TEXT;
        return check;
    }
    if (check.format == kFormatZkvLater) {
        check.messageId = IDS_IMPORT_LATER_ZKV;
        return check;
    }
    if (!HasReader(check.format)) {
        check.messageId = IDS_IMPORT_FORMAT_LATER;
        return check;
    }
    if (IsZkvFormat(check.format) && ZkvFileHasPassword(check.text.data(), check.text.size())) {
        if (masterKey && CheckZkvFilePassword(check.text.data(), check.text.size(), masterKey.get()) == 0)
            check.cipher = masterKey;
        else
            check.needsPassword = true;
    }
    return check;
}

ImportFileCheck PrepareImportFile(const CString& path, int format, const BlowfishKeyPtr& masterKey)
{
    std::string bytes;
    if (zvos::ReadWholeFile(path.Std(), bytes) != 0) {
        ImportFileCheck check;
        check.format = format;
        check.messageId = IDS_IMPORT_READ_ERROR;
        return check;
    }
    return PrepareImportText(std::move(bytes), format, masterKey);
}

BlowfishKeyPtr OpenWithFilePassword(const std::string& text, const CSecretString& password, unsigned& messageId)
{
    messageId = 0;
    BlowfishKeyPtr cipher = password.IsEmpty() ? nullptr : MakeBlowfishKey(password);
    if (CheckZkvFilePassword(text.data(), text.size(), cipher.get()) == 0 && cipher) return cipher;
    if (!cipher && !ZkvFileHasPassword(text.data(), text.size())) return nullptr;
    messageId = IDS_IMPORT_WRONG_PWD;
    return nullptr;
}

CString ImportResult::LeftOutText() const
{
    CString text, line;
    if (malformedLines > 0) {
        line.Format(kTextImportMalformedLines, malformedLines, (LPCSTR)LineList(malformedAt, malformedLines));
        text += line;
    }
    if (skippedLines > 0) {
        line.Format(kTextImportSkippedLines, skippedLines, (LPCSTR)LineList(skippedAt, skippedLines));
        text += (text.IsEmpty() ? "" : "\r\n") + line;
    }
    if (takenLines > 0) {
        line.Format(kTextImportTakenLines, takenLines, (LPCSTR)LineList(takenAt, takenLines));
        text += (text.IsEmpty() ? "" : "\r\n") + line;
    }
    if (titleRowSkipped) {
        line.Format(kTextImportTitleRow, titleRowLine);
        text += (text.IsEmpty() ? "" : "\r\n") + line;
    }
    if (replacedLines > 0) {
        line.Format(kTextImportReplacedChars, replacedLines, (LPCSTR)LineList(replacedAt, replacedLines));
        text += (text.IsEmpty() ? "" : "\r\n") + line;
    }
    return text;
}

CString ImportResult::CutText() const { return typesCut.Sentence(kTextImportTypesCut); }

CString ImportResult::NothingText() const
{
    if (records > 0 || !LeftOutText().IsEmpty()) return CString();
    if (!fromFile) return kTextImportClipboardNoRecords;
    return emptyText ? kTextImportFileEmpty : kTextImportFileNoRecords;
}

CString ImportResult::NoticeText() const
{
    CString text = LeftOutText();
    for (const CString& line : {CutText(), NothingText()})
        if (!line.IsEmpty()) text += (text.IsEmpty() ? "" : "\r\n") + line;
    if (readAsUtf8) text += (text.IsEmpty() ? "" : "\r\n") + CString(kTextImportReadAsUtf8);
    return text;
}

CString ImportResult::ReportText() const
{
    CString text;
    text.Format(kTextImportedItems, records);
    const CString notice = NoticeText();
    if (!notice.IsEmpty()) text += "\r\n" + notice;
    return text;
}

void ImportExchangeText(CDatabaseObj& db, int format, const std::string& text, const BlowfishContext* cipher,
                        const CString& sourcePath, const CString& attachmentsFolder, CNotifyProviderList* notices,
                        ImportResult& result)
{
    std::string converted;
    const ImportTextDecoding decoding = DecodeImportText(text, converted, ImportResult::kReportedLines);
    result.readAsUtf8 = result.readAsUtf8 || decoding.guessed;
    result.replacedLines += decoding.replacedLines;
    result.replacedAt.insert(result.replacedAt.end(), decoding.replacedAt.begin(), decoding.replacedAt.end());
    result.fromFile = !sourcePath.IsEmpty();
    result.emptyText = std::all_of(text.begin() + (std::ptrdiff_t)Utf8MarkLength(text.data(), text.size()), text.end(),
                                   [](char c) { return IsTextWhiteSpace(c); });
    CImportRun(db, format, cipher, sourcePath, attachmentsFolder, notices, result)
        .Run(decoding.utf8 ? converted : text);
}
