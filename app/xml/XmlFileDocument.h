#pragma once
// CXmlFileDocument: what the serializers of the program's three XML files
// share: the whole file held as a document for as long as the serializer
// lives, changed in place and written back at fixed moments. A missing file
// gives a new document, and a failed save leaves the old file as it was.
//
// A file that does not read whole (damaged, cut short, torn at its end) is
// set aside before anything is written in its place: its bytes are kept
// beside it, dated (KeepCopyBeside, as a damaged database's), the user is
// told once (CSetAsideFiles), and the document holds what stood whole before
// the damage (the entries at the entry depth). While no copy could be kept
// the file is not written over. Nor is a file there that cannot be read at
// all (held by another program for a moment): saving over it gives its
// error, and the owner reads it again first (ReadAgain) and puts its own
// changes into what it holds. A file over the size limit is kept beside as
// it is ("<file>.full-YYYY-MM-DD", as a damaged one's copy is named) and a
// new one begun in its place, and so is a folder that stands in the file's
// place (".set-aside-YYYY-MM-DD"); the user is told. No document is saved
// whose file would be over the limit. A save that fails is told once a run
// (CSetAsideFiles).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/xml/XmlDocument.h"
#include "core/store/GrowingFile.h"
#include "framework/CArray.h"
#include "framework/CString.h"

class CXmlFileDocument {
public:
    // The largest file that is read into a document.
    static constexpr uint64_t kMaxFileBytes = 128ull << 20;
    // Why a file was not read or written: the system's ERROR_FILE_TOO_LARGE.
    static constexpr int kErrorFileTooLarge = 223;

    // maxFileBytes: the size limit (a smaller one for tests).
    explicit CXmlFileDocument(uint64_t maxFileBytes = kMaxFileBytes);

    bool HasDocument() const { return m_document != nullptr; }
    // Drops the document: from then on every operation does nothing.
    void ReleaseDocument();

    const CString& GetPath() const { return m_path; }
    void SetPath(const CString& path) { m_path = path; }
    const CXmlNodePtr& GetRoot() const { return m_root; }
    void SetRoot(const CXmlNodePtr& root) { m_root = root; }

    // How deep the entries of the file lie: 1 for elements right under the
    // root (the event log's events), 2 for elements under sections. A damaged
    // file gives back the entries that closed before the damage, in the
    // sections open there. 1 unless set.
    void SetEntryDepth(size_t depth) { m_entryDepth = depth; }

    // Takes path as the file path and reads the file. 1 when it was read (or
    // what stood before its damage) and has a second top-level node (the
    // root, whatever its name), else 0.
    int OpenDocument(const CString& path);
    // Why the last OpenDocument read nothing and the file stays as it is:
    // kErrorFileTooLarge for a file over the limit, the system's error for a
    // file there that could not be read, else 0 (a missing file is no error;
    // a damaged one is set aside).
    int GetOpenError() const { return m_openError; }
    // The file was there and could not be read (GetOpenError): it is not
    // written over.
    bool IsUnread() const { return m_openError != 0; }
    // Reads such a file again. True when it reads now (or is gone): the
    // document then holds what the file holds, and the caller puts the
    // changes it made since into it again. False leaves the document as it
    // was.
    bool ReadAgain();
    // The file has reached its size limit: it is moved aside whole as such
    // a file found at the start is, the user told, and a new document begun
    // in its place. 0, or the system's error with nothing changed.
    int CarryOnInNewFile();
    // Tells the user once that the file could not be written (error).
    void TellUnwritten(int error) const;
    // Where the last OpenDocument kept a damaged file's bytes (empty: none).
    const CString& GetKeptCopyPath() const { return m_keptPath; }
    // A new document: the declaration "version='1.0' encoding='utf-16'" and
    // an empty root element of that name. 1 on success, else 0.
    int BeginDocument(const char* rootName);
    // OpenDocument, else BeginDocument.
    void OpenOrBeginDocument(const CString& path, const char* rootName);
    // The same for a file that grows at its end (SaveDocument with kept
    // bytes): what follows the root's end is not read, as a write cut short
    // may leave bytes there.
    void OpenOrBeginGrowingDocument(const CString& path, const char* rootName);
    // Writes the document to the file path through a temporary file. 0, or
    // the system's error code (callers need not look at it).
    int SaveDocument();
    // The same, with the root's children given as their bytes (what
    // AppendXmlBytes makes of each, in order), in parts written one after
    // the other, so that a caller that keeps them need not have them written
    // out again. The parts stand for all the root's children, also for
    // children the tree does not hold.
    // The pieces of moreChildren, when given, follow the parts.
    int SaveDocument(const std::vector<const std::string*>& rootChildParts,
                     const zvfile::ByteSource& moreChildren = nullptr);
    // Writes the bytes of root children added after the last ones the file
    // holds, where the root's end tag stands, and the end after them again
    // (zvfile::WriteBeforeTail), while the file is as this document last
    // wrote it or, for a growing document, read it (its start and end as
    // this document writes them). 0; -1 when the file is not known so, or
    // the system's error code of a write that was taken back: the caller
    // then writes the whole file. The bytes come a piece at a time from
    // next (zvfile::ByteSource).
    int AppendRootChildren(const zvfile::ByteSource& next);
    // Whether the file is known as this document left it (AppendRootChildren
    // may write at its end).
    bool KnowsFileEnd() const { return !m_fileTail.empty(); }

