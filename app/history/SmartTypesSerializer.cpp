/*
 * Keeps one user's smart-list file as an XML document whose four sections hold record ids, caching
 * each section's node by kind after every open. Reads and saves first retry a file that could not
 * be read at open, merging this run's ids into what the file holds. The generation counter moves
 * on whenever entries are read in anew. The destructor and Reopen write the document before it
 * goes.
 */
#include "app/history/SmartTypesSerializer.h"

#include <cstdlib>

namespace {

const char kRootName[] = "SmartTypes";
const char kEntryName[] = "Record";
// Creation order of a new file, and the kind of each.
const char* const kSectionNames[kSmartTypeKinds] = {"RecentlyAdded", "RecentlyViewed", "RecentlyModified",
                                                    "MostViewed"};
// Maps each position in kSectionNames to its kind: creation order differs from kind order, so
// RecentlyViewed is second in the file but kind 2.
const int kSectionKinds[kSmartTypeKinds] = {kSmartRecentlyAdded, kSmartRecentlyViewed, kSmartRecentlyModified,
                                            kSmartMostViewed};

}  // namespace

CSmartTypesSerializer::CSmartTypesSerializer(const CString& path)
{
    // The ids lie in the sections.
    m_doc.SetEntryDepth(2);
    Open(path);
}

CSmartTypesSerializer::~CSmartTypesSerializer() { SaveDocument(); }

void CSmartTypesSerializer::Open(const CString& path)
{
    // Nodes of the previous document are dropped before it is replaced.
    for (auto& s : m_sections) s.reset();
    m_doc.OpenOrBeginDocument(path, kRootName);
    FindSections();
    // Lists that read the old document see a new generation and read again.
    ++m_generation;
}

void CSmartTypesSerializer::FindSections()
{
    CXmlNodePtr ordered[kSmartTypeKinds];
    m_doc.EnsureSectionElement(kSectionNames, ordered, kSmartTypeKinds);
    for (int i = 0; i < kSmartTypeKinds; ++i) m_sections[kSectionKinds[i]] = ordered[i];
}

void CSmartTypesSerializer::ReadAgain()
{
    if (!m_doc.IsUnread()) return;
    // This run's ids, taken before the re-read document replaces them.
    CDWordArray run[kSmartTypeKinds];
    for (int kind = 0; kind < kSmartTypeKinds; ++kind) ReadIds(kind, run[kind]);
    // While the file still cannot be read, the run's entries stay as they are.
    if (!m_doc.ReadAgain()) return;
    for (auto& s : m_sections) s.reset();
    FindSections();
    for (int kind = 0; kind < kSmartTypeKinds; ++kind) {
        CDWordArray ids;
        ReadIds(kind, ids);
        // Each run id moves to the end, dropping an earlier copy: file [1,2,3] with run [2,5]
        // gives [1,3,2,5].
        for (INT_PTR i = 0; i < run[kind].GetSize(); ++i) {
            for (INT_PTR j = 0; j < ids.GetSize(); ++j)
                if (ids[j] == run[kind][i]) {
                    ids.RemoveAt(j);
                    break;
                }
            ids.Add(run[kind][i]);
        }
        // The oldest go first: with 12 ids, the first 2 are removed.
        if (ids.GetSize() > kSmartListCapacity) ids.RemoveAt(0, ids.GetSize() - kSmartListCapacity);
        ClearKind(kind);
        for (INT_PTR i = 0; i < ids.GetSize(); ++i) AddId(kind, ids[i]);
    }
    ++m_generation;
}

CXmlNodePtr CSmartTypesSerializer::Section(int kind) const
{
    if (kind < 0 || kind >= kSmartTypeKinds || !m_doc.HasDocument() || !m_doc.GetRoot()) return nullptr;
    return m_sections[kind];
}

void CSmartTypesSerializer::GetIds(int kind, CDWordArray& ids)
{
    ReadAgain();
    ReadIds(kind, ids);
}

void CSmartTypesSerializer::ReadIds(int kind, CDWordArray& ids) const
{
    const CXmlNodePtr section = Section(kind);
    if (!section) return;
    CStringArray texts;
    m_doc.ReadChildTexts(section, texts);
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
        // Ids are 32 bits wide; a larger number saturates as a 32-bit
        // strtoul would.
        const unsigned long long value = std::strtoull(texts[i], nullptr, 0);
        // For example, "0x1FFFFFFFF" becomes 0xFFFFFFFF.
        ids.Add(value > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)value);
    }
}

void CSmartTypesSerializer::AddId(int kind, DWORD id)
{
    const CXmlNodePtr section = Section(kind);
    if (!section) return;
    CString text;
    text.Format("%u", (unsigned)id);
    m_doc.AppendTextElement(section, kEntryName, text);
}

void CSmartTypesSerializer::ClearKind(int kind)
{
    if (const CXmlNodePtr section = Section(kind)) m_doc.RemoveAllChildren(section);
}

void CSmartTypesSerializer::Reopen(const CString& path)
{
    // The old document is written to its own path before the path changes.
    SaveDocument();
    Open(path);
}

int CSmartTypesSerializer::SaveDocument()
{
    // A file unreadable at open is merged first, so saving does not write only this run's entries
    // over it.
    ReadAgain();
    return m_doc.SaveDocument();
}
