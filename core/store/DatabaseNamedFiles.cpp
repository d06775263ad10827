/*
 * Decides which files in a database's "Files" and "Icons" folders that database names. It loads
 * the database read-only without a key and collects its record ids and held cut ids as attachment
 * ids, plus the custom icon ids of its records, types and categories. Read clears both sets before
 * loading, while Add keeps adding to them. The two Names checks accept a file name only in its
 * exact written form and only when its id is in a set.
 */
#include "core/store/DatabaseNamedFiles.h"

#include <cstdio>
#include <string>

#include "core/items/BaseItem.h"
#include "core/store/DatabaseObj.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The stem of "<stem><suffix>" in lower case; empty when the name does not
// end so.
std::string StemOf(const std::string& name, const char* suffix)
{
    const std::string end(suffix);
    // A name that is only the suffix yields an empty stem, which callers treat as no match. The
    // suffix must be lower case, since only the name is lowered.
    if (name.size() <= end.size()) return std::string();
    for (size_t i = 0; i < end.size(); ++i)
        if (Lower(name[name.size() - end.size() + i]) != end[i]) return std::string();
    std::string stem = name.substr(0, name.size() - end.size());
    for (char& c : stem) c = Lower(c);
    return stem;
}

void AddIcons(const CObList& items, std::unordered_set<uint32_t>& icons)
{
    for (POSITION pos = items.GetHeadPosition(); pos;) {
        const auto* item = static_cast<const CBaseItem*>(items.GetNext(pos));
        // Built-in icons below kFirstCustomIconId have no file, so they are skipped.
        if (item->GetIcon() >= kFirstCustomIconId) icons.insert(item->GetIcon());
    }
}

}  // namespace

bool CDatabaseNamedFiles::Read(const CString& databasePath)
{
    m_attachmentIds.clear();
    m_iconIds.clear();
    return Add(databasePath);
}

bool CDatabaseNamedFiles::Add(const CString& databasePath)
{
    // Read only and without a key: nothing is written, nothing decrypted.
    CDatabaseObj database;
    database.SetReadOnly();
    // On failure the sets are left as they are: empty after Read, unchanged after Add.
    if (database.Load(databasePath, nullptr) != 0) return false;
    const CRecordList& records = database.GetRecords();
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const auto* record = static_cast<const CBaseItem*>(records.GetNext(pos));
        m_attachmentIds.insert(static_cast<uint32_t>(record->GetId()));
    }
    for (const int32_t id : database.GetHeldIds()) m_attachmentIds.insert(static_cast<uint32_t>(id));
    AddIcons(records, m_iconIds);
    AddIcons(database.GetTypes(), m_iconIds);
    AddIcons(database.GetCategories(), m_iconIds);
    return true;
}

bool CDatabaseNamedFiles::NamesAttachment(const std::string& fileName) const
{
    // Exactly the name the program gives: lower-case hex without leading
    // zeros ("0001a2b3.zfa" is never one).
    const std::string stem = StemOf(fileName, ".zfa");
    // More than 8 hex digits cannot fit in 32 bits, so this check keeps the id from overflowing.
    if (stem.empty() || stem.size() > 8) return false;
    uint32_t id = 0;
    for (const char c : stem) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        id = id * 16 + static_cast<uint32_t>(digit);
    }
    char expected[16];
    std::snprintf(expected, sizeof expected, "%x", static_cast<unsigned>(id));
    // For example, "0a.zfa" parses to 10, which prints as "a", so it is rejected.
    return stem == expected && m_attachmentIds.count(id) != 0;
}

bool CDatabaseNamedFiles::NamesIcon(const std::string& fileName) const
{
    const std::string stem = StemOf(fileName, ".png");
    if (stem.empty() || stem.size() > 5) return false;
    uint32_t id = 0;
    for (const char c : stem) {
        if (c < '0' || c > '9') return false;
        id = id * 10 + static_cast<uint32_t>(c - '0');
    }
    // "064.png" parses to 64, which prints as "64", so the leading zero is rejected.
    return std::to_string(id) == stem && id >= kFirstCustomIconId && m_iconIds.count(id) != 0;
}
