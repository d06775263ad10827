/*
 * Keeps the program's preferences in one INI file at m_path, with one section for platform-wide
 * values and one section per user, named by the user's section name. Each value is looked up by
 * PrefId in the shared key table. Its PrefKey gives the key name, the default and the storage
 * type, and the generic GetNumber, GetText, GetBlock and their setters use that type to pick the
 * zvini reader or writer. The named getters and setters wrap those generic calls, taking either a
 * section name or a user whose section is used; a null user reads as a default or empty value and
 * writes nothing. User-level calls also list users from the file's sections, add, move and delete
 * user sections, and build length-plus-block buffers and minute timers.
 */
#include "core/prefs/INIAppPrefs.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefsBlock.h"
#include "core/prefs/PrefKeys.h"
#include "core/prefs/ProductNames.h"
#include "core/prefs/ProfileFile.h"
#include "core/items/ShowColumns.h"
#include "core/users/UserItem.h"
#include "core/users/UserSectionName.h"

namespace {

using zvini::ReadBlock;
using zvini::ReadFolder;
using zvini::ReadInt;
using zvini::ReadText;
using zvini::WriteBlock;
using zvini::WriteText;

// The user's INI section is the name the user item reports, so every per-user call below reads and
// writes under that name. Callers must not pass null here; the public overloads check for it
// first.
CString SectionOf(CUserItem* user) { return user->GetSectionName(); }

}  // namespace

// m_path is the INI file every call reads and writes. AddUser, MoveUserSection and HasUserSettings
// do nothing with an empty path, while the other calls pass it straight to the zvini helpers.
CINIAppPrefs::CINIAppPrefs(const CString& iniPath) : m_path(iniPath) {}

CINIAppPrefs::~CINIAppPrefs() {}

// ----- the table's keys -----

int CINIAppPrefs::GetNumber(PrefId id, const CString& section) const
{
    const PrefKey& key = PrefKeyOf(id);
    // IntBlock keys hold their number in block form and are read by ReadBlockInt; every other
    // numeric key is a plain integer value. Both readers are given the table's default for a
    // missing key.
    if (key.type == PrefType::IntBlock) return zvini::ReadBlockInt(m_path, section, key.name, key.defaultValue);
    return ReadInt(m_path, section, key.name, key.defaultValue);
}

int CINIAppPrefs::GetNumber(PrefId id, CUserItem* user) const
{
    // A null user has no section, so the table's default is returned without touching the file.
    return user ? GetNumber(id, SectionOf(user)) : PrefKeyOf(id).defaultValue;
}

bool CINIAppPrefs::GetFlag(PrefId id, const CString& section) const
{
    // The number goes through PrefFlagIsOn with the key's entry, so the test for on follows the
    // key table rather than a fixed value.
    return PrefFlagIsOn(PrefKeyOf(id), GetNumber(id, section));
}

bool CINIAppPrefs::GetFlag(PrefId id, CUserItem* user) const
{
    return PrefFlagIsOn(PrefKeyOf(id), GetNumber(id, user));
}

void CINIAppPrefs::SetNumber(PrefId id, const CString& section, int value) const
{
    const PrefKey& key = PrefKeyOf(id);
    // Writes in the same form GetNumber reads, block form for IntBlock keys, so a value written
    // here reads back through the matching branch.
    if (key.type == PrefType::IntBlock)
        zvini::WriteBlockInt(m_path, section, key.name, value);
    else
        zvini::WriteInt(m_path, section, key.name, value);
}

void CINIAppPrefs::SetNumber(PrefId id, CUserItem* user, int value) const
{
    // A null user writes nothing.
    if (user) SetNumber(id, SectionOf(user), value);
}

CString CINIAppPrefs::GetText(PrefId id, const CString& section) const
{
    const PrefKey& key = PrefKeyOf(id);
    // Folder keys go through ReadFolder rather than ReadText; any other key is read as plain text.
    if (key.type == PrefType::Folder) return ReadFolder(m_path, section, key.name);
    return ReadText(m_path, section, key.name);
}

CString CINIAppPrefs::GetText(PrefId id, CUserItem* user) const
{
    // A null user reads as an empty string.
    return user ? GetText(id, SectionOf(user)) : CString();
}

