#include "mainwindow/records/PendingCut.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/crypto/SecureZero.h"
#include "core/crypto/SystemRandom.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/os/ChangeNotify.h"
#include "core/os/FileSystemOs.h"
#include "core/os/FileUtils.h"
#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/store/CutFileMoves.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "mainwindow/records/CutHoldings.h"

namespace {

bool SameToken(const uint8_t* a, const uint8_t* b) { return a && b && std::memcmp(a, b, kCutTokenSize) == 0; }

std::string UidText(const uint8_t uid[kUniqueKeySize])
{
    char text[2 * kUniqueKeySize + 1];
    UniqueKeyToHex(uid, text);
    return text;
}

uint64_t UidValueOfText(const std::string& text) { return std::stoull(text, nullptr, 16); }

// The attachments a cut keeps for the records it still brings, by name.
std::vector<CString> FileNames(const CutSource& source)
{
    std::vector<CString> names;
    for (size_t i = 0; i < source.header.entries.size(); ++i)
        if (source.header.entries[i].hasFile && !source.header.entries[i].settled && i < source.secrets.names.size())
            names.push_back(CString(source.secrets.names[i].c_str()));
    return names;
}

// Whether a live record holds what the cut's record (as its text came in)
// holds: the same version, whatever moment a sync gave it.
bool HoldsTheSame(const CRecord& live, const CRecord& cut, const CString& attachmentName)
{
    for (int i = 0; i < kItemFieldCount; ++i)
        if (live.FieldText(i) != cut.FieldText(i)) return false;
    return live.GetNotes() == cut.GetNotes() && live.GetAttachmentName() == attachmentName;
}

int32_t Now() { return static_cast<int32_t>(std::time(nullptr)); }

// The names of the files in the folder, in lower case, from one listing of
// it (none when the folder is not reached directly).
std::unordered_set<std::string> FileNamesIn(const DirectFolder& folder)
{
    std::unordered_set<std::string> names;
    std::vector<zvos::ListedEntry> entries;
    if (!folder.IsDirect()) return names;
    folder.Held().List(entries);
    for (zvos::ListedEntry& entry : entries) {
        if (entry.folder || entry.markedLink) continue;
        std::transform(entry.name.begin(), entry.name.end(), entry.name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.insert(std::move(entry.name));
    }
    return names;
}

// The notices of records that left again before anyone heard of them go.
void DropRecordNotices(CNotifyProviderList* notices, const std::unordered_set<int32_t>& ids)
{
    if (!notices || ids.empty()) return;
    for (POSITION pos = notices->GetHeadPosition(); pos;) {
        const POSITION at = pos;
        auto* notice = static_cast<CNotifyObject*>(notices->GetNext(pos));
        if (notice->m_itemClass == NOTIFY_ITEM_RECORD && ids.count(notice->m_itemId)) {
            notices->RemoveAt(at);
            delete notice;
        }
    }
}

bool Listed(const std::unordered_set<std::string>& names, int32_t id)
{
    return names.count(AttachmentFileName(id).Std()) != 0;
}

}  // namespace

CPendingCut::CPendingCut()
{
    // What deletes or moves a user's folder waits for the files on their way.
    RegisterCutFileMover(this, [this] { WaitForFiles(); });
}

CPendingCut::~CPendingCut()
{
    UnregisterCutFileMover(this);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

bool CPendingCut::Make(CDatabaseObj& db, const std::vector<CRecord*>& records, const std::string& text,
                       const BlowfishContext* masterKey, CutOnClipboard& out, int& error, int32_t when)
{
    error = -1;
    if (db.GetFilePath().IsEmpty()) return false;
    // Records of a paste whose files are still on their way here: the files
    // arrive first, so that the note of that paste never meets a database
    // that no longer holds its records.
    if (HasJobs() && !CutNotesBeside(db.GetFilePath()).empty()) WaitForFiles();
    CutHeader header;
    CutSecrets secrets;
    CutKey key;
    if (!SystemRandomBytes(header.token, kCutTokenSize) || !key.MakeNew()) return false;
    header.cutTime = when != 0 ? when : Now();
    secrets.text = CSecretString(text.data(), static_cast<int>(text.size()));
    for (CRecord* record : records) {
        CutEntry entry;
        entry.id = record->GetId();
        entry.modifiedTime = record->GetModifiedTime();
        CopyUniqueKey(entry.uid, record->GetUid());
        NewUniqueKey(entry.newUid);
        CSecretString name, keyText;
        // No file is looked at: one that is missing is named at the paste.
        if (record->HasAttachment()) {
            entry.hasFile = true;
            name = record->GetAttachmentName();
            CString plain = record->GetAttachmentKey();
            keyText = plain;
            SecureWipe(plain);
        }
        header.entries.push_back(entry);
        secrets.names.push_back(std::move(name));
        secrets.keys.push_back(std::move(keyText));
    }
    // The new cut's text takes the place of the last one's on the clipboard.
    EndKnown(&db, masterKey);
    const CString path = CutFilePath(db.GetFilePath(), header.token);
    error = WriteCutFile(path, header, key, secrets, masterKey);
    if (error != 0) return false;
    db.HoldIds(header.FileIds());
    m_known = path;
    std::memcpy(m_token, header.token, kCutTokenSize);
    m_header = header;
    m_key = key;
    std::memcpy(out.token, header.token, kCutTokenSize);
    return true;
}

void CPendingCut::ClipboardChanged(const uint8_t* token, CDatabaseObj* open, bool byUser,
                                   const BlowfishContext* masterKey)
{
    if (m_known.IsEmpty() || SameToken(token, m_token)) return;
    // Nobody at a locked program chose anything; and a cut the user asked
    // to paste is no deletion.
    if (!byUser || m_asked.count(CutTokenText(m_token).Std())) {
        NoteTakenOff(open);
        return;
    }
    EndKnown(open, masterKey);
}

CString CPendingCut::WhereWaits(const CutOnClipboard& clipboard) const
{
    for (const CString& database : Databases()) {
        if (database.IsEmpty()) continue;
        const CString waiting = CutFilePath(database, clipboard.token);
        for (const CutFile& file : CutFilesBeside(database))
            if (file.state != CutFileState::Dropping && file.path.Left(waiting.GetLength()).CompareNoCase(waiting) == 0)
                return database;
    }
    return CString();
}

void CPendingCut::NotePasteAsked(const uint8_t token[kCutTokenSize]) { m_asked.insert(CutTokenText(token).Std()); }

bool CPendingCut::KnownWasAsked(int& waiting) const
{
    waiting = 0;
    if (m_known.IsEmpty() || !m_asked.count(CutTokenText(m_token).Std())) return false;
    for (const CutEntry& entry : m_header.entries)
        if (!entry.settled) ++waiting;
    return true;
}

void CPendingCut::Relocate(const CDatabaseObj* open)
{
    if (!open || m_known.IsEmpty() || open->GetFilePath().IsEmpty() || FileExists(m_known)) return;
    const CString moved = CutFilePath(open->GetFilePath(), m_token);
    if (FileExists(moved)) m_known = moved;
}

void CPendingCut::EndKnown(CDatabaseObj* open, const BlowfishContext* masterKey)
{
    if (m_known.IsEmpty()) return;
    Relocate(open);
    const bool ofOpen = open && CutFileDatabase(m_known).CompareNoCase(open->GetFilePath()) == 0;
    // A deletion that never reached the file leaves the records there with
    // their files: the next opening finds them and lets the cut go.
    const bool inFile = ofOpen && open->HasUnsavedChanges();
    bool drop = !inFile;
    // What the program holds of the cut is what its file says (Make and
    // Settle keep the two in step, settled marks and all); the file alone
    // could be another program's, naming other ids.
    CutHeader header = m_header;
    if (drop && ofOpen) {
        // What the database holds again, and the files its live records
        // name, are not the cut's to delete; a file that cannot say so keeps
        // everything.
        const std::unordered_map<int32_t, CBaseItem*> items = ItemsById(*open);
        if (MarkHeld(header, LiveByUid(*open), &items)) drop = RewriteCutFile(m_known, header, masterKey);
    }
    if (drop) Drop(m_known, header, open);
    Forget();
}

void CPendingCut::Forget()
{
    m_known.Empty();
    m_header = CutHeader();
    m_key = CutKey();
}

std::vector<CString> CPendingCut::Databases() const { return m_databases ? m_databases() : std::vector<CString>(); }

void CPendingCut::NoteTakenOff(const CDatabaseObj* open)
{
    if (m_known.IsEmpty()) return;
    Relocate(open);
    m_putBackDue = CutFileDatabase(m_known);
    Forget();
}

bool CPendingCut::IsPutBackDue(const CString& databasePath) const
{
    return !m_putBackDue.IsEmpty() && m_putBackDue.CompareNoCase(databasePath) == 0;
}

void CPendingCut::Drop(const CString& path, const CutHeader& header, const CDatabaseObj* db)
{
    const CString dropped = RenameCutFile(path, header.token, CutFileState::Dropping);
    const CString database = CutFileDatabase(path);
    if (dropped.IsEmpty() || !db || database.CompareNoCase(db->GetFilePath()) != 0) return;
    std::unordered_set<int32_t> live = LiveIds(const_cast<CDatabaseObj&>(*db));
    Queue(dropped, [dropped, header, live](const std::atomic<bool>* stop) {
        return FinishCutDrop(dropped, header, live, stop);
    });
}

bool CPendingCut::Recognise(const CutOnClipboard& clipboard, CutSource& source, const CString& openDatabase)
{
    // The clipboard names a cut; only the program's own knowledge says
    // which file it is and what opens it.
    if (m_known.IsEmpty() || !SameToken(clipboard.token, m_token)) return false;
    // A move of the user's folder took the file of the cut along.
    if (!FileExists(m_known) && !openDatabase.IsEmpty()) {
        const CString moved = CutFilePath(openDatabase, m_token);
        if (FileExists(moved)) m_known = moved;
    }
    CutHeader header;
    if (ReadCutHeader(m_known, header) != 0 || !SameToken(header.token, m_token)) return false;
    CutSecrets secrets;
    if (ReadCutSecrets(m_known, m_key, secrets) != 0 || secrets.names.size() != m_header.entries.size()) return false;
    source.path = m_known;
    // As the file says, settled marks and all (kept in step with it).
    source.header = m_header;
    source.secrets = std::move(secrets);
    return true;
}

std::vector<CString> CPendingCut::GiveBack(CutSource& source, CDatabaseObj& db, std::vector<CRecord*>& added,
                                           CNotifyProviderList* notices)
{
    std::vector<CutEntry>& entries = source.header.entries;
    source.whole = added.size() == entries.size() && source.secrets.names.size() == entries.size();
    source.notePath.Empty();
    source.copiedFrom.clear();
    source.replaced.clear();
    source.superseded.clear();
    // Records that did not all come cannot be told apart: none comes, and
    // the cut keeps them all, with their files, for a paste or put-back
    // that brings them whole (the text alone would leave the files to the
    // cut's end).
    if (!source.whole) {
        std::unordered_set<int32_t> ids;
        std::unordered_set<const CBaseItem*> leaving;
        for (CRecord* record : added) {
            ids.insert(record->GetId());
            leaving.insert(record);
        }
        if (!leaving.empty()) db.GetRecords().RemoveEach(leaving);
        added.clear();
        DropRecordNotices(notices, ids);
        return {};
    }
    const CString sourceDatabase = CutFileDatabase(source.path);
    const bool here = sourceDatabase.CompareNoCase(db.GetFilePath()) == 0;
    const CString toFiles = AttachmentsBeside(db.GetFilePath());
    const DirectFolder fromFiles = AttachmentsFolderOf(sourceDatabase);

    // A file still on its way from an earlier paste (the records went to
    // another user and came back at once) arrives before it is looked for.
    if (HasJobs()) {
        const std::unordered_set<std::string> there = FileNamesIn(fromFiles);
        bool onTheWay = false;
        for (const CutEntry& entry : entries) onTheWay = onTheWay || (entry.hasFile && !Listed(there, entry.id));
        if (onTheWay) WaitForFiles();
    }
    // In its own database a record takes back its file where it lies, and
    // nothing is done to the file: the folder is listed once, and whatever
    // opens, moves or deletes the file later checks it then. Elsewhere each
    // file is checked now, as its move follows.
    const std::unordered_set<std::string> there = here ? FileNamesIn(fromFiles) : std::unordered_set<std::string>();

    // In its own database, a record the database holds already in this
    // version or a newer one (a sync brought it back) comes no second time,
    // and a file a live record names is that record's; an older version a
    // sync brought back takes the cut's in its place. Elsewhere each comes
    // under a uid of the cut's own.
    std::vector<CRecord*> olders(entries.size(), nullptr);
    if (here) {
        std::unordered_map<uint64_t, CBaseItem*> live = LiveByUid(db);
        std::unordered_map<int32_t, CBaseItem*> before = ItemsById(db);
        for (CRecord* record : added) {
            live.erase(UniqueKeyValue(record->GetUid()));
            before.erase(record->GetId());
        }
        // An older build's file cannot show that a file under its ids is its
        // own: none goes for it.
        MarkHeld(source.header, live, &before, source.older ? nullptr : &source.superseded);
        // An older build's file names uids nothing vouches for: its records
        // come as new ones, taking the place of none.
        for (size_t i = 0; i < entries.size() && !source.older; ++i) {
            if (entries[i].settled) continue;
            const auto had = live.find(UniqueKeyValue(entries[i].uid));
            if (had == live.end() || had->second->GetItemKind() != kItemKindRecord) continue;
            auto* older = static_cast<CRecord*>(had->second);
            if (!HoldsTheSame(*older, *added[i], CString(source.secrets.names[i].c_str()))) {
                olders[i] = older;
                continue;
            }
            // The same version, at another moment.
            entries[i].settled = true;
            if (!entries[i].hasFile) continue;
            const auto holder = before.find(entries[i].id);
            if (holder == before.end() || holder->second->IsDeleted()) source.superseded.push_back(entries[i].id);
            entries[i].hasFile = false;
        }
    }
    // The records the cut no longer keeps leave again at once (in one walk
    // of the list, wherever they stand in it); so does the text of one whose
    // older version takes what it holds, in its place.
    std::vector<CRecord*> targets(entries.size(), nullptr);
    std::vector<CString> olderFiles(entries.size());
    std::vector<std::pair<CString, CString>> olderAttachments(entries.size());
    std::unordered_set<int32_t> goneIds;
    std::unordered_set<const CBaseItem*> leaving;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].settled && !olders[i]) {
            targets[i] = added[i];
            continue;
        }
        if (olders[i]) {
            CRecord* older = olders[i];
            const int32_t id = older->GetId();
            if (older->HasAttachment()) {
                olderFiles[i] = JoinPath(toFiles, older->GetAttachmentFileName());
                olderAttachments[i] = {older->GetAttachmentName(), older->GetAttachmentKey()};
            }
            older->CopyFrom(added[i]);
            older->SetId(id);
            older->SetModified(true);
            targets[i] = older;
            source.replaced.push_back(older);
        }
        goneIds.insert(added[i]->GetId());
        leaving.insert(added[i]);
        added[i] = nullptr;
    }
    if (!leaving.empty()) db.GetRecords().RemoveEach(leaving);
    auto compact = [&added] { added.erase(std::remove(added.begin(), added.end(), nullptr), added.end()); };
    DropRecordNotices(notices, goneIds);
    // Newer than any deletion mark the cut sent out, and than the marks it
    // left here.
    int32_t stamp = std::max(Now(), source.header.cutTime + 1);
    if (here && !source.older) {
        // The record comes back with its own uid: the deletion's mark of it
        // goes, so that no two items of the database share a uid.
        std::unordered_map<uint64_t, CBaseItem*> marks;
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CBaseItem*>(db.GetRecords().GetNext(pos));
            if (record->IsDeleted()) marks.emplace(UniqueKeyValue(record->GetUid()), record);
        }
        std::unordered_set<const CBaseItem*> going;
        for (const CutEntry& entry : entries) {
            const auto mark = marks.find(UniqueKeyValue(entry.uid));
            if (entry.settled || mark == marks.end()) continue;
            stamp = std::max(stamp, mark->second->GetModifiedTime() + 1);
            going.insert(mark->second);
            marks.erase(mark);
        }
        if (!going.empty()) db.GetRecords().RemoveEach(going);
    }
    std::unordered_map<int32_t, CBaseItem*> items = ItemsById(db);
    // What the other cuts beside the database keep is theirs: an older
    // build's file, which nothing vouches for, takes none of it.
    std::unordered_set<int32_t> keptByOthers;
    if (source.older) {
        for (const CutFile& file : CutFilesBeside(db.GetFilePath())) {
            CutHeader other;
            if (file.path.CompareNoCase(source.path) == 0 || ReadCutHeader(file.path, other) != 0) continue;
            for (int32_t id : other.FileIds()) keptByOthers.insert(id);
        }
    }

    // Where each attachment goes: the record's id it ends with (0: none).
    std::vector<int32_t> ids(entries.size(), 0);
    std::vector<CString> notBack;
    CutNote note;
    std::memcpy(note.token, source.header.token, kCutTokenSize);
    for (size_t i = 0; i < entries.size(); ++i) {
        const CString name(source.secrets.names[i].c_str());
        if (entries[i].settled) continue;
        if (!entries[i].hasFile) {
            // A live record took its file (Settle found it so).
            if (!name.IsEmpty()) notBack.push_back(name);
            continue;
        }
        const CString from = JoinPath(fromFiles.Path(), AttachmentFileName(entries[i].id));
        const auto holder = items.find(entries[i].id);
        // Its file where the cut left it, not what a link leads to.
        if (here ? !Listed(there, entries[i].id) : !IsOwnAttachmentFile(fromFiles, entries[i].id)) {
            notBack.push_back(name);
        } else if (source.older) {
            // Only a file no live item and no other cut names: nothing moves.
            const bool free =
                (holder == items.end() || holder->second->IsDeleted()) && !keptByOthers.count(entries[i].id);
            if (here && free)
                ids[i] = entries[i].id;
            else
                notBack.push_back(name);
        } else if (here) {
            // Its old id again: the file is its own where it is.
            if (holder == items.end() || holder->second->IsDeleted() || holder->second == targets[i]) {
                ids[i] = entries[i].id;
            } else if (!NamesFile(holder->second)) {
                // A live item took the id (a sync brought it so) and names no
                // file: the record keeps its new id, and a copy of the file
                // its name; the old name goes once the file holds the record.
                const CString to = JoinPath(toFiles, AttachmentFileName(targets[i]->GetId()));
                if (!FileExists(to) &&
                    fromFiles.Held()
                            .Open(GetFileNameOfPath(from).Std(), zvos::EntryUse::kRead)
                            .CopyTo(zvos::HeldFolder(toFiles.Std()), GetFileNameOfPath(to).Std()) == 0) {
                    ids[i] = targets[i]->GetId();
                    source.copiedFrom.push_back(from);
                } else {
                    notBack.push_back(name);
                }
            } else {
                notBack.push_back(name);
            }
        } else {
            const bool free = holder == items.end() && !db.GetHeldIds().count(entries[i].id) &&
                              !FileExists(JoinPath(toFiles, AttachmentFileName(entries[i].id)));
            ids[i] = free ? entries[i].id : added[i]->GetId();
            const CString to = JoinPath(toFiles, AttachmentFileName(ids[i]));
            if (!free && FileExists(to)) {
                ids[i] = 0;
                notBack.push_back(name);
            } else {
                note.moves.push_back({entries[i].id, ids[i]});
            }
        }
    }
    if (!here) {
        // The other database's file decides whether the records arrived: the
        // note beside it says by their uids, and the cut is Pasting until
        // then, so a kill leaves neither both nor neither.
        for (const CutEntry& entry : entries)
            if (!entry.settled) note.uids.push_back(UidText(entry.newUid));
        // Nothing of it is left to bring (its records are back where they
        // were): the cut waits for its own database's opening to go.
        if (note.uids.empty()) {
            compact();
            return notBack;
        }
        const CString notePath = CutNotePath(db.GetFilePath(), source.header.token);
        // Sealed under the master key of the database it lies beside.
        const BlowfishKeyPtr masterKey = GetMasterPwdMgr()->GetKey();
        if (WriteCutNote(notePath, note, masterKey.get()) != 0) {
            compact();
            return FileNames(source);
        }
        if (RenameCutFile(source.path, source.header.token, CutFileState::Pasting).IsEmpty()) {
            DeleteCutFile(notePath);
            compact();
            return FileNames(source);
        }
        source.notePath = notePath;
        source.note = note;
    }

    std::unordered_map<int32_t, int32_t> renamed;
    for (size_t i = 0; i < entries.size(); ++i) {
        CRecord* record = targets[i];
        if (!record) continue;
        // In its own database the record is the one it was; elsewhere the
        // uid the cut gave it marks its arrival. An older build's keeps the
        // one the import gave it: its file's uids are not vouched for. Either
        // way it is the user's latest word.
        if (!source.older) record->SetUid(here ? entries[i].uid : entries[i].newUid);
        record->SetModifiedTime(stamp);
        const int32_t was = record->GetId();
        if (ids[i] == 0) {
            // An older version that keeps its own attachment: the cut's could
            // not be given back to it.
            if (olders[i] && !olderFiles[i].IsEmpty()) {
                record->SetAttachmentName(olderAttachments[i].first);
                record->SetAttachmentKey(olderAttachments[i].second);
                olderFiles[i].Empty();
            }
        } else {
            if (ids[i] != was) {
                const auto holder = items.find(ids[i]);
                if (holder != items.end()) {
                    // The deleted record takes the new one's id in exchange.
                    holder->second->SetId(was);
                    items[was] = holder->second;
                }
                record->SetId(ids[i]);
                items[ids[i]] = record;
                renamed[was] = ids[i];
            }
            record->SetAttachmentName(CString(source.secrets.names[i].c_str()));
            record->SetAttachmentKey(CString(source.secrets.keys[i].c_str()));
        }
        if (olders[i]) {
            // The older version's own file goes once the file holds the
            // record without it.
            if (!olderFiles[i].IsEmpty() &&
                olderFiles[i].CompareNoCase(JoinPath(toFiles, record->GetAttachmentFileName())) != 0)
                source.copiedFrom.push_back(olderFiles[i]);
            if (notices) {
                if (record->GetId() == was) {
                    notices->AddNotice(NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, was);
                } else {
                    notices->AddNotice(NOTIFY_DELETED, NOTIFY_ITEM_RECORD, was);
                    notices->AddNotice(NOTIFY_ADDED, NOTIFY_ITEM_RECORD, record->GetId());
                }
            }
        }
    }
    compact();
    if (notices && !renamed.empty()) {
        for (POSITION pos = notices->GetHeadPosition(); pos;) {
            auto* notice = static_cast<CNotifyObject*>(notices->GetNext(pos));
            const auto to = renamed.find(notice->m_itemId);
            if (notice->m_itemClass == NOTIFY_ITEM_RECORD && notice->m_operation == NOTIFY_ADDED && to != renamed.end())
                notice->m_itemId = to->second;
        }
    }
    return notBack;
}

