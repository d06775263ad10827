/*
 * Keeps one user's search texts in a single section element under the document's root. Open reads
 * or begins the user's file and finds or makes that section in m_section, which Load, Write and
 * Clear then act on. SetUser saves before binding another user's file, and ReadAgain binds the
 * section anew when a file that could not be read at first reads now.
 */
#include "app/history/SearchHistorySerializer.h"

namespace {

const char kRootName[] = "ZorvikanSearches";
const char* const kSectionNames[] = {"RecentSearches"};
const char kEntryName[] = "Search";

}  // namespace

// An empty path function falls back to DefaultSearchHistoryPath, so Open has a path function to
// call.
CSearchHistorySerializer::CSearchHistorySerializer(CUserItem* user, UserFilePathFn pathOf)
    : m_pathOf(pathOf ? std::move(pathOf) : UserFilePathFn(DefaultSearchHistoryPath))
{
    // The texts lie in the section.
    m_doc.SetEntryDepth(2);
    Open(user);
}

CSearchHistorySerializer::~CSearchHistorySerializer() { SaveDocument(); }

void CSearchHistorySerializer::Open(CUserItem* user)
{
    m_section.reset();
    m_doc.OpenOrBeginDocument(m_pathOf(user), kRootName);
    m_doc.EnsureSectionElement(kSectionNames, &m_section, 1);
}

void CSearchHistorySerializer::Load(CStringArray& texts)
{
    if (!m_doc.HasDocument() || !m_doc.GetRoot() || !m_section) return;
    m_doc.ReadChildTexts(m_section, texts);
}

void CSearchHistorySerializer::Write(const CStringArray& texts)
{
    if (!m_doc.HasDocument() || !m_doc.GetRoot() || !m_section) return;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) m_doc.AppendTextElement(m_section, kEntryName, texts[i]);
}

void CSearchHistorySerializer::Clear()
{
    if (!m_doc.HasDocument() || !m_doc.GetRoot()) return;
    m_doc.RemoveAllChildren(m_section);
}

void CSearchHistorySerializer::SetUser(CUserItem* user)
{
    SaveDocument();
    Open(user);
}

int CSearchHistorySerializer::SaveDocument() { return m_doc.SaveDocument(); }

bool CSearchHistorySerializer::ReadAgain()
{
    if (!m_doc.IsUnread() || !m_doc.ReadAgain()) return false;
    // Dropped before the lookup, so the section is found or made in the document as it reads now.
    m_section.reset();
    m_doc.EnsureSectionElement(kSectionNames, &m_section, 1);
    return true;
}