// A null text removes the key.
bool CINIAppPrefs::SetText(PrefId id, const CString& section, const char* text) const
{
    return WriteText(m_path, section, PrefKeyOf(id).name, text);
}

bool CINIAppPrefs::SetText(PrefId id, CUserItem* user, const char* text) const
{
    // False for a null user, otherwise the result of the write.
    return user && SetText(id, SectionOf(user), text);
}

bool CINIAppPrefs::GetBlock(PrefId id, const CString& section, void* out, int size) const
{
    return ReadBlock(m_path, section, PrefKeyOf(id).name, out, size);
}

bool CINIAppPrefs::GetBlock(PrefId id, CUserItem* user, void* out, int size) const
{
    // False for a null user, in which case out is left untouched.
    return user && GetBlock(id, SectionOf(user), out, size);
}

void CINIAppPrefs::SetBlock(PrefId id, CUserItem* user, const void* data, int size) const
{
    if (user) WriteBlock(m_path, SectionOf(user), PrefKeyOf(id).name, data, size);
}

// Absent reads as off; a null user as {0, 0}.
CAppPrefs::TimerPair CINIAppPrefs::GetTimer(PrefId id, CUserItem* user) const
{
    if (!user) return TimerPair{0, 0};
    const PrefKey& key = PrefKeyOf(id);
    int minutes = ReadInt(m_path, SectionOf(user), key.name, 0);
    // A stored count above zero means the timer is on with that many minutes; zero, a negative
    // value or a missing key reads as off with the table's default minutes. For example a stored 5
    // gives {1, 5} and a stored 0 gives {0, default}.
    return minutes > 0 ? TimerPair{1, minutes} : TimerPair{0, key.defaultValue};
}

void CINIAppPrefs::SetTimer(PrefId id, CUserItem* user, TimerPair timer) const
{
    // An off timer is stored as 0, which drops its minutes. An on timer with 0 minutes also stores
    // 0 and so reads back as off.
    SetNumber(id, user, timer.enabled ? timer.minutes : 0);
}

// A buffer kept as its length and a block of that length.
CAppPrefs::BufferPair CINIAppPrefs::GetBuffer(PrefId lengthId, PrefId blockId, CUserItem* user) const
{
    BufferPair none = {nullptr, 0};
    if (!user) return none;
    int length = GetNumber(lengthId, user);
    // A length from the file is only trusted within what a hint can need.
    if (length <= 0 || length > kMaxPrefsBlockSize) return none;
    // Value-initialised, so bytes the block read does not fill are zero. On success the caller
    // receives this array and must release it with delete[]; the failure path below frees it and
    // returns {nullptr, 0}.
    BYTE* buffer = new BYTE[(size_t)length]();
    if (!GetBlock(blockId, user, buffer, length)) {
        delete[] buffer;
        return none;
    }
    BufferPair result = {buffer, length};
    return result;
}

void CINIAppPrefs::SetBuffer(PrefId lengthId, PrefId blockId, CUserItem* user, const BYTE* buffer, int length) const
{
    // Nothing is written for a null user, a length outside 0..kMaxPrefsBlockSize, or a null buffer
    // with a positive length. A zero length with a null buffer passes and stores an empty block.
    if (!user || length < 0 || length > kMaxPrefsBlockSize || (!buffer && length > 0)) return;
    // The length is written before the block, and GetBuffer reads the length first to size the
    // block it asks for.
    SetNumber(lengthId, user, length);
    SetBlock(blockId, user, buffer, length);
}

// ----- platform section -----

CString CINIAppPrefs::GetCurrentUser(const CString& section) { return GetText(PrefId::CurrentUser, section); }

void CINIAppPrefs::SetCurrentUser(const CString& section, const CString& keyName)
{
    // An empty key name is not written, so the previously stored current user stays.
    if (!keyName.IsEmpty()) SetText(PrefId::CurrentUser, section, keyName);
}

int CINIAppPrefs::GetDBVersion(const CString& section) { return GetNumber(PrefId::DBVersion, section); }
void CINIAppPrefs::SetDBVersion(const CString& section, int version) { SetNumber(PrefId::DBVersion, section, version); }

// SetVirginSync stores 1 for not virgin and 2 for virgin. Any value other than 1 reads as virgin.
bool CINIAppPrefs::GetVirginSync(const CString& section) { return GetNumber(PrefId::VirginSync, section) != 1; }