void CPendingCut::AfterSave(const CutSource& source, CDatabaseObj& db, const std::vector<CRecord*>& added, bool saved,
                            std::vector<CString>& notBack)
{
    const bool here = CutFileDatabase(source.path).CompareNoCase(db.GetFilePath()) == 0;
    // Nothing came: the cut waits as it was.
    if (!source.whole) return;
    if (m_known.CompareNoCase(source.path) == 0) Forget();
    if (!source.notePath.IsEmpty()) {
        const CString notePath = source.notePath;
        const CutNote note = source.note;
        const CString from = CutFileDatabase(source.path);
        const std::unordered_set<int32_t> live = LiveIds(db);
        if (saved) {
            Queue(notePath, [notePath, note, from, live](const std::atomic<bool>* stop) {
                return FinishCutNote(notePath, note, from, true, live, stop);
            });
            return;
        }
        // Not in the file: the cut waits again, and the records in memory
        // hold nothing of it.
        FinishCutNote(notePath, note, from, false, live, nullptr);
        for (size_t i = 0; i < added.size(); ++i) {
            uint8_t uid[kUniqueKeySize];
            NewUniqueKey(uid);
            added[i]->SetUid(uid);
            if (added[i]->HasAttachment()) {
                notBack.push_back(added[i]->GetAttachmentName());
                added[i]->SetAttachmentName(CString());
                added[i]->SetAttachmentKey(CString());
            }
        }
        return;
    }
    // The file of the database decides at the next opening (Settle).
    if (!saved) return;
    if (here) {
        // Every file is its record's again; the names a copy replaced go,
        // and so do the cut's files of versions the database holds.
        DeleteCutFile(source.path);
        for (const CString& from : source.copiedFrom) DeleteCutFile(from);
        if (!source.superseded.empty())
            DeleteSupersededCutFiles(db.GetFilePath(), source.superseded, LiveIds(db), nullptr);
    }
    // Another database that could not take the files: the cut waits with
    // them.
}

