/*
 * Ties an XML document to one file on disk: it opens the file, recovers what it can, and writes
 * back only in ways that keep what the file held. OpenDocument reads the whole file and moves
 * aside a folder, or a file over m_maxFileBytes. It keeps a copy of damaged bytes through
 * SetAside, and records m_openError when the file exists but cannot be read; WriteFile then
 * returns that error instead of writing. For growing files, the split save records m_fileSize and
 * m_fileTail, which AppendRootChildren needs to add root children before the tail without
 * rewriting the file. BeginDocument, a whole save and a failed append each clear m_fileTail.
 * Failures are reported to CSetAsideFiles.
 */
#include "app/xml/XmlFileDocument.h"

#include <cstring>

#include "app/xml/SetAsideFiles.h"
#include "core/os/FileSystemOs.h"
#include "core/store/GrowingFile.h"
#include "core/store/KeptCopy.h"
#include "core/store/ReplacingFile.h"
#include "framework/CException.h"
#include "framework/CFile.h"

namespace {

const char kDeclarationData[] = "version='1.0' encoding='utf-16'";

// The whole file: 0, -1 when it is not there, the system's error (or -2)
// when it is there but cannot be read, or kErrorFileTooLarge over maxBytes.
int ReadWholeFile(const CString& path, std::string& bytes, uint64_t maxBytes)
{
    bytes.clear();
    // An empty path counts as a missing file, so the caller begins a new document.
    if (path.IsEmpty()) return -1;
    CFile file;
    CFileException error;
    if (!file.Open(zvos::NativePath(path.Std()).c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary,
                   &error)) {
        // A failure counts as a missing file when the cause says so or the path does not exist.
        // Otherwise the result is the system's code, or -2 when it gave none.
        if (error.m_cause == CFileException::fileNotFound || !zvos::AccessExists(path.Std())) return -1;
        return error.m_lOsError > 0 ? (int)error.m_lOsError : -2;
    }
    try {
        // The length is checked before anything is read, so an oversized file leaves bytes empty.
        if (file.GetLength() > maxBytes) return CXmlFileDocument::kErrorFileTooLarge;
        char buffer[65536];
        for (;;) {
            // Reads in chunks of 65536 bytes until Read returns 0.
            const UINT n = file.Read(buffer, sizeof buffer);
            if (n == 0) break;
            bytes.append(buffer, n);
        }
    } catch (const CFileException& e) {
        bytes.clear();
        return e.m_lOsError > 0 ? (int)e.m_lOsError : -2;
    }
    return 0;
}

// Only space, tab, CR and LF count as space.
bool IsAllSpace(const std::string& bytes) { return bytes.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Widens each byte to the UTF-16 unit of the same value; ASCII names come out as the same
// characters.
std::u16string XmlName(const char* name)
{
    std::u16string out;
    for (; name && *name; ++name) out += (char16_t)(unsigned char)*name;
    return out;
}

CString XmlText(const std::u16string& text) { return ZvAnsiFromUtf16(text); }

CXmlFileDocument::CXmlFileDocument(uint64_t maxFileBytes)
    : m_document(std::make_shared<CXmlDocument>()), m_maxFileBytes(maxFileBytes)
{}

// With m_document reset, OpenDocument, BeginDocument, the saves and MakeElement return early, so
// the object does no more work on the file.
void CXmlFileDocument::ReleaseDocument()
{
    m_root.reset();
    m_document.reset();
}

// Returns 1 when the document now holds a root read from the file, and 0 when the caller should
// begin a new one. Every per-file field is reset first, so nothing from an earlier path carries
// over.
int CXmlFileDocument::OpenDocument(const CString& path)
{
    m_path = path;
    m_openError = 0;
    m_fileTail.clear();
    m_keptPath.Empty();
    m_owedCopy.clear();
    m_copyOwed = false;
    if (!m_document) return 0;
    // A folder in the file's place, or a file too large to be read, is moved
    // aside whole for a new file.
    if (!path.IsEmpty() && zvos::IsFolder(path.Std())) return MoveAside(false);
    std::string bytes;
    const int read = ReadWholeFile(path, bytes, m_maxFileBytes);
    // Not there: a new file. There but not read: left as it is, and read
    // again before it is written.
    if (read == -1) return 0;
    if (read == kErrorFileTooLarge) return MoveAside(true);
    if (read != 0) {
        m_openError = read;
        return 0;
    }
    bool damaged = false;
    // m_entryDepth and m_growing are passed as the levels to keep and as whether to stop at the
    // root's end. A usable file has at least two top-level nodes, and the second is taken as the
    // root, matching BeginDocument's declaration followed by the root.
    const bool haveRoot = m_document->LoadWholeBeforeDamage(bytes, m_entryDepth, m_growing, damaged) &&
                          m_document->GetDocumentNode()->GetChildren().size() >= 2;
    if (!haveRoot) {
        m_document->GetDocumentNode()->RemoveAllChildren();
        // An empty file held nothing to lose.
        if (!IsAllSpace(bytes)) SetAside(bytes, false);
        return 0;
    }
    m_root = m_document->GetDocumentNode()->GetChildren()[1];
    // The damaged bytes are kept beside the file even though what was recovered is used, so a
    // later save cannot lose them.
    if (damaged) {
        SetAside(bytes, true);
        return 1;
    }
    std::string head, tail;
    // head and tail are what this document would write around its root now, and the file must
    // start with one and end with the other. For a root named log that is the last top-level node,
    // tail is the UTF-16LE of "</log>" followed by CR LF.
    if (m_growing && m_document->SaveBytesAround(*m_root, head, tail, true) &&
        bytes.size() >= head.size() + tail.size() && bytes.compare(0, head.size(), head) == 0 &&
        bytes.compare(bytes.size() - tail.size(), tail.size(), tail) == 0) {
        // Begun and ended as this document writes a file: its children's
        // bytes are taken as written by it too, and new ones go at the end.
        m_fileSize = bytes.size();
        m_fileTail = tail;
    }
    return 1;
}

// Always returns 0, so the caller begins a new document; when the move fails, m_openError keeps
// the file from being written over.
int CXmlFileDocument::MoveAside(bool full)
{
    CString kept;
    const int moved = MoveAsideBeside(m_path, full ? FullCopyStem() : SetAsideStem(), "", kept);
    if (moved != 0) {
        m_openError = moved;
        return 0;
    }
    CSetAsideFiles::GetInstance()->AddMovedAside(m_path, kept, full);
    return 0;
}

bool CXmlFileDocument::ReadAgain()
{
    // Only a file that existed but could not be read is tried again. The old tree is restored if
    // it still cannot be read. A file that now turns out missing, moved aside or set aside gets a
    // fresh document under the saved root name.
    if (m_openError == 0 || !m_document) return false;
    // The document as it stands stays until the file reads.
    std::shared_ptr<CXmlDocument> document = std::move(m_document);
    CXmlNodePtr root = std::move(m_root);
    m_document = std::make_shared<CXmlDocument>();
    const int read = OpenDocument(m_path);
    if (m_openError != 0) {
        m_document = std::move(document);
        m_root = std::move(root);
        return false;
    }
    if (!read) BeginDocument(m_rootName.c_str());
    return true;
}

int CXmlFileDocument::CarryOnInNewFile()
{
    // Moves the file aside whole under the full-copy stem, reports it, and replaces the tree in
    // memory with a new document of the same root name. A nonzero result is the move's error, and
    // then nothing changes.
    if (!m_document || m_path.IsEmpty()) return -1;
    CString kept;
    const int moved = MoveAsideBeside(m_path, FullCopyStem(), "", kept);
    if (moved != 0) return moved;
    CSetAsideFiles::GetInstance()->AddMovedAside(m_path, kept, true);
    BeginDocument(m_rootName.c_str());
    return 0;
}

void CXmlFileDocument::TellUnwritten(int error) const
{
    if (!m_path.IsEmpty()) CSetAsideFiles::GetInstance()->AddUnwritten(m_path, error, m_openError != 0);
}

int CXmlFileDocument::Told(int result) const
{
    // A failed save is reported unless it is a growing file reaching its size limit, which is left
    // to the caller, or a damaged file whose copy is still owed, whose sentence already said it is
    // not written over. The result passes through unchanged.
    if (result != 0 && !(m_growing && result == kErrorFileTooLarge) && !m_copyOwed) TellUnwritten(result);
    return result;
}

void CXmlFileDocument::SetAside(const std::string& bytes, bool readBack)
{
    // When the copy fails, the bytes stay in memory as an owed copy; WriteFile tries to keep them
    // again before writing anything. The sentence then gives the error instead of a copy's path.
    const int kept = KeepCopyBeside(m_path, DamagedCopyStem(), "", bytes, m_keptPath);
    if (kept != 0) {
        m_keptPath.Empty();
        m_owedCopy = bytes;
        m_copyOwed = true;
    }
    CSetAsideFiles::GetInstance()->Add(m_path, m_keptPath, kept, readBack);
}

int CXmlFileDocument::KeepOwedCopy() const
{
    // The copy stays owed until it is written; until then every save returns the copy's error.
    if (!m_copyOwed) return 0;
    CString kept;
    const int result = KeepCopyBeside(m_path, DamagedCopyStem(), "", m_owedCopy, kept);
    if (result != 0) return result;
    m_owedCopy.clear();
    m_copyOwed = false;
    return 0;
}

int CXmlFileDocument::BeginDocument(const char* rootName)
{
    if (!m_document) return 0;
    // The root name is stored so that ReadAgain and CarryOnInNewFile can begin the same document
    // again.
    m_rootName = rootName ? rootName : "";
    const CXmlNodePtr& doc = m_document->GetDocumentNode();
    doc->RemoveAllChildren();
    m_root.reset();
    // A new tree matches no file on disk, so appending stays off until a split save or a reopen
    // records a tail.
    m_fileTail.clear();
    // Returns 0, with m_root left null, when either node cannot be appended.
    if (!doc->AppendChild(m_document->CreateProcessingInstruction(u"xml", XmlName(kDeclarationData)))) return 0;
    CXmlNodePtr root = m_document->CreateElement(XmlName(rootName));
    if (!doc->AppendChild(root)) return 0;
    m_root = root;
    return 1;
}

void CXmlFileDocument::OpenOrBeginDocument(const CString& path, const char* rootName)
{
    m_root.reset();
    m_rootName = rootName ? rootName : "";
    // m_root is reset first so that a failed open never leaves the previous root in place.
    if (!OpenDocument(path)) BeginDocument(rootName);
}

void CXmlFileDocument::OpenOrBeginGrowingDocument(const CString& path, const char* rootName)
{
    // Set before opening, because OpenDocument's recovery and its tail check both depend on it.
    m_growing = true;
    OpenOrBeginDocument(path, rootName);
}

int CXmlFileDocument::SaveDocument()
{
    if (!m_document) return -1;
    const std::string bytes = m_document->SaveBytes();
    const std::string* const parts[] = {&bytes};
    // A whole save records no size, so AppendRootChildren refuses until a split save records one.
    m_fileTail.clear();
    return Told(WriteFile(parts, 1));
}

int CXmlFileDocument::SaveDocument(const std::vector<const std::string*>& rootChildParts,
                                   const zvfile::ByteSource& moreChildren)
{
    if (!m_document) return -1;
    size_t bytes = 0;
    for (const std::string* part : rootChildParts) bytes += part->size();
    // The first piece is pulled now to learn whether moreChildren gives anything; the lambda below
    // hands it out again before asking for more.
    const std::string* firstMore = moreChildren ? moreChildren() : nullptr;
    std::string head, tail;
    // Falls back to a whole save when there is no root, no child bytes at all, or a root that is
    // not a top-level element. The tree's own root children are not written on this path; only
    // rootChildParts and the pieces from moreChildren fill the root.
    if (!m_root || (bytes == 0 && !firstMore) || !m_document->SaveBytesAround(*m_root, head, tail, true))
        return SaveDocument();
    std::vector<const std::string*> parts;
    parts.reserve(rootChildParts.size() + 2);
    parts.push_back(&head);
    parts.insert(parts.end(), rootChildParts.begin(), rootChildParts.end());
    parts.push_back(&tail);
    // The pieces of the more children go before the tail, the first one
    // already given.
    bool firstGiven = false;
    const zvfile::ByteSource more = [&]() -> const std::string* {
        if (!firstMore) return nullptr;
        if (!firstGiven) {
            firstGiven = true;
            return firstMore;
        }
        return moreChildren();
    };
    uint64_t moreBytes = 0;
    m_fileTail.clear();
    // moreAt is the tail's index, so streamed pieces go after rootChildParts and before the tail.
    // With two parts given, parts holds four entries and moreAt is 3.
    const int result = WriteFile(parts.data(), (int)parts.size(), more, (int)parts.size() - 1, &moreBytes);
    if (result == 0) {
        // Recorded only on success, giving AppendRootChildren the file's exact size and tail.
        m_fileSize = head.size() + bytes + moreBytes + tail.size();
        m_fileTail = tail;
    }
    return Told(result);
}

int CXmlFileDocument::AppendRootChildren(const zvfile::ByteSource& next)
{
    std::string head, tail;
    // Appending needs a tail recorded from a file this object wrote or matched, and the tail the
    // tree would write now must still equal it; otherwise the bytes on disk would not end as
    // expected.
    if (!m_document || !m_root || m_fileTail.empty() || !m_document->SaveBytesAround(*m_root, head, tail, true) ||
        tail != m_fileTail)
        return -1;
    uint64_t added = 0;
    const int result = zvfile::WriteBeforeTail(
        m_path, m_fileSize, tail,
        [&]() {
            const std::string* piece = next();
            if (piece) added += piece->size();
            return piece;
        },
        m_maxFileBytes);
    // Nothing was written past the size a file may have.
    if (result == zvfile::kErrorPastMaxSize) return kErrorFileTooLarge;
    // After any other failure the recorded tail is dropped, so later appends return -1 until a
    // split save records one again.
    if (result != 0) {
        m_fileTail.clear();
        return result;
    }
    // added counts only the pieces that next gave, so m_fileSize follows the file's new length.
    m_fileSize += added;
    return 0;
}

int CXmlFileDocument::WriteFile(const std::string* const parts[], int count, const zvfile::ByteSource& more, int moreAt,
                                uint64_t* moreBytes) const
{
    if (m_path.IsEmpty()) return -1;
    // A file too large to be read was never read: it stays as it is. Nor is
    // a file written that could not be read back.
    uint64_t size = 0;
    // The fixed parts are measured first, so an oversized document fails before the file is
    // touched.
    for (int i = 0; i < count; ++i) size += parts[i]->size();
    if (m_openError != 0) return m_openError;
    if (size > m_maxFileBytes) return kErrorFileTooLarge;
    // Nothing is written over a damaged file before its bytes are kept.
    if (const int kept = KeepOwedCopy()) return kept;
    // A temporary file takes the file's place only once it is complete, so a
    // crash or a full disk never leaves the file cut short.
    CReplacingFile out(m_path);
    if (const int result = out.Open()) return result;
    try {
        // The loop runs to count inclusive, so a moreAt equal to count streams its pieces after
        // the last part.
        for (int i = 0; i <= count; ++i) {
            if (i == moreAt && more) {
                while (const std::string* piece = more()) {
                    size += piece->size();
                    if (moreBytes) *moreBytes += piece->size();
                    // The streamed size is checked piece by piece, and the call returns before
                    // Commit once the total passes m_maxFileBytes.
                    if (size > m_maxFileBytes) return kErrorFileTooLarge;
                    out.GetFile().Write(piece->data(), (UINT)piece->size());
                }
            }
            if (i < count) out.GetFile().Write(parts[i]->data(), (UINT)parts[i]->size());
        }
    } catch (const CFileException& e) {
        // -1 stands for a write failure that has no system code.
        return e.m_lOsError > 0 ? (int)e.m_lOsError : -1;
    }
    return out.Commit();
}

CXmlNodePtr CXmlFileDocument::MakeElement(const char* name) const
{
    if (!m_document || !name || !*name) return nullptr;
    return m_document->CreateElement(XmlName(name));
}

CXmlNodePtr CXmlFileDocument::AppendChildElement(const CXmlNodePtr& parent, const char* name) const
{
    CXmlNodePtr element = MakeElement(name);
    // The element is returned even when parent is null, in which case it stays detached.
    if (element && parent) parent->AppendChild(element);
    return element;
}

void CXmlFileDocument::AppendTextElement(const CXmlNodePtr& parent, const char* name, const CString& text) const
{
    // An empty text writes no element, which matches ReadChildTexts skipping empty entries.
    if (!name || !*name || text.IsEmpty() || !m_document || !parent) return;
    CXmlNodePtr element = m_document->CreateElement(XmlName(name));
    element->SetText(ZvUtf16FromAnsi(text));
    parent->AppendChild(element);
}

void CXmlFileDocument::RemoveAllChildren(const CXmlNodePtr& element) const
{
    if (element) element->RemoveAllChildren();
}

void CXmlFileDocument::FindSectionElement(const char* const names[], CXmlNodePtr sections[], int count) const
{
    if (!m_root) return;
    for (const CXmlNodePtr& child : m_root->GetChildren()) {
        if (child->GetType() != CXmlNode::kElement) continue;
        // For each name the last matching child wins; slots without a match are left as the caller
        // set them.
        for (int i = 0; i < count; ++i)
            if (child->GetName() == XmlName(names[i])) sections[i] = child;
    }
}

void CXmlFileDocument::EnsureSectionElement(const char* const names[], CXmlNodePtr sections[], int count) const
{
    FindSectionElement(names, sections, count);
    if (!m_root) return;
    // Missing sections are appended to the root in the order of names.
    for (int i = 0; i < count; ++i) {
        if (sections[i]) continue;
        sections[i] = MakeElement(names[i]);
        if (sections[i]) m_root->AppendChild(sections[i]);
    }
}

void CXmlFileDocument::ReadChildTexts(const CXmlNodePtr& section, CStringArray& texts) const
{
    // Adds to texts without clearing it first.
    if (!section) return;
    // Entries are elements; an empty one stands for nothing.
    for (const CXmlNodePtr& child : section->GetChildren()) {
        if (child->GetType() != CXmlNode::kElement) continue;
        const std::u16string text = child->GetText();
        if (!text.empty()) texts.Add(XmlText(text));
    }
}

void AppendTextElementBytes(std::string& out, const char* name, const CString& text)
{
    if (!name || !*name || text.IsEmpty()) return;
    const char* chars = text.GetString();
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        // A single byte of 0x80 or more sends the whole text through conversion.
        if ((unsigned char)chars[i] >= 0x80) {
            // Beyond ASCII the code page decides; the document's own way.
            std::u16string element;
            AppendXmlTextElement(element, XmlName(name), ZvUtf16FromAnsi(text));
            AppendUtf16LeBytes(out, element);
            return;
        }
    }
    // ASCII is its own UTF-16: each character and a zero byte, written in
    // place once the element's length is known (an import writes an event
    // per record).
    const size_t nameLength = std::strlen(name);
    // Counts UTF-16 units: one per character, five for &amp; and &#13;, four for &lt; and &gt;.
    // Name "e" and text "a&b" give 7 + 1 + 5 + 1 = 14 units, or 28 bytes, for <e>a&amp;b</e>.
    size_t units = 2 * nameLength + 5;  // <name></name>
    for (int i = 0; i < length; ++i) {
        switch (chars[i]) {
        case '&': units += 5; break;
        case '<':
        case '>': units += 4; break;
        case '\r': units += 5; break;
        default: units += 1;
        }
    }
    const size_t at = out.size();
    // The bytes are reserved in one step and filled through p, which must end exactly at the new
    // end, so the counts above must match the writes below.
    out.resize(at + 2 * units);
    char* p = &out[at];
    auto put = [&p](char c) {
        p[0] = c;
        p[1] = '\0';
        p += 2;
    };
    auto putAll = [&put](const char* s) {
        while (*s) put(*s++);
    };
    put('<');
    putAll(name);
    put('>');
    for (int i = 0; i < length; ++i) {
        switch (chars[i]) {
        case '&': putAll("&amp;"); break;
        case '<': putAll("&lt;"); break;
        case '>': putAll("&gt;"); break;
        case '\r': putAll("&#13;"); break;
        default: put(chars[i]);
        }
    }
    putAll("</");
    putAll(name);
    put('>');
}