void CINIAppPrefs::SetVirginSync(const CString& section, bool virgin)
{
    // True stores 2 and false stores 1, so only false matches the 1 that GetVirginSync reads as
    // not virgin.
    SetNumber(PrefId::VirginSync, section, (virgin ? 1 : 0) + 1);
}

int CINIAppPrefs::GetSyncDirection(const CString& section)
{
    int direction = GetNumber(PrefId::SyncDirection, section);
    // A stored -1 reads as 2; any other value is returned as stored.
    return direction == -1 ? 2 : direction;
}

void CINIAppPrefs::SetSyncDirection(const CString& section, int direction)
{
    SetNumber(PrefId::SyncDirection, section, direction);
}

bool CINIAppPrefs::GetShowStatusBar(const CString& section) { return GetFlag(PrefId::ShowStatusBar, section); }
void CINIAppPrefs::SetShowStatusBar(const CString& section, int show)
{
    SetNumber(PrefId::ShowStatusBar, section, show);
}

bool CINIAppPrefs::GetPasswordRequirements(const CString& section, BYTE block[32])
{
    // A null block gives false. On a failed read, block is left as the caller passed it.
    return block && GetBlock(PrefId::PasswordRequirements, section, block, 32);
}

CString CINIAppPrefs::GetPasswordRequirementsMessage(const CString& section)
{
    return GetText(PrefId::PasswordRequirementsMessage, section);
}

CString CINIAppPrefs::GetPasswordRequirementsError(const CString& section)
{
    return GetText(PrefId::PasswordRequirementsError, section);
}

bool CINIAppPrefs::GetNoPrint(const CString& section) { return GetFlag(PrefId::NoPrint, section); }
void CINIAppPrefs::SetNoPrint(const CString& section, int noPrint) { SetNumber(PrefId::NoPrint, section, noPrint); }

// ----- users and whole sections -----

std::vector<CString> CINIAppPrefs::ReadSectionNames() const
{
    // A list over the cap reads as no sections.
    std::string list;
    zvini::ReadSectionNameList(m_path, list);
    std::vector<CString> names;
    // The list holds names separated by '\0'. Each piece between separators becomes a name, and
    // empty pieces such as the final run are skipped, so "A\0B\0\0" gives A and B.
    for (size_t pos = 0; pos < list.size();) {
        size_t end = list.find('\0', pos);
        if (end == std::string::npos) end = list.size();
        if (end > pos) names.push_back(CString(list.substr(pos, end - pos)));
        pos = end + 1;
    }
    return names;
}

int CINIAppPrefs::ReadWholeSection(const CString& section, CString& lines) const
{
    std::string text;
    // The code from ReadSectionLines is passed through unchanged, and lines receives whatever text
    // was read even when that code is not zero.
    int rc = zvini::ReadSectionLines(m_path, section, text);
    lines = CString(text);
    return rc;
}

void CINIAppPrefs::EnumUsers(const CString& productName, const CString& legacyKeyPrefix, CUserList& users)
{
    for (const CString& section : ReadSectionNames()) {
        // Only sections that GetPlatformTypeOfSection maps to a type of 0 or more are considered.
        // The parse below then takes the user's type and key name from the section name and the
        // stored display name.
        if (GetPlatformTypeOfSection(section) < 0) continue;
        CString displayName = GetText(PrefId::DisplayName, section);
        int32_t type = -1;
        CString keyName;
        if (!ParseUserSectionName(section, displayName, type, keyName)) continue;
        // Names that do not fit the record, or a key that cannot name a
        // folder below the data root, are not taken as users.
        UserRecord record = MakeEmptyUserRecord();
        if (!SetUserRecordText(record.displayName, sizeof(record.displayName), displayName) ||
            !SetUserRecordText(record.keyName, sizeof(record.keyName), keyName) || !IsUsableKeyName(keyName))
            continue;
        record.platformType = type;
        CUserItem* user = new CUserItem(record);
        // Standalone users get the legacy key prefix with each "iPhone" replaced by "Standalone";
        // other types keep the prefix as given.
        if (type == kPlatformTypeStandalone) {
            CString prefix = legacyKeyPrefix;
            prefix.Replace("iPhone", "Standalone");
            user->SetLegacyKey(prefix);
            user->SetStandalone(true);
        } else {
            user->SetLegacyKey(legacyKeyPrefix);
        }
        users.AddTail(user);
    }

    // When no section yields a user, one standalone user is built with fixed display and key names
    // and written through AddUser, so the list never comes back empty.
    if (users.IsEmpty()) {
        UserRecord record = MakeEmptyUserRecord();
        SetUserRecordText(record.displayName, sizeof(record.displayName), "Standalone");
        SetUserRecordText(record.keyName, sizeof(record.keyName), "_Standalone_");
        record.platformType = kPlatformTypeStandalone;
        CUserItem* user = new CUserItem(record);
        CString prefix;
        // The legacy key comes from kLegacyUserKeyFormat with an empty string as its argument.
        prefix.Format(kLegacyUserKeyFormat, "");
        user->SetLegacyKey(prefix);
        user->SetStandalone(true);
        // Listed even when its section cannot be written: the program starts
        // with it, and it is made again at the next start.
        AddUser(user);
        users.AddTail(user);
    }
}

