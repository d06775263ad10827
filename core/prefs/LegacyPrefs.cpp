/*
 * Serves the same preference calls from the registry under HKEY_CURRENT_USER, in the older layout.
 * Platform and per-user profile values live under Software\<registry key>\<profile
 * name>\<section>. Reads go directly through CRegistry so value types and sizes can be checked,
 * while writes go through the application's WriteProfile calls, which MFC sends to that same path
 * when a registry key is set. Keys the table places at PrefPlace::UserKey are kept instead
 * directly under the user's legacy key, opened through the LegacyUserKeys helpers. Values this
 * layout never held read as fixed results, and their setters write nothing.
 */
#include "core/prefs/LegacyPrefs.h"

#include <cstring>

#include "core/prefs/LegacyUserKeys.h"
#include "core/prefs/PrefKeys.h"
#include "core/prefs/Registry.h"
#include "core/items/ShowColumns.h"
#include "core/users/UserItem.h"
#include "framework/WinApp.h"

namespace {

// A value directly under the user's key may create the key.
const bool kCreatingKey = true;

}  // namespace

// m_app supplies the registry key name, the profile name and the write calls. With a null app,
// every profile read falls back to its default or empty value and every profile write does
// nothing.
CLegacyPrefs::CLegacyPrefs(const CWinApp* app) : m_app(app) {}

CLegacyPrefs::~CLegacyPrefs() {}

// ---- profile access ----

CString CLegacyPrefs::ProfileKeyPath(const CString& section) const
{
    // Any missing part gives an empty path, which each caller treats as a failed read. For
    // example, registry key K, profile P and section S give Software\K\P\S.
    if (!m_app || !m_app->m_pszRegistryKey || !m_app->m_pszProfileName || section.IsEmpty()) return CString();
    CString path("Software\\");
    path += m_app->m_pszRegistryKey;
    path += "\\";
    path += m_app->m_pszProfileName;
    path += "\\";
    path += section;
    return path;
}

bool CLegacyPrefs::ReadProfileInt(const CString& section, const char* entry, DWORD& value) const
{
    CString path = ProfileKeyPath(section);
    CRegistry key;
    DWORD data = 0, size = sizeof data, type = 0;
    // Only a REG_DWORD of exactly four bytes counts. A missing key, another type or another size
    // returns false and leaves value untouched.
    if (path.IsEmpty() || !key.Open(HKEY_CURRENT_USER, path) || !key.ReadValue(entry, &data, size, &type) ||
        type != REG_DWORD || size != sizeof data)
        return false;
    value = data;
    return true;
}

int CLegacyPrefs::GetProfileInt(const CString& section, const char* entry, int defaultValue) const
{
    DWORD value = 0;
    return ReadProfileInt(section, entry, value) ? int(value) : defaultValue;
}

CString CLegacyPrefs::GetProfileText(const CString& section, const char* entry) const
{
    CString path = ProfileKeyPath(section);
    CRegistry key;
    CString text;
    DWORD type = 0, size = 0;
    // The first read passes no buffer and only learns the type. Text is read only for REG_SZ or
    // REG_EXPAND_SZ; any other type, or a missing value, gives an empty string.
    if (!path.IsEmpty() && key.Open(HKEY_CURRENT_USER, path) && key.ReadValue(entry, nullptr, size, &type) &&
        (type == REG_SZ || type == REG_EXPAND_SZ))
        key.ReadString(entry, text);
    return text;
}

bool CLegacyPrefs::ReadProfileBlock(const CString& section, const char* entry, std::vector<BYTE>& data) const
{
    data.clear();
    CString path = ProfileKeyPath(section);
    CRegistry key;
    if (path.IsEmpty() || !key.Open(HKEY_CURRENT_USER, path)) return false;
    // The value's size is queried first and the vector sized to it before the read.
    DWORD size = key.GetValueSize(entry), type = 0;
    data.resize(size);
    if (!key.ReadValue(entry, data.data(), size, &type) || type != REG_BINARY) {
        data.clear();
        return false;
    }
    // Resized again to the size the read reported, which can differ from the size queried before
    // it.
    data.resize(size);
    return true;
}