std::vector<CutSource> CPendingCut::Settle(CDatabaseObj& db, const uint8_t* token, const BlowfishContext* masterKey,
                                           bool takeDue, std::vector<CString>& unreadable)
{
    std::vector<CutSource> due;
    const CString path = db.GetFilePath();
    if (path.IsEmpty()) return due;
    // A kill during a write leaves its half-made file, which nothing reads.
    RemoveUnfinishedCutFiles(path);
    if (IsPutBackDue(path)) m_putBackDue.Empty();
    const std::unordered_map<uint64_t, CBaseItem*> live = LiveByUid(db);
    std::unordered_map<int32_t, CBaseItem*> items;
    // Memory holds what the file does: what it shows of a cut is so.
    const bool asInFile = !db.HasUnsavedChanges();

    const std::unordered_set<int32_t> liveIds = LiveIds(db);
    const std::vector<CString> databases = Databases();
    for (const CString& notePath : CutNotesBeside(path)) {
        CutNote note;
        // Only a note the program wrote for this user moves anything.
        if (ReadCutNote(notePath, masterKey, note) != 0) {
            unreadable.push_back(notePath);
            continue;
        }
        bool committed = false;
        for (const std::string& uid : note.uids) committed = committed || live.count(UidValueOfText(uid)) != 0;
        const CString from = CutNoteSource(note, databases, path);
        if (committed) {
            // The files follow the records, away from the window's thread.
            Queue(notePath, [notePath, note, from, liveIds](const std::atomic<bool>* stop) {
                return FinishCutNote(notePath, note, from, true, liveIds, stop);
            });
        } else if (asInFile && !from.IsEmpty()) {
            // The paste never reached the file: its cut waits again at once,
            // before anything can ask for it.
            FinishCutNote(notePath, note, from, false, liveIds, nullptr);
        }
    }
    for (const CutFile& file : CutFilesBeside(path)) {
        if (file.state == CutFileState::Dropping) {
            const CString dropped = file.path;
            CutHeader header;
            // Only a drop the program made for this user deletes anything.
            if (ReadCheckedCutHeader(dropped, masterKey, header) != 0) {
                unreadable.push_back(dropped);
                continue;
            }
            Queue(dropped, [dropped, header, liveIds](const std::atomic<bool>* stop) {
                return FinishCutDrop(dropped, header, liveIds, stop);
            });
        }
        // A Pasting one is settled by the note beside the other database.
        if (file.state != CutFileState::Waiting) continue;
        CutHeader header;
        if (ReadCutHeader(file.path, header) != 0) {
            unreadable.push_back(file.path);
            continue;
        }
        if (items.empty()) items = ItemsById(db);
        // An older build's file of a user with a password: never sealed now
        // (its ids would then pass for vouched), never pasted elsewhere; its
        // records go back where they were as soon as the database is open.
        CutKey olderKey;
        if (masterKey && ReadOlderCut(file.path, masterKey, header, olderKey) == 0) {
            const bool olderChanged = MarkHeld(header, live, &items);
            if (AllSettled(header)) {
                if (asInFile) DeleteCutFile(file.path);
                continue;
            }
            if (olderChanged && !asInFile) continue;
            if (!takeDue) {
                m_putBackDue = path;
                continue;
            }
            CutSource source;
            source.path = file.path;
            source.header = header;
            source.older = true;
            if (ReadCutSecrets(file.path, olderKey, source.secrets) != 0) {
                unreadable.push_back(file.path);
                continue;
            }
            due.push_back(std::move(source));
            continue;
        }
        // The cut's files of versions the database holds under other ids go
        // once the file of the cut no longer keeps them, when it is the
        // program's own for this user.
        std::vector<int32_t> superseded;
        const bool changed = MarkHeld(header, live, &items, &superseded);
        if (AllSettled(header)) {
            // Its records are here already: pasted or put back before a kill
            // took the file away, or their deletion never reached the file.
            if (asInFile) {
                CutHeader checked;
                const bool own = !superseded.empty() && ReadCheckedCutHeader(file.path, masterKey, checked) == 0;
                if (DeleteCutFile(file.path) && own) DeleteSupersededCutFiles(path, superseded, liveIds, nullptr);
            }
            if (m_known.CompareNoCase(file.path) == 0) Forget();
            continue;
        }
        // Some of them are (a sync brought them back): the cut keeps the
        // others, and says so in its file once memory is what the file holds.
        if (changed && asInFile) {
            if (!RewriteCutFile(file.path, header, masterKey)) {
                unreadable.push_back(file.path);
                continue;
            }
            if (!superseded.empty()) DeleteSupersededCutFiles(path, superseded, liveIds, nullptr);
        }
        if (SameToken(token, header.token)) {
            // Its text is still on the clipboard: the program knows it
            // again, and holds its key for the paste, wherever it goes.
            CutKey key;
            CutHeader checked;
            if (ReadCheckedCut(file.path, masterKey, checked, key) != 0) {
                unreadable.push_back(file.path);
                continue;
            }
            m_known = file.path;
            std::memcpy(m_token, checked.token, kCutTokenSize);
            m_header = checked;
            m_key = key;
            continue;
        }
        if (changed && !asInFile) continue;
        if (m_known.CompareNoCase(file.path) == 0) Forget();
        if (!takeDue) {
            m_putBackDue = path;
            continue;
        }
        CutSource source;
        source.path = file.path;
        CutKey key;
        if (ReadCheckedCut(file.path, masterKey, source.header, key) != 0 ||
            ReadCutSecrets(file.path, key, source.secrets) != 0) {
            unreadable.push_back(file.path);
            continue;
        }
        due.push_back(std::move(source));
    }
    return due;
}