int CINIAppPrefs::AddUser(CUserItem* user)
{
    if (!user || m_path.IsEmpty()) return -1;
    ::SetLastError(0);
    // Writing the display name is what creates the user's section. Returns 0 on success, otherwise
    // the Windows error code, or -1 when none was set.
    if (SetText(PrefId::DisplayName, user, user->GetDisplayName())) return 0;
    const DWORD error = ::GetLastError();
    return error ? (int)error : -1;
}

int CINIAppPrefs::DeleteUser(CUserItem* user)
{
    // A null user returns 0 without touching the file.
    if (!user) return 0;
    return WriteText(m_path, SectionOf(user), nullptr, nullptr);
}

int CINIAppPrefs::DeleteSection(const CString& section) { return WriteText(m_path, section, nullptr, nullptr); }

int CINIAppPrefs::MoveUserSection(const CString& oldSection, CUserItem* user)
{
    // An empty old name, a null user or no file returns 0, the same value as a successful move,
    // with nothing changed.
    if (oldSection.IsEmpty() || !user || m_path.IsEmpty()) return 0;
    // A section that could not be read whole is left where it is: moving
    // part of it would lose the rest.
    CString lines;
    if (int rc = ReadWholeSection(oldSection, lines)) return rc;
    // The new name comes from the user item, which must already carry the name the section is to
    // have.
    CString newSection = SectionOf(user);
    // The settings are written under the new name before the old section goes,
    // so a failed write loses nothing.
    std::string data = lines.Std();
    // WritePrivateProfileSectionA takes key=value strings separated by '\0' and ended by an empty
    // string. The two added nulls end the block whether or not the text read already ends in a
    // separator.
    data.append(2, '\0');
    // This call replaces whatever the new section held with the old section's lines.
    if (!WritePrivateProfileSectionA(newSection, data.c_str(), m_path)) {
        DWORD error = GetLastError();
        return error ? (int)error : -1;
    }
    // INI section names match without regard to case. When the two names differ only in case they
    // are the same section, and deleting the old name would delete what was just written.
    if (oldSection.CompareNoCase(newSection) != 0) WriteText(m_path, oldSection, nullptr, nullptr);
    // The display name is written again, so the new section holds the user's current name rather
    // than the one copied from the old section.
    SetDisplayName(user);
    return 0;
}
bool CINIAppPrefs::HasUserSettings(CUserItem* user)
{
    if (!user || m_path.IsEmpty()) return false;
    CString whole;
    // A section that cannot be read cannot tell that the user is new.
    if (ReadWholeSection(SectionOf(user), whole) != 0) return true;
    const std::string lines = whole.Std();
    const std::string nameKey = PrefKeyOf(PrefId::DisplayName).name;
    // The section text is split at each '\0' into key=value lines. The first line whose key is not
    // the display-name key, compared without case, shows the user has settings. A section holding
    // only the display name, or nothing, gives false; any second key, such as the sort info, makes
    // it true.
    for (size_t at = 0; at < lines.size();) {
        const size_t end = lines.find('\0', at);
        const std::string line = lines.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? lines.size() : end + 1;
        const std::string key = line.substr(0, line.find('='));
        // Lines with nothing before '=' are skipped rather than counted as settings.
        if (key.empty()) continue;
        if (_stricmp(key.c_str(), nameKey.c_str()) != 0) return true;
    }
    return false;
}

