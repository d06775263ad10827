/*
 * Declares the registry-backed CAppPrefs that the migration reads from. MigrateLegacyPreferences
 * hands it to CopyPreferences as the source: each value is read through the overrides and written
 * to the file preferences, then DeleteUser runs for each copied user and DeleteSection runs for
 * the platform section. The private helpers form two layers. The PrefId helpers look a key up in
 * the shared key table and pick its place. The Profile helpers read or write one value under a
 * profile section's registry path. m_app is the only state.
 */
#pragma once
// CLegacyPrefs: the preferences where older versions of the program kept
// them, in the registry under HKEY_CURRENT_USER. Created only to migrate
// them into the preferences file at start-up and to delete the old tree.
//
// Platform values and most user values are profile values of the
// application object (HKCU\Software\<registry key>\<profile name>\<section>);
// a few user values sit directly under the user's legacy key
// (HKCU\<legacy key>). Reading never creates a key, so values that the
// migration deleted do not come back as empty keys.
#include <vector>

#include "core/prefs/AppPrefs.h"

class CWinApp;
// Declared opaque with int as its underlying type, which must match the definition in
// core/prefs/PrefKeys.h for both declarations to name one enum.
enum class PrefId : int;

// Overrides that take a section address a platform section. Overrides that take a user find that
// user's profile section or legacy key from the user item.
class CLegacyPrefs : public CAppPrefs {
public:
    // The application object supplies the registry key and profile name under which profile values
    // are read; only the pointer is kept, in m_app.
    explicit CLegacyPrefs(const CWinApp* app);
    ~CLegacyPrefs() override;

    CString GetCurrentUser(const CString& section) override;
    void SetCurrentUser(const CString& section, const CString& keyName) override;
    // Fills users with the users found in the registry. The copy code passes a prefix built from
    // the legacy user key format and the platform name, and frees the list's items afterwards with
    // DeleteAll.
    void EnumUsers(const CString& productName, const CString& legacyKeyPrefix, CUserList& users) override;
    // The copy code treats any result other than 0 as a failed copy of that user.
    int AddUser(CUserItem* user) override;
    int DeleteUser(CUserItem* user) override;
    // Takes a full registry path, not a bare section name: the migration passes the legacy root
    // joined with the section.
    int DeleteSection(const CString& section) override;
    int GetDBVersion(const CString& section) override;
    void SetDBVersion(const CString& section, int version) override;
    bool GetVirginSync(const CString& section) override;
    void SetVirginSync(const CString& section, bool virgin) override;
    int GetSyncDirection(const CString& section) override;
    void SetSyncDirection(const CString& section, int direction) override;
    bool GetShowStatusBar(const CString& section) override;
    void SetShowStatusBar(const CString& section, int show) override;
    // Fills the 32-byte block and returns whether the value was found; by the key table an absent
    // block reads as not there.
    bool GetPasswordRequirements(const CString& section, BYTE block[32]) override;
    CString GetPasswordRequirementsMessage(const CString& section) override;
    CString GetPasswordRequirementsError(const CString& section) override;
    bool GetNoPrint(const CString& section) override;
    void SetNoPrint(const CString& section, int noPrint) override;
    // The 8-byte key is written into key; the copy code reuses one buffer for the type and then
    // the category.
    void GetCurrentType(CUserItem* user, uint8_t key[8]) override;
    void SetCurrentType(CUserItem* user, const uint8_t key[8]) override;
    void GetCurrentCategory(CUserItem* user, uint8_t key[8]) override;
    void SetCurrentCategory(CUserItem* user, const uint8_t key[8]) override;
    CString GetWindowPos(CUserItem* user) override;
    void SetWindowPos(CUserItem* user, const CString& placement) override;
    CShowColumns GetShowColumns(const CString& section, CUserItem* user) override;
    void SetShowColumns(const CString& section, CUserItem* user, const CShowColumns& columns) override;
    int GetSortInfo(CUserItem* user) override;
    void SetSortInfo(CUserItem* user, int sortInfo) override;
    bool GetShowingDetails(CUserItem* user) override;
    void SetShowingDetails(CUserItem* user, int showing) override;
    int GetDetailsPaneWidth(CUserItem* user) override;
    void SetDetailsPaneWidth(CUserItem* user, int width) override;
    bool GetAutoLock(CUserItem* user) override;
    void SetAutoLock(CUserItem* user, int autoLock) override;
    // Returns false when no font is stored; the copy code then leaves the target's font alone, so
    // a missing registry font does not overwrite the file's.
    bool GetFont(CUserItem* user, BYTE logFont[60]) override;
    void SetFont(CUserItem* user, const BYTE logFont[60]) override;
    DWORD GetRowColor(CUserItem* user) override;
    void SetRowColor(CUserItem* user, DWORD color) override;
    int GetSleepMinutes(CUserItem* user) override;
    void SetSleepMinutes(CUserItem* user, int minutes) override;
    int GetMaxSleepMinutes(CUserItem* user) override;
    void SetMaxSleepMinutes(CUserItem* user, int minutes) override;
    int GetPasswordGeneratorFlags(CUserItem* user) override;
    void SetPasswordGeneratorFlags(CUserItem* user, int flags) override;
    bool GetCaseSensitive(CUserItem* user) override;
    void SetCaseSensitive(CUserItem* user, int value) override;
    bool GetWholeWord(CUserItem* user) override;
    void SetWholeWord(CUserItem* user, int value) override;
    CString GetUserDirectory(CUserItem* user) override;
    // A false result means the folder was not recorded; MoveUserDatabase turns that into -1 and
    // records the folder only once the database is where it names.
    bool SetUserDirectory(CUserItem* user, const CString& folder) override;
    CString GetBackupDirectory(CUserItem* user) override;
    bool SetBackupDirectory(CUserItem* user, const CString& folder) override;
    CString GetRestoreDirectory(CUserItem* user) override;
    bool SetRestoreDirectory(CUserItem* user, const CString& folder) override;
    int GetBackupFileCounter(CUserItem* user) override;
    void SetBackupFileCounter(CUserItem* user, int counter) override;
    int GetHintQuestionNumber(CUserItem* user) override;
    void SetHintQuestionNumber(CUserItem* user, int number) override;
    // The copy code holds the result in CAppPrefs::HeldBuffer and copies the hint only when the
    // hint buffer's length is above 0.
    BufferPair GetHintQuestionBuffer(CUserItem* user) override;
    void SetHintQuestionBuffer(CUserItem* user, const BYTE* buffer, int length) override;
    BufferPair GetHintBuffer(CUserItem* user) override;
    void SetHintBuffer(CUserItem* user, const BYTE* buffer, int length) override;
    CString GetHint(CUserItem* user) override;
    void SetHint(CUserItem* user, const CString& hint) override;
    int GetLatestView(CUserItem* user) override;
    void SetLatestView(CUserItem* user, int view) override;
    bool GetAutoSubmit(CUserItem* user) override;
    void SetAutoSubmit(CUserItem* user, int value) override;
    bool GetSearchColumns(CUserItem* user) override;
    void SetSearchColumns(CUserItem* user, int value) override;
    bool GetClearClipboardOnExit(CUserItem* user) override;
    void SetClearClipboardOnExit(CUserItem* user, int value) override;
    TimerPair GetClearClipboardTimer(CUserItem* user) override;
    void SetClearClipboardTimer(CUserItem* user, TimerPair timer) override;
    CString GetDisplayName(CUserItem* user) override;
    // The copy code compares the target's GetDisplayName with the user's display name to decide
    // whether a copy is complete.
    void SetDisplayName(CUserItem* user) override;
    // Returns one byte vector per stored sync file; in the key table the SyncFile%d values are
    // numbered per file.
    std::vector<std::vector<BYTE>> GetSyncFiles(CUserItem* user, int size) override;
    void SetSyncFileCount(CUserItem* user, int count) override;
    void SetSyncFile(CUserItem* user, int index, const BYTE* buffer, int size) override;
    bool GetMinimizeToSystemTray(CUserItem* user) override;
    void SetMinimizeToSystemTray(CUserItem* user, int value) override;
    TimerPair GetClearPasswordTimer(CUserItem* user) override;
    void SetClearPasswordTimer(CUserItem* user, TimerPair timer) override;
    int GetExportImportHint(CUserItem* user) override;
    void SetExportImportHint(CUserItem* user, int hint) override;
    int GetBackupRestoreHint(CUserItem* user) override;
    void SetBackupRestoreHint(CUserItem* user, int hint) override;
    void SetLoginAttemptCount(CUserItem* user, int count) override;
    int GetLoginAttemptCount(CUserItem* user) override;
    int GetMasterPasswordNote(CUserItem* user) override;
    void SetMasterPasswordNote(CUserItem* user, int hasPassword) override;
    int MoveUserSection(const CString& oldSection, CUserItem* user) override;
    bool HasUserSettings(CUserItem* user) override;

private:
    // Builds the registry path of a profile section under the application's key and profile name.
    CString ProfileKeyPath(const CString& section) const;
    // Reports by its result whether the value was there, so an absent value can be told apart from
    // a stored 0.
    bool ReadProfileInt(const CString& section, const char* entry, DWORD& value) const;
    int GetProfileInt(const CString& section, const char* entry, int defaultValue) const;
    CString GetProfileText(const CString& section, const char* entry) const;
    bool ReadProfileBlock(const CString& section, const char* entry, std::vector<BYTE>& data) const;
    // The writers are const: they change the registry, not the object.
    void WriteProfileInt(const CString& section, const char* entry, int value) const;
    // Among these writers, only the text one reports whether it succeeded.
    bool WriteProfileText(const CString& section, const char* entry, const CString& text) const;
    void WriteProfileBlock(const CString& section, const char* entry, const BYTE* data, UINT size) const;

