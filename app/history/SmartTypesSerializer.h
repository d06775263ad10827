#pragma once
// CSmartTypesSerializer: one user's "SmartTypes.xml": root "SmartTypes" with
// the sections "RecentlyAdded", "RecentlyViewed", "RecentlyModified" and
// "MostViewed" (a new file gets them in that order), each a list of
// "Record" elements holding a record's item id as unsigned decimal.
#include "app/xml/XmlFileDocument.h"

// The lists by kind, as they address their sections.
enum SmartTypeKind {
    kSmartRecentlyAdded = 0,
    kSmartRecentlyModified = 1,
    kSmartRecentlyViewed = 2,
    kSmartMostViewed = 3,
    kSmartTypeKinds = 4
};

// Entries a list keeps.
constexpr int kSmartListCapacity = 10;

class CSmartTypesSerializer {
public:
    // Reads the file at path, or begins a new document; missing sections
    // are appended to the root.
    explicit CSmartTypesSerializer(const CString& path);
    // Writes the document.
    virtual ~CSmartTypesSerializer();

    // The kind's ids in document order (strtoul rules: "0x10" is 16, "010"
    // is 8). A file that could not be read when it was opened is read again
    // first (ReadAgain).
    void GetIds(int kind, CDWordArray& ids);
    // Appends a "Record" element with the id to the kind's section.
    void AddId(int kind, DWORD id);
    // Empties the kind's section.
    void ClearKind(int kind);
    // Writes the document to the current path, then reads the file at path
    // (or begins a new document) and takes path as the current path.
    void Reopen(const CString& path);
    // Writes the document (ReadAgain first).
    int SaveDocument();
    // A file that could not be read when it was opened is read again; when
    // it reads, each section holds its entries and after them those the run
    // put in, as a list takes them (one each, the oldest going past the
    // capacity), and the generation moves on.
    void ReadAgain();
    // Moves on whenever the document's entries were read in again: a list
    // read before reads them anew.
    int GetGeneration() const { return m_generation; }

    const CString& GetPath() const { return m_doc.GetPath(); }

private:
    void Open(const CString& path);
    void FindSections();
    void ReadIds(int kind, CDWordArray& ids) const;
    CXmlNodePtr Section(int kind) const;

    CXmlFileDocument m_doc;
    CXmlNodePtr m_sections[kSmartTypeKinds];  // by kind
    int m_generation = 0;
};