    // A new element not yet in the tree; null without a document or name.
    CXmlNodePtr MakeElement(const char* name) const;
    // A new element appended to parent; null for an empty name.
    CXmlNodePtr AppendChildElement(const CXmlNodePtr& parent, const char* name) const;
    // An element of that name holding text, appended to parent; nothing for
    // an empty name or an empty text (empty texts are never written).
    void AppendTextElement(const CXmlNodePtr& parent, const char* name, const CString& text) const;
    void RemoveAllChildren(const CXmlNodePtr& element) const;

    // For every child of the root whose name equals one of names (exactly),
    // that child becomes sections[i]; the last matching child wins. Sections
    // not found are left as they are.
    void FindSectionElement(const char* const names[], CXmlNodePtr sections[], int count) const;
    // FindSectionElement, then every section still null is created and
    // appended to the root, in the order of names.
    void EnsureSectionElement(const char* const names[], CXmlNodePtr sections[], int count) const;
    // The text of every child element of section that has one, in document
    // order, in ANSI.
    void ReadChildTexts(const CXmlNodePtr& section, CStringArray& texts) const;

private:
    // The parts, with the pieces of more (counted in moreBytes) before the
    // part at moreAt.
    int WriteFile(const std::string* const parts[], int count, const zvfile::ByteSource& more = nullptr, int moreAt = 0,
                  uint64_t* moreBytes = nullptr) const;

    // Moves what stands at the path aside whole (full: a file over the
    // limit; else a folder) and tells of it; else it stays unread. 0.
    int MoveAside(bool full);
    // A save's result, told when it failed (but for a growing document over
    // its limit, which its owner carries on in a new file, and a file whose
    // damaged bytes could not be kept, which was told).
    int Told(int result) const;
    // Keeps the bytes of a file that did not read whole beside it and tells
    // of it; without a copy they stay owed (WriteFile tries again).
    void SetAside(const std::string& bytes, bool readBack);
    // 0 when no copy is owed or it could be kept now.
    int KeepOwedCopy() const;

    std::shared_ptr<CXmlDocument> m_document;
    CXmlNodePtr m_root;
    CString m_path;
    uint64_t m_maxFileBytes;
    // The root of a new document (BeginDocument).
    std::string m_rootName;
    int m_openError = 0;
    size_t m_entryDepth = 1;
    CString m_keptPath;
    // A damaged file's bytes whose copy could not be kept yet.
    mutable std::string m_owedCopy;
    mutable bool m_copyOwed = false;
    // The file as this document last wrote or read it: its length and the
    // bytes after the root's children (empty: not known).
    bool m_growing = false;
    uint64_t m_fileSize = 0;
    std::string m_fileTail;
};

// ASCII names and ANSI texts as the document holds them.
std::u16string XmlName(const char* name);
CString XmlText(const std::u16string& text);
// Appends, as UTF-16LE bytes, the element AppendTextElement would make of
// the name and text, as AppendXmlBytes writes it, without making it: for
// writers that keep bytes instead of nodes. Nothing for an empty name or text.
void AppendTextElementBytes(std::string& out, const char* name, const CString& text);
