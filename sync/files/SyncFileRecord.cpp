/*
 * Converts between the fixed 340-byte sync records, their texts and the preferences. Put cuts and
 * terminates text into a field, and Text reads a field up to its terminator or its end. Load and
 * Store move whole records as byte blocks, and the text mappers tie the mode and rule constants to
 * their stored spellings.
 */
#include "sync/files/SyncFileRecord.h"

#include <cstring>

#include "core/prefs/AppPrefs.h"
#include "sync/files/SyncDatabase.h"

namespace {

// Indexed by the mode and rule constants 0 to 2. These spellings are compared with stored records,
// so changing one stops older stored lists from matching it.
const char* const kModeTexts[] = {"Current To Remote", "Remote To Current", "Syncronize"};
const char* const kRuleTexts[] = {"Current Wins", "Remote Wins", "Latest Wins"};

// Copies at most N-1 bytes and terminates the field; a 300-character path becomes 259 characters
// plus NUL in the 260-byte field.
template <size_t N> void Put(char (&field)[N], const CString& text)
{
    size_t length = static_cast<size_t>(text.GetLength());
    if (length > N - 1) length = N - 1;
    std::memcpy(field, static_cast<const char*>(text), length);
    field[length] = '\0';
}

// A field read from a file may lack its terminator.
template <size_t N> CString Text(const char (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length]) ++length;
    return CString(field, static_cast<int>(length));
}

}  // namespace

SyncFileRecord MakeSyncFileRecord(const CString& path, const CString& mode, const CString& rule,
                                  const CString& onStartup, const CString& onExit, bool checked)
{
    SyncFileRecord record;
    // Zeroing first leaves every byte after each terminator zero, so the stored block depends only
    // on the texts.
    std::memset(&record, 0, sizeof(record));
    Put(record.path, path);
    Put(record.mode, mode);
    Put(record.rule, rule);
    Put(record.onStartup, onStartup);
    Put(record.onExit, onExit);
    Put(record.checked, CString(checked ? "Checked" : "Unchecked"));
    return record;
}

SyncFileRecord NewSyncFileRecord(const CString& path)
{
    return MakeSyncFileRecord(path, SyncModeText(kSyncBothWays), SyncRuleText(kSyncRemoteWins), CString("No"),
                              CString("No"), false);
}

// An out-of-range value falls back: SyncModeText(7) gives "Syncronize" and SyncRuleText(-1) gives
// "Latest Wins".
const char* SyncModeText(int mode) { return kModeTexts[mode >= 0 && mode <= 2 ? mode : kSyncBothWays]; }
const char* SyncRuleText(int rule) { return kRuleTexts[rule >= 0 && rule <= 2 ? rule : kSyncLatestWins]; }

// Any other text, including an empty cell, maps to both ways.
int SyncModeFromText(const CString& text)
{
    if (text == kModeTexts[kSyncCurrentToRemote]) return kSyncCurrentToRemote;
    if (text == kModeTexts[kSyncRemoteToCurrent]) return kSyncRemoteToCurrent;
    return kSyncBothWays;
}

int SyncRuleFromText(const CString& text)
{
    if (text == kRuleTexts[kSyncCurrentWins]) return kSyncCurrentWins;
    if (text == kRuleTexts[kSyncRemoteWins]) return kSyncRemoteWins;
    return kSyncLatestWins;
}

bool IsChecked(const SyncFileRecord& record) { return Text(record.checked) == "Checked"; }

bool IsDueForRun(const SyncFileRecord& record, int runKind)
{
    if (!IsChecked(record) || Text(record.path).IsEmpty()) return false;
    if (runKind == kSyncRunAtStartup) return Text(record.onStartup) == "Yes";
    if (runKind == kSyncRunAtExit) return Text(record.onExit) == "Yes";
    return true;
}

std::vector<SyncFileRecord> LoadSyncFiles(CAppPrefs& prefs, CUserItem* user)
{
    std::vector<SyncFileRecord> records;
    for (const std::vector<BYTE>& block : prefs.GetSyncFiles(user, static_cast<int>(sizeof(SyncFileRecord)))) {
        SyncFileRecord record;
        std::memset(&record, 0, sizeof(record));
        // A block of another size leaves the record all zero, so its path reads as empty.
        if (block.size() == sizeof(record)) std::memcpy(&record, block.data(), sizeof(record));
        records.push_back(record);
    }
    return records;
}

void StoreSyncFiles(CAppPrefs& prefs, CUserItem* user, const std::vector<SyncFileRecord>& records)
{
    if (records.empty()) return;
    // The count is set first, and the records are numbered from 1: three records give a count of 3
    // and SyncFile1 to SyncFile3.
    prefs.SetSyncFileCount(user, static_cast<int>(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
        prefs.SetSyncFile(user, static_cast<int>(i + 1), reinterpret_cast<const BYTE*>(&records[i]),
                          static_cast<int>(sizeof(SyncFileRecord)));
}

bool HasAutoSyncFile(CAppPrefs& prefs, CUserItem* user, bool onExit)
{
    for (const SyncFileRecord& record : LoadSyncFiles(prefs, user))
        if (Text(onExit ? record.onExit : record.onStartup) == "Yes") return true;
    return false;
}