void CLegacyPrefs::WriteProfileInt(const CString& section, const char* entry, int value) const
{
    // Writes go through CWinApp so they land where MFC keeps profile values. An empty section or
    // no app writes nothing.
    if (m_app && !section.IsEmpty()) m_app->WriteProfileInt(section, entry, value);
}

bool CLegacyPrefs::WriteProfileText(const CString& section, const char* entry, const CString& text) const
{
    return m_app && !section.IsEmpty() && m_app->WriteProfileString(section, entry, text);
}

void CLegacyPrefs::WriteProfileBlock(const CString& section, const char* entry, const BYTE* data, UINT size) const
{
    if (m_app && !section.IsEmpty()) m_app->WriteProfileBinary(section, entry, data, size);
}

// ---- the table's keys ----

int CLegacyPrefs::GetNumber(PrefId id, const CString& section) const
{
    const PrefKey& key = PrefKeyOf(id);
    // Non-block numbers are REG_DWORD profile values, with the table's default when absent.
    if (key.type != PrefType::IntBlock) return GetProfileInt(section, key.name, key.defaultValue);
    std::vector<BYTE> data;
    // Shorter than 4 bytes: the default rather than bytes past the value.
    if (!ReadProfileBlock(section, key.name, data) || data.size() < 4) return key.defaultValue;
    int value;
    // The first four bytes are copied in the machine's byte order, the same form SetNumber writes;
    // any bytes past four are ignored.
    std::memcpy(&value, data.data(), 4);
    return value;
}

int CLegacyPrefs::GetNumber(PrefId id, CUserItem* user) const
{
    const PrefKey& key = PrefKeyOf(id);
    if (!user) return key.defaultValue;
    // Keys not placed at the user key live in the user's legacy profile section and go through the
    // section overload.
    if (key.place != PrefPlace::UserKey) return GetNumber(id, user->GetLegacyProfileSection());
    CRegistry registry;
    DWORD value = 0;
    // UserKey values are DWORDs directly under the user's legacy key. A key that won't open, or a
    // missing value, gives the default.
    if (OpenLegacyUserKey(user, registry) && registry.ReadDWORD(key.name, value)) return int(value);
    return key.defaultValue;
}

bool CLegacyPrefs::GetFlag(PrefId id, const CString& section) const
{
    return PrefFlagIsOn(PrefKeyOf(id), GetNumber(id, section));
}

bool CLegacyPrefs::GetFlag(PrefId id, CUserItem* user) const
{
    const PrefKey& key = PrefKeyOf(id);
    // StoredFlag keys are read by ReadStoredFlag from the user's legacy key and give false when
    // that key won't open. Every other key goes through GetNumber and PrefFlagIsOn.
    if (key.type != PrefType::StoredFlag) return PrefFlagIsOn(key, GetNumber(id, user));
    CRegistry registry;
    return OpenLegacyUserKey(user, registry) && ReadStoredFlag(registry, key.name);
}

void CLegacyPrefs::SetNumber(PrefId id, const CString& section, int value) const
{
    const PrefKey& key = PrefKeyOf(id);
    if (key.type == PrefType::IntBlock)
        WriteProfileBlock(section, key.name, reinterpret_cast<const BYTE*>(&value), 4);
    else
        WriteProfileInt(section, key.name, value);
}

// A value directly under the user's key goes only into an existing key,
// unless createKey.
void CLegacyPrefs::SetNumber(PrefId id, CUserItem* user, int value, bool createKey) const
{
    const PrefKey& key = PrefKeyOf(id);
    if (!user) return;
    if (key.place != PrefPlace::UserKey) {
        SetNumber(id, user->GetLegacyProfileSection(), value);
        return;
    }
    CRegistry registry;
    if (createKey ? OpenOrCreateLegacyUserKey(user, registry) : OpenLegacyUserKey(user, registry))
        registry.WriteDWORD(key.name, DWORD(value));
}