    // The table's keys (core/prefs/PrefKeys.h) read and written by their type
    // and place: in the profile section given, or for a user in the user's
    // profile section or directly under the user's legacy key. For a null
    // user a key reads as absent and nothing is written.
    int GetNumber(PrefId id, const CString& section) const;
    // Sleep Minutes, for example, is a User row and so sits in the user's profile section, while
    // Hint and User Directory are UserKey rows kept under the user's legacy key.
    int GetNumber(PrefId id, CUserItem* user) const;
    bool GetFlag(PrefId id, const CString& section) const;
    bool GetFlag(PrefId id, CUserItem* user) const;
    void SetNumber(PrefId id, const CString& section, int value) const;
    void SetNumber(PrefId id, CUserItem* user, int value, bool createKey = false) const;
    CString GetText(PrefId id, const CString& section) const;
    CString GetText(PrefId id, CUserItem* user) const;
    bool SetText(PrefId id, const CString& section, const CString& text) const;
    bool SetText(PrefId id, CUserItem* user, const CString& text) const;
    // Reads size bytes into out and returns whether the block was present; the overrides' arrays
    // give sizes such as 32 for the password requirements and 60 for a font.
    bool GetBlock(PrefId id, const CString& section, BYTE* out, size_t size) const;
    bool GetBlock(PrefId id, CUserItem* user, BYTE* out, size_t size) const;
    // Blocks are written only for users; the platform-section block read by
    // GetPasswordRequirements has a getter and no setter here.
    void SetBlock(PrefId id, CUserItem* user, const BYTE* data, UINT size) const;

    // A pointer to const: nothing here writes through it.
    const CWinApp* m_app;
};