// ----- user section -----

void CINIAppPrefs::GetCurrentType(CUserItem* user, uint8_t key[8])
{
    // When the 8-byte block can't be read, key is filled with kAllItemsKey, so the caller always
    // receives a value.
    if (!GetBlock(PrefId::CurrentType, user, key, 8)) std::memcpy(key, kAllItemsKey, 8);
}

void CINIAppPrefs::SetCurrentType(CUserItem* user, const uint8_t key[8])
{
    SetBlock(PrefId::CurrentType, user, key, 8);
}

void CINIAppPrefs::GetCurrentCategory(CUserItem* user, uint8_t key[8])
{
    if (!GetBlock(PrefId::CurrentCategory, user, key, 8)) std::memcpy(key, kAllItemsKey, 8);
}

void CINIAppPrefs::SetCurrentCategory(CUserItem* user, const uint8_t key[8])
{
    SetBlock(PrefId::CurrentCategory, user, key, 8);
}

CString CINIAppPrefs::GetWindowPos(CUserItem* user) { return GetText(PrefId::WindowPos, user); }
void CINIAppPrefs::SetWindowPos(CUserItem* user, const CString& placement)
{
    SetText(PrefId::WindowPos, user, placement);
}

CShowColumns CINIAppPrefs::GetShowColumns(const CString& section, CUserItem* user)
{
    CShowColumns columns = DefaultShowColumns();
    // Stored columns are read only when the platform section's database version is 6 or more.
    // Otherwise, or when the block can't be read, the defaults stand.
    if (user && GetDBVersion(section) >= 6) {
        uint8_t block[CShowColumns::kStoredSize];
        if (GetBlock(PrefId::ShowColumns, user, block, (int)sizeof(block))) columns.ReadBytes(block);
    }
    return columns;
}

void CINIAppPrefs::SetShowColumns(const CString& section, CUserItem* user, const CShowColumns& columns)
{
    if (!user) return;
    // The version is set to 7 before the block is written, which meets the 6-or-more test in
    // GetShowColumns, so the layout is read back.
    SetDBVersion(section, 7);
    uint8_t block[CShowColumns::kStoredSize];
    columns.WriteBytes(block);
    SetBlock(PrefId::ShowColumns, user, block, (int)sizeof(block));
}

int CINIAppPrefs::GetSortInfo(CUserItem* user) { return GetNumber(PrefId::SortInfo, user); }
void CINIAppPrefs::SetSortInfo(CUserItem* user, int sortInfo) { SetNumber(PrefId::SortInfo, user, sortInfo); }
bool CINIAppPrefs::GetShowingDetails(CUserItem* user) { return GetFlag(PrefId::ShowingDetails, user); }
void CINIAppPrefs::SetShowingDetails(CUserItem* user, int showing) { SetNumber(PrefId::ShowingDetails, user, showing); }

int CINIAppPrefs::GetDetailsPaneWidth(CUserItem* user)
{
    int width = GetNumber(PrefId::DetailsPaneWidth, user);
    // A stored width of zero or less reads as the table's default width.
    return width > 0 ? width : PrefKeyOf(PrefId::DetailsPaneWidth).defaultValue;
}

void CINIAppPrefs::SetDetailsPaneWidth(CUserItem* user, int width)
{
    // A width of 0 is not written, leaving the stored width as it was.
    if (width != 0) SetNumber(PrefId::DetailsPaneWidth, user, width);
}

// Forced on while the longest sleep allowed is under an hour.
bool CINIAppPrefs::GetAutoLock(CUserItem* user)
{
    // A null user gives true.
    if (!user) return true;
    // The maximum comes from whatever prefs object the manager currently holds, which need not be
    // this store. With none, the stored flag decides.
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    if (prefs && prefs->GetMaxSleepMinutes(user) < 60) return true;
    return GetFlag(PrefId::AutoLock, user);
}

void CINIAppPrefs::SetAutoLock(CUserItem* user, int autoLock) { SetNumber(PrefId::AutoLock, user, autoLock); }

bool CINIAppPrefs::GetFont(CUserItem* user, BYTE logFont[60])
{
    return logFont && GetBlock(PrefId::Font, user, logFont, 60);
}