CString CLegacyPrefs::GetText(PrefId id, const CString& section) const
{
    return GetProfileText(section, PrefKeyOf(id).name);
}

CString CLegacyPrefs::GetText(PrefId id, CUserItem* user) const
{
    const PrefKey& key = PrefKeyOf(id);
    // UserKey texts are read straight from the user's legacy key. Others come from the user's
    // profile section, and a null user reads as empty.
    if (key.place == PrefPlace::UserKey) return ReadLegacyUserString(user, key.name);
    return user ? GetText(id, user->GetLegacyProfileSection()) : CString();
}

bool CLegacyPrefs::SetText(PrefId id, const CString& section, const CString& text) const
{
    return WriteProfileText(section, PrefKeyOf(id).name, text);
}

bool CLegacyPrefs::SetText(PrefId id, CUserItem* user, const CString& text) const
{
    const PrefKey& key = PrefKeyOf(id);
    // UserKey texts are written straight to the user's legacy key. Others go to the user's profile
    // section, and a null user writes nothing and gives false.
    if (key.place == PrefPlace::UserKey) return WriteLegacyUserString(user, key.name, text);
    return user && SetText(id, user->GetLegacyProfileSection(), text);
}

// Only a value of exactly the size asked for is read.
bool CLegacyPrefs::GetBlock(PrefId id, const CString& section, BYTE* out, size_t size) const
{
    std::vector<BYTE> data;
    if (!ReadProfileBlock(section, PrefKeyOf(id).name, data) || data.size() != size) return false;
    std::memcpy(out, data.data(), size);
    return true;
}

bool CLegacyPrefs::GetBlock(PrefId id, CUserItem* user, BYTE* out, size_t size) const
{
    // A null user gives false; otherwise the user's legacy profile section is read.
    return user && GetBlock(id, user->GetLegacyProfileSection(), out, size);
}

void CLegacyPrefs::SetBlock(PrefId id, CUserItem* user, const BYTE* data, UINT size) const
{
    if (user) WriteProfileBlock(user->GetLegacyProfileSection(), PrefKeyOf(id).name, data, size);
}

// ---- platform values ----

CString CLegacyPrefs::GetCurrentUser(const CString& section) { return GetText(PrefId::CurrentUser, section); }

void CLegacyPrefs::SetCurrentUser(const CString& section, const CString& keyName)
{
    // Unlike the INI store, this writes an empty key name too.
    SetText(PrefId::CurrentUser, section, keyName);
}

void CLegacyPrefs::EnumUsers(const CString& productName, const CString& legacyKeyPrefix, CUserList& users)
{
    EnumLegacyUsers(productName, legacyKeyPrefix, users);
}

int CLegacyPrefs::AddUser(CUserItem* user)
{
    if (!user) return -1;
    CString path = user->GetLegacyKey();
    // A user with no legacy key returns 0 and nothing is written.
    if (path.IsEmpty()) return 0;
    CRegistry key(HKEY_CURRENT_USER, path);
    // Creating the key and writing the display name must both succeed to return 0. If either fails
    // the result is -1, with no error code.
    return key.CreateKey() && key.WriteString(PrefNameOf(PrefId::DisplayName), user->GetDisplayName()) ? 0 : -1;
}

int CLegacyPrefs::DeleteUser(CUserItem* user)
{
    CString path = LegacyKeyOf(user);
    if (path.IsEmpty()) return 0;  // never the whole hive
    return int(DeleteRegistryTree(HKEY_CURRENT_USER, path));
}

int CLegacyPrefs::DeleteSection(const CString& section)
{
    // The section is a path from the root of HKEY_CURRENT_USER, not one below the profile path. An
    // empty path is refused, so the whole hive is not passed to the delete.
    if (section.IsEmpty()) return ERROR_INVALID_PARAMETER;
    return int(DeleteRegistryTree(HKEY_CURRENT_USER, section));
}

