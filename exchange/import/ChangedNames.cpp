#include "exchange/import/ChangedNames.h"

#include "exchange/ExchangeIds.h"

namespace {

// The report names this many of each kind and counts the rest.
const int kNamesListed = 10;
// A name is shown up to this many characters.
const int kShownNameMax = 40;

CString Shown(const CString& name)
{
    return name.GetLength() > kShownNameMax ? name.Left(kShownNameMax) + "..." : name;
}

}  // namespace

void CChangedNames::Add(const CString& name, const CString& becameName)
{
    m_noted.insert(name.Std());
    if (m_count++ >= kNamesListed) return;
    CString entry;
    entry.Format(kTextRestoreNameInto, (LPCSTR)Shown(name), (LPCSTR)Shown(becameName));
    m_names += (m_names.IsEmpty() ? "" : ", ") + entry;
}

CString CChangedNames::Sentence(const char* format) const
{
    if (m_count == 0) return CString();
    CString list = m_names;
    if (m_count > kNamesListed) {
        CString more;
        more.Format(kTextAttachmentsMore, m_count - kNamesListed);
        list += " " + more;
    }
    CString sentence;
    sentence.Format(format, m_count, (LPCSTR)list);
    return sentence;
}