void CINIAppPrefs::SetFont(CUserItem* user, const BYTE logFont[60]) { SetBlock(PrefId::Font, user, logFont, 60); }
DWORD CINIAppPrefs::GetRowColor(CUserItem* user) { return (DWORD)GetNumber(PrefId::RowColor, user); }
void CINIAppPrefs::SetRowColor(CUserItem* user, DWORD color) { SetNumber(PrefId::RowColor, user, (int)color); }

// No longer than the longest sleep allowed.
int CINIAppPrefs::GetSleepMinutes(CUserItem* user)
{
    // A null user gives 60 minutes without reading anything.
    if (!user) return 60;
    int minutes = GetNumber(PrefId::SleepMinutes, user);
    std::shared_ptr<CAppPrefs> prefs = CAppPrefMgr::GetInstance()->GetPrefs();
    if (prefs) {
        int maximum = prefs->GetMaxSleepMinutes(user);
        // A stored 30 with a maximum of 15 gives 15, while a stored 10 is returned as is. With no
        // prefs object from the manager, the stored value is returned unclamped.
        if (minutes > maximum) minutes = maximum;
    }
    return minutes;
}

void CINIAppPrefs::SetSleepMinutes(CUserItem* user, int minutes) { SetNumber(PrefId::SleepMinutes, user, minutes); }

// A null user gives -1 rather than the table's default.
int CINIAppPrefs::GetMaxSleepMinutes(CUserItem* user) { return user ? GetNumber(PrefId::MaxSleepMinutes, user) : -1; }

void CINIAppPrefs::SetMaxSleepMinutes(CUserItem* user, int minutes)
{
    SetNumber(PrefId::MaxSleepMinutes, user, minutes);
}

int CINIAppPrefs::GetPasswordGeneratorFlags(CUserItem* user)
{
    // A null user gives -1 rather than the table's default.
    return user ? GetNumber(PrefId::PasswordGeneratorFlags, user) : -1;
}

void CINIAppPrefs::SetPasswordGeneratorFlags(CUserItem* user, int flags)
{
    SetNumber(PrefId::PasswordGeneratorFlags, user, flags);
}

bool CINIAppPrefs::GetCaseSensitive(CUserItem* user) { return GetFlag(PrefId::CaseSensitive, user); }
void CINIAppPrefs::SetCaseSensitive(CUserItem* user, int value) { SetNumber(PrefId::CaseSensitive, user, value); }
bool CINIAppPrefs::GetWholeWord(CUserItem* user) { return GetFlag(PrefId::WholeWord, user); }
void CINIAppPrefs::SetWholeWord(CUserItem* user, int value) { SetNumber(PrefId::WholeWord, user, value); }

CString CINIAppPrefs::GetUserDirectory(CUserItem* user) { return GetText(PrefId::UserDirectory, user); }

bool CINIAppPrefs::SetUserDirectory(CUserItem* user, const CString& folder)
{
    return SetText(PrefId::UserDirectory, user, folder);
}

CString CINIAppPrefs::GetBackupDirectory(CUserItem* user) { return GetText(PrefId::BackupDirectory, user); }

bool CINIAppPrefs::SetBackupDirectory(CUserItem* user, const CString& folder)
{
    return SetText(PrefId::BackupDirectory, user, folder);
}

CString CINIAppPrefs::GetRestoreDirectory(CUserItem* user) { return GetText(PrefId::RestoreDirectory, user); }

bool CINIAppPrefs::SetRestoreDirectory(CUserItem* user, const CString& folder)
{
    return SetText(PrefId::RestoreDirectory, user, folder);
}

int CINIAppPrefs::GetBackupFileCounter(CUserItem* user) { return GetNumber(PrefId::BackupFileCounter, user); }

void CINIAppPrefs::SetBackupFileCounter(CUserItem* user, int counter)
{
    SetNumber(PrefId::BackupFileCounter, user, counter);
}

int CINIAppPrefs::GetHintQuestionNumber(CUserItem* user) { return GetNumber(PrefId::HintQuestionNumber, user); }

void CINIAppPrefs::SetHintQuestionNumber(CUserItem* user, int number)
{
    SetNumber(PrefId::HintQuestionNumber, user, number);
}

CAppPrefs::BufferPair CINIAppPrefs::GetHintQuestionBuffer(CUserItem* user)
{
    return GetBuffer(PrefId::HintQuestionBufferLength, PrefId::HintQuestionBuffer, user);
}