int CLegacyPrefs::GetDBVersion(const CString& section) { return GetNumber(PrefId::LegacyDBVersion, section); }

void CLegacyPrefs::SetDBVersion(const CString& section, int version)
{
    SetNumber(PrefId::LegacyDBVersion, section, version);
}

bool CLegacyPrefs::GetVirginSync(const CString& section) { return GetFlag(PrefId::LegacyVirginSync, section); }

void CLegacyPrefs::SetVirginSync(const CString& section, bool virgin)
{
    // Stored as a plain 1 or 0 and read back through GetFlag, unlike the offset form the INI store
    // uses.
    SetNumber(PrefId::LegacyVirginSync, section, virgin ? 1 : 0);
}

int CLegacyPrefs::GetSyncDirection(const CString& section)
{
    int direction = GetNumber(PrefId::SyncDirection, section);
    // A stored -1 reads as 1 here, where the INI store maps it to 2.
    return direction == -1 ? 1 : direction;
}

void CLegacyPrefs::SetSyncDirection(const CString& section, int direction)
{
    SetNumber(PrefId::SyncDirection, section, direction);
}

bool CLegacyPrefs::GetShowStatusBar(const CString& section) { return GetFlag(PrefId::LegacyShowStatusBar, section); }

void CLegacyPrefs::SetShowStatusBar(const CString& section, int show)
{
    SetNumber(PrefId::LegacyShowStatusBar, section, show);
}

bool CLegacyPrefs::GetPasswordRequirements(const CString& section, BYTE block[32])
{
    if (!block) return false;
    // Zeroed first, so a failed read leaves zeros rather than the caller's bytes. This includes a
    // stored value that is not exactly 32 bytes.
    std::memset(block, 0, 32);
    return GetBlock(PrefId::PasswordRequirements, section, block, 32);
}

CString CLegacyPrefs::GetPasswordRequirementsMessage(const CString& section)
{
    return GetText(PrefId::PasswordRequirementsMessage, section);
}

CString CLegacyPrefs::GetPasswordRequirementsError(const CString& section)
{
    return GetText(PrefId::PasswordRequirementsError, section);
}

bool CLegacyPrefs::GetNoPrint(const CString& section)
{
    // The section named as a path from the root of the hive.
    CRegistry key;
    return !section.IsEmpty() && key.Open(HKEY_CURRENT_USER, section) &&
           ReadStoredFlag(key, PrefNameOf(PrefId::LegacyNoPrint));
}

void CLegacyPrefs::SetNoPrint(const CString&, int) {}

// ---- user values in the user's profile section ----

void CLegacyPrefs::GetCurrentType(CUserItem* user, uint8_t key[8])
{
    // Falls back to kAllItemsKey when the block is missing or not exactly 8 bytes. A null key
    // array is left alone.
    if (key && !GetBlock(PrefId::CurrentType, user, key, 8)) std::memcpy(key, kAllItemsKey, 8);
}

void CLegacyPrefs::SetCurrentType(CUserItem* user, const uint8_t key[8])
{
    if (key) SetBlock(PrefId::CurrentType, user, key, 8);
}

void CLegacyPrefs::GetCurrentCategory(CUserItem* user, uint8_t key[8])
{
    if (key && !GetBlock(PrefId::CurrentCategory, user, key, 8)) std::memcpy(key, kAllItemsKey, 8);
}

void CLegacyPrefs::SetCurrentCategory(CUserItem* user, const uint8_t key[8])
{
    if (key) SetBlock(PrefId::CurrentCategory, user, key, 8);
}

CString CLegacyPrefs::GetWindowPos(CUserItem* user) { return GetText(PrefId::WindowPos, user); }
void CLegacyPrefs::SetWindowPos(CUserItem* user, const CString& placement)
{
    SetText(PrefId::WindowPos, user, placement);
}

