#pragma once
// Names of types or categories that did not arrive as a file named them (cut
// short, or taken together with another of the same name), for the report
// that names them: the first ten as the name and the one it became, the rest
// only counted. An import and a restore tell them alike.
#include <set>

#include "framework/CString.h"

class CChangedNames {
public:
    // A name of the file and the one it became.
    void Add(const CString& name, const CString& becameName);
    // Also counts, without naming (names that could not come back at all).
    void Count() { ++m_count; }
    int GetCount() const { return m_count; }
    // Whether the name was noted.
    bool Holds(const CString& name) const { return m_noted.count(name.Std()) > 0; }
    // The sentence of the kind: its format takes the count, then the names
    // (a format that names none leaves them). Nothing when none was noted.
    CString Sentence(const char* format) const;

private:
    int m_count = 0;
    CString m_names;
    std::set<std::string> m_noted;
};