void CINIAppPrefs::SetHintQuestionBuffer(CUserItem* user, const BYTE* buffer, int length)
{
    SetBuffer(PrefId::HintQuestionBufferLength, PrefId::HintQuestionBuffer, user, buffer, length);
}

CAppPrefs::BufferPair CINIAppPrefs::GetHintBuffer(CUserItem* user)
{
    return GetBuffer(PrefId::HintBufferLength, PrefId::HintBuffer, user);
}

void CINIAppPrefs::SetHintBuffer(CUserItem* user, const BYTE* buffer, int length)
{
    SetBuffer(PrefId::HintBufferLength, PrefId::HintBuffer, user, buffer, length);
}

CString CINIAppPrefs::GetHint(CUserItem* user) { return GetText(PrefId::Hint, user); }

// An empty hint removes the key.
void CINIAppPrefs::SetHint(CUserItem* user, const CString& hint)
{
    SetText(PrefId::Hint, user, hint.IsEmpty() ? nullptr : (const char*)hint);
}

int CINIAppPrefs::GetLatestView(CUserItem* user) { return GetNumber(PrefId::LatestView, user); }
void CINIAppPrefs::SetLatestView(CUserItem* user, int view) { SetNumber(PrefId::LatestView, user, view); }
bool CINIAppPrefs::GetAutoSubmit(CUserItem* user) { return GetFlag(PrefId::AutoSubmit, user); }
void CINIAppPrefs::SetAutoSubmit(CUserItem* user, int value) { SetNumber(PrefId::AutoSubmit, user, value); }
bool CINIAppPrefs::GetSearchColumns(CUserItem* user) { return GetFlag(PrefId::SearchColumns, user); }
void CINIAppPrefs::SetSearchColumns(CUserItem* user, int value) { SetNumber(PrefId::SearchColumns, user, value); }

bool CINIAppPrefs::GetClearClipboardOnExit(CUserItem* user) { return GetFlag(PrefId::ClearClipboardOnExit, user); }

void CINIAppPrefs::SetClearClipboardOnExit(CUserItem* user, int value)
{
    SetNumber(PrefId::ClearClipboardOnExit, user, value);
}

CAppPrefs::TimerPair CINIAppPrefs::GetClearClipboardTimer(CUserItem* user)
{
    return GetTimer(PrefId::ClearClipboardTimer, user);
}

void CINIAppPrefs::SetClearClipboardTimer(CUserItem* user, TimerPair timer)
{
    SetTimer(PrefId::ClearClipboardTimer, user, timer);
}

CString CINIAppPrefs::GetDisplayName(CUserItem* user) { return GetText(PrefId::DisplayName, user); }

void CINIAppPrefs::SetDisplayName(CUserItem* user)
{
    if (user) SetText(PrefId::DisplayName, user, user->GetDisplayName());
}

std::vector<std::vector<BYTE>> CINIAppPrefs::GetSyncFiles(CUserItem* user, int size)
{
    std::vector<std::vector<BYTE>> files;
    // This read comes before the null-user check. GetNumber gives the table's default for a null
    // user, and the check below then returns an empty list.
    const int stored = GetNumber(PrefId::SyncFileCount, user);
    // Nothing is read when there is no user, no positive stored count, or a size outside
    // 1..kMaxPrefsBlockSize. Size is the byte length each decoded block is given.
    if (!user || stored <= 0 || size <= 0 || size > kMaxPrefsBlockSize) return files;
    // The stored number is only a number: the section is read once and the
    // list holds the entries it has, whatever the count says.
    std::string lines;
    if (zvini::ReadSectionLines(m_path, SectionOf(user), lines) != 0) return files;
    // The table's name is the format SetSyncFile fills with the index. Its first 8 characters are
    // the fixed part every sync file key starts with.
    const CString prefix(PrefKeyOf(PrefId::SyncFile).name, 8);  // "SyncFile"
    std::map<int, std::string> values;
    for (size_t at = 0; at < lines.size();) {
        const size_t end = lines.find('\0', at);
        const std::string line = lines.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? lines.size() : end + 1;
        const size_t equals = line.find('=');
        // At least one character must sit between the prefix and '=' to hold the index.
        if (equals == std::string::npos || equals <= 8) continue;
        if (CString(line.substr(0, 8).c_str()).CompareNoCase(prefix) != 0) continue;
        long long index = 0;
        size_t i = 8;
        // The digits after the prefix form the index, and accumulation stops once the index passes
        // the stored count, so a long digit run cannot overflow. With a stored count of 3,
        // "SyncFile2=" gives 2, while "SyncFile12=" reaches 12, fails the range test and is
        // skipped. An index of 0 or any non-digit before '=' is skipped too.
        while (i < equals && line[i] >= '0' && line[i] <= '9' && index <= stored)
            index = index * 10 + (line[i++] - '0');
        if (i != equals || index < 1 || index > stored) continue;
        // The first of two same keys is the one the system reads.
        values.emplace(static_cast<int>(index), line.substr(equals + 1));
    }
    // The map is ordered by index, so files come back in index order and missing indexes are
    // simply absent. A stored count of 3 with keys 1 and 3 gives two entries.
    for (const auto& entry : values) {
        std::vector<BYTE> block(static_cast<size_t>(size));
        // A value that does not decode into size bytes is kept as an empty block, so every index
        // found still has its place in the list.
        if (!DecodePrefsBlock(entry.second.c_str(), block.data(), block.size())) block.clear();
        files.push_back(std::move(block));
    }
    return files;
}