CShowColumns CLegacyPrefs::GetShowColumns(const CString& section, CUserItem* user)
{
    CShowColumns columns = DefaultShowColumns();
    if (!user) return columns;
    const char* name = PrefNameOf(PrefId::ShowColumns);
    std::vector<BYTE> data;
    // The user's legacy profile section is tried first, and the given platform section only when
    // that read fails.
    bool read = ReadProfileBlock(user->GetLegacyProfileSection(), name, data);
    if (!read) read = ReadProfileBlock(section, name, data);
    // A stored layout shorter than the fixed form is not read past its end.
    if (read && data.size() >= size_t(CShowColumns::kStoredSize)) columns.ReadBytes(data.data());
    return columns;
}

void CLegacyPrefs::SetShowColumns(const CString& section, CUserItem* user, const CShowColumns& columns)
{
    if (!user) return;
    // The version goes to the section passed in, while the layout goes only to the user's section,
    // which GetShowColumns reads first.
    SetNumber(PrefId::LegacyDBVersion, section, 6);
    uint8_t block[CShowColumns::kStoredSize];
    columns.WriteBytes(block);
    SetBlock(PrefId::ShowColumns, user, block, sizeof block);
}

int CLegacyPrefs::GetSortInfo(CUserItem* user) { return GetNumber(PrefId::SortInfo, user); }
void CLegacyPrefs::SetSortInfo(CUserItem* user, int sortInfo) { SetNumber(PrefId::SortInfo, user, sortInfo); }
bool CLegacyPrefs::GetShowingDetails(CUserItem* user) { return GetFlag(PrefId::ShowingDetails, user); }
void CLegacyPrefs::SetShowingDetails(CUserItem* user, int showing) { SetNumber(PrefId::ShowingDetails, user, showing); }
int CLegacyPrefs::GetDetailsPaneWidth(CUserItem* user) { return GetNumber(PrefId::DetailsPaneWidth, user); }
void CLegacyPrefs::SetDetailsPaneWidth(CUserItem* user, int width) { SetNumber(PrefId::DetailsPaneWidth, user, width); }
// A null user reads as off here, where the INI store reads it as on.
bool CLegacyPrefs::GetAutoLock(CUserItem* user) { return user && GetFlag(PrefId::LegacyAutoLock, user); }
void CLegacyPrefs::SetAutoLock(CUserItem* user, int autoLock) { SetNumber(PrefId::LegacyAutoLock, user, autoLock); }

bool CLegacyPrefs::GetFont(CUserItem* user, BYTE logFont[60])
{
    return logFont && GetBlock(PrefId::Font, user, logFont, 60);
}

void CLegacyPrefs::SetFont(CUserItem* user, const BYTE logFont[60])
{
    if (logFont) SetBlock(PrefId::Font, user, logFont, 60);
}

DWORD CLegacyPrefs::GetRowColor(CUserItem* user) { return DWORD(GetNumber(PrefId::RowColor, user)); }
void CLegacyPrefs::SetRowColor(CUserItem* user, DWORD color) { SetNumber(PrefId::RowColor, user, int(color)); }

// No longer than the longest sleep allowed.
int CLegacyPrefs::GetSleepMinutes(CUserItem* user)
{
    // Both values are compared as unsigned, so a negative maximum such as -1 becomes the largest
    // unsigned value and leaves minutes unclamped. Thus 30 with a maximum of -1 gives 30, while 30
    // with a maximum of 15 gives 15. A negative minutes value likewise yields the maximum.
    unsigned minutes = unsigned(GetNumber(PrefId::SleepMinutes, user));
    unsigned maximum = unsigned(GetMaxSleepMinutes(user));
    return int(minutes < maximum ? minutes : maximum);
}

void CLegacyPrefs::SetSleepMinutes(CUserItem* user, int minutes) { SetNumber(PrefId::SleepMinutes, user, minutes); }
int CLegacyPrefs::GetMaxSleepMinutes(CUserItem* user) { return GetNumber(PrefId::MaxSleepMinutes, user); }