void CPendingCut::Queue(const CString& path, Job job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_queued.insert(path.Std()).second) return;
    m_jobs.emplace_back(path, std::move(job));
    if (!m_worker.joinable()) m_worker = std::thread([this] { WorkerLoop(); });
    m_wake.notify_all();
}

void CPendingCut::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || (!m_jobs.empty() && (!m_hold || m_waiters > 0)); });
        if (m_stop) return;
        std::pair<CString, Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        job.second(&m_stop);
        lock.lock();
        m_queued.erase(job.first.Std());
        m_busy = false;
        if (m_jobs.empty()) m_idle.notify_all();
    }
}

bool CPendingCut::HasJobs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_jobs.empty() || m_busy;
}

void CPendingCut::WaitForFiles()
{
    if (!HasJobs()) return;
    // A wait the user may see: shown as the owner of the view asks.
    if (m_showWait) {
        m_showWait([this] { WaitUntilIdle(); });
        return;
    }
    WaitUntilIdle();
}

void CPendingCut::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_waiters;
    m_wake.notify_all();
    m_idle.wait(lock, [this] { return m_stop || (m_jobs.empty() && !m_busy); });
    --m_waiters;
}

void CPendingCut::HoldJobsUntilWaited(bool hold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = hold;
    m_wake.notify_all();
}