void CINIAppPrefs::SetSyncFileCount(CUserItem* user, int count) { SetNumber(PrefId::SyncFileCount, user, count); }

void CINIAppPrefs::SetSyncFile(CUserItem* user, int index, const BYTE* buffer, int size)
{
    if (!user) return;
    CString key;
    // The key is the table's name format filled with index, matching the names GetSyncFiles
    // parses; index is not range-checked here.
    key.Format(PrefKeyOf(PrefId::SyncFile).name, index);
    WriteBlock(m_path, SectionOf(user), key, buffer, size);
}

bool CINIAppPrefs::GetMinimizeToSystemTray(CUserItem* user) { return GetFlag(PrefId::MinimizeToSystemTray, user); }

void CINIAppPrefs::SetMinimizeToSystemTray(CUserItem* user, int value)
{
    SetNumber(PrefId::MinimizeToSystemTray, user, value);
}

CAppPrefs::TimerPair CINIAppPrefs::GetClearPasswordTimer(CUserItem* user)
{
    return GetTimer(PrefId::ClearPasswordTimer, user);
}

void CINIAppPrefs::SetClearPasswordTimer(CUserItem* user, TimerPair timer)
{
    SetTimer(PrefId::ClearPasswordTimer, user, timer);
}

int CINIAppPrefs::GetExportImportHint(CUserItem* user) { return user ? GetNumber(PrefId::ExportImportHint, user) : 0; }

void CINIAppPrefs::SetExportImportHint(CUserItem* user, int hint) { SetNumber(PrefId::ExportImportHint, user, hint); }

int CINIAppPrefs::GetBackupRestoreHint(CUserItem* user)
{
    return user ? GetNumber(PrefId::BackupRestoreHint, user) : 0;
}

void CINIAppPrefs::SetBackupRestoreHint(CUserItem* user, int hint) { SetNumber(PrefId::BackupRestoreHint, user, hint); }

// At most 10 is kept; a negative count reads as 0.
void CINIAppPrefs::SetLoginAttemptCount(CUserItem* user, int count)
{
    // A count above 10 is not written, so the stored count stays as it was.
    if (count <= 10) SetNumber(PrefId::LoginAttemptCount, user, count);
}

int CINIAppPrefs::GetLoginAttemptCount(CUserItem* user)
{
    int count = GetNumber(PrefId::LoginAttemptCount, user);
    return count < 0 ? 0 : count;
}

int CINIAppPrefs::GetMasterPasswordNote(CUserItem* user)
{
    if (!user) return -1;
    const int note = GetNumber(PrefId::MasterPasswordNote, user);
    // Only 0 and 1 are returned as stored. Any other stored value gives -1, as does a null user.
    return note == 0 || note == 1 ? note : -1;
}

void CINIAppPrefs::SetMasterPasswordNote(CUserItem* user, int hasPassword)
{
    // Written only when it changes: it is read at every start.
    if (user && GetMasterPasswordNote(user) != (hasPassword ? 1 : 0))
        SetNumber(PrefId::MasterPasswordNote, user, hasPassword ? 1 : 0);
}