void CLegacyPrefs::SetMaxSleepMinutes(CUserItem* user, int minutes)
{
    SetNumber(PrefId::MaxSleepMinutes, user, minutes);
}

int CLegacyPrefs::GetPasswordGeneratorFlags(CUserItem* user) { return GetNumber(PrefId::PasswordGeneratorFlags, user); }

void CLegacyPrefs::SetPasswordGeneratorFlags(CUserItem* user, int flags)
{
    SetNumber(PrefId::PasswordGeneratorFlags, user, flags);
}

bool CLegacyPrefs::GetCaseSensitive(CUserItem* user) { return GetFlag(PrefId::LegacyCaseSensitive, user); }
void CLegacyPrefs::SetCaseSensitive(CUserItem* user, int value) { SetNumber(PrefId::LegacyCaseSensitive, user, value); }
bool CLegacyPrefs::GetWholeWord(CUserItem* user) { return GetFlag(PrefId::LegacyWholeWord, user); }
void CLegacyPrefs::SetWholeWord(CUserItem* user, int value) { SetNumber(PrefId::LegacyWholeWord, user, value); }

// ---- user values directly under the user's legacy key ----

CString CLegacyPrefs::GetUserDirectory(CUserItem* user) { return GetText(PrefId::UserDirectory, user); }

bool CLegacyPrefs::SetUserDirectory(CUserItem* user, const CString& folder)
{
    return SetText(PrefId::UserDirectory, user, folder);
}

CString CLegacyPrefs::GetBackupDirectory(CUserItem* user) { return GetText(PrefId::BackupDirectory, user); }

bool CLegacyPrefs::SetBackupDirectory(CUserItem* user, const CString& folder)
{
    return SetText(PrefId::BackupDirectory, user, folder);
}

CString CLegacyPrefs::GetRestoreDirectory(CUserItem* user) { return GetText(PrefId::RestoreDirectory, user); }

bool CLegacyPrefs::SetRestoreDirectory(CUserItem* user, const CString& folder)
{
    return SetText(PrefId::RestoreDirectory, user, folder);
}

int CLegacyPrefs::GetBackupFileCounter(CUserItem* user) { return GetNumber(PrefId::BackupFileCounter, user); }

void CLegacyPrefs::SetBackupFileCounter(CUserItem* user, int counter)
{
    SetNumber(PrefId::BackupFileCounter, user, counter);
}

int CLegacyPrefs::GetHintQuestionNumber(CUserItem* user) { return GetNumber(PrefId::LegacyHintQuestionNumber, user); }

void CLegacyPrefs::SetHintQuestionNumber(CUserItem* user, int number)
{
    SetNumber(PrefId::LegacyHintQuestionNumber, user, number);
}

CAppPrefs::BufferPair CLegacyPrefs::GetHintQuestionBuffer(CUserItem* user)
{
    // Hint buffers are read from the user's legacy key as one value, with no separate length key
    // as in the INI store.
    return ReadLegacyUserBuffer(user, PrefNameOf(PrefId::HintQuestionBuffer));
}

void CLegacyPrefs::SetHintQuestionBuffer(CUserItem* user, const BYTE* buffer, int length)
{
    WriteLegacyUserBuffer(user, PrefNameOf(PrefId::HintQuestionBuffer), buffer, length);
}

CAppPrefs::BufferPair CLegacyPrefs::GetHintBuffer(CUserItem* user)
{
    return ReadLegacyUserBuffer(user, PrefNameOf(PrefId::HintBuffer));
}

void CLegacyPrefs::SetHintBuffer(CUserItem* user, const BYTE* buffer, int length)
{
    WriteLegacyUserBuffer(user, PrefNameOf(PrefId::HintBuffer), buffer, length);
}

CString CLegacyPrefs::GetHint(CUserItem* user) { return GetText(PrefId::Hint, user); }
void CLegacyPrefs::SetHint(CUserItem* user, const CString& hint) { SetText(PrefId::Hint, user, hint); }
int CLegacyPrefs::GetLatestView(CUserItem* user) { return GetNumber(PrefId::LatestView, user); }
// If the latest view key sits directly under the user's key, this write creates that key when it
// is missing.
void CLegacyPrefs::SetLatestView(CUserItem* user, int view) { SetNumber(PrefId::LatestView, user, view, kCreatingKey); }
bool CLegacyPrefs::GetAutoSubmit(CUserItem* user) { return GetFlag(PrefId::LegacyAutoSubmit, user); }
void CLegacyPrefs::SetAutoSubmit(CUserItem* user, int value)
{
    SetNumber(PrefId::LegacyAutoSubmit, user, value, kCreatingKey);
}
bool CLegacyPrefs::GetSearchColumns(CUserItem* user) { return GetFlag(PrefId::LegacySearchColumns, user); }

void CLegacyPrefs::SetSearchColumns(CUserItem* user, int value)
{
    SetNumber(PrefId::LegacySearchColumns, user, value, kCreatingKey);
}

bool CLegacyPrefs::GetClearClipboardOnExit(CUserItem* user)
{
    return GetFlag(PrefId::LegacyClearClipboardOnExit, user);
}

void CLegacyPrefs::SetClearClipboardOnExit(CUserItem* user, int value)
{
    SetNumber(PrefId::LegacyClearClipboardOnExit, user, value);
}

CString CLegacyPrefs::GetDisplayName(CUserItem* user) { return GetText(PrefId::DisplayName, user); }

// Only into an existing key.
void CLegacyPrefs::SetDisplayName(CUserItem* user)
{
    CRegistry key;
    if (user && OpenLegacyUserKey(user, key)) key.WriteString(PrefNameOf(PrefId::DisplayName), user->GetDisplayName());
}

// ---- values older versions did not keep ----

CAppPrefs::TimerPair CLegacyPrefs::GetClearClipboardTimer(CUserItem*) { return {0, 0}; }
void CLegacyPrefs::SetClearClipboardTimer(CUserItem*, TimerPair) {}
std::vector<std::vector<BYTE>> CLegacyPrefs::GetSyncFiles(CUserItem*, int) { return {}; }
void CLegacyPrefs::SetSyncFileCount(CUserItem*, int) {}
void CLegacyPrefs::SetSyncFile(CUserItem*, int, const BYTE*, int) {}
// Any non-null user reads as on, though nothing is stored for it.
bool CLegacyPrefs::GetMinimizeToSystemTray(CUserItem* user) { return user != nullptr; }
void CLegacyPrefs::SetMinimizeToSystemTray(CUserItem*, int) {}
CAppPrefs::TimerPair CLegacyPrefs::GetClearPasswordTimer(CUserItem*) { return {0, 0}; }
void CLegacyPrefs::SetClearPasswordTimer(CUserItem*, TimerPair) {}
int CLegacyPrefs::GetExportImportHint(CUserItem*) { return 0; }
void CLegacyPrefs::SetExportImportHint(CUserItem*, int) {}
int CLegacyPrefs::GetBackupRestoreHint(CUserItem*) { return 0; }
void CLegacyPrefs::SetBackupRestoreHint(CUserItem*, int) {}
void CLegacyPrefs::SetLoginAttemptCount(CUserItem*, int) {}
int CLegacyPrefs::GetLoginAttemptCount(CUserItem*) { return 0; }
// -1 is the same value the INI store gives when no 0 or 1 note is stored.
int CLegacyPrefs::GetMasterPasswordNote(CUserItem*) { return -1; }
void CLegacyPrefs::SetMasterPasswordNote(CUserItem*, int) {}
// Nothing is moved. 0 is also what the INI store's MoveUserSection returns on success.
int CLegacyPrefs::MoveUserSection(const CString&, CUserItem*) { return 0; }
// There is no user section here to inspect, so every user reads as having none.
bool CLegacyPrefs::HasUserSettings(CUserItem*) { return false; }
