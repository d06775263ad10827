#pragma once
// CPendingCut: the one owner of the program's cut records until they are
// pasted. A cut deletes its records and puts their exchange text on the
// clipboard; the file of the cut beside the database (core/store/CutStore.h)
// keeps everything else, and the attachment files stay where they are. What
// becomes of the cut follows the clipboard:
// - a paste of the cut's text (into this user's database or another's)
//   brings each record back with its attachment: in this database the
//   record takes its old id again, so its file is its own without a move;
//   in another one the files follow the paste once that database's file
//   holds the records;
// - the user's own change of the clipboard (another copy, another cut,
//   another program's) ends the cut as the deletion it was: the file of the
//   cut and the attachment files go, away from the window's thread;
// - when the program itself takes the text off the clipboard (the lock, the
//   clipboard's clearing, the end) or the text is gone by the next start,
//   the records are put back where they were, from the file of the cut, at
//   the next chance the user's database is open and unlocked.
// A cut is settled record by record: a record the database holds again in
// the version cut or a newer one (a sync brought it back, a put-back reached
// the file) is marked in the file of the cut and comes no second time;
// every other one stays kept, with its file, until the user pastes it or
// puts something else on the clipboard, and an older version a sync brought
// back meanwhile gives way to it then. What the cut brings back is the
// user's latest word: newer than the deletion marks the cut left, so no
// sync deletes it again.
// A change of the clipboard while the program is locked is nobody's choice:
// it ends no cut, and its records go back at the next unlocked moment.
// Every step is one write or one rename of a file, and the records brought
// back carry the uids the file of the cut names (their own again in their
// own database, so that a sync with an older copy knows them): at every
// opening of a database (Settle) what a kill left is finished or undone, so
// no record is lost or brought twice. The paste and the put-back add the text through
// the view's import; this class gives the records what the text cannot
// carry and keeps the files. Portable; the view reads and writes the
// clipboard.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/crypto/Blowfish.h"
#include "core/store/CutNote.h"
#include "core/store/CutStore.h"
#include "framework/CString.h"

class CDatabaseObj;
class CNotifyProviderList;
class CRecord;

// What the clipboard carries beside a cut's text: its token, which lets the
// program find its own cut, and nothing that opens it (the cut's key stays
// in the program's memory and, under the master key, in the file of the cut).
struct CutOnClipboard {
    uint8_t token[kCutTokenSize] = {};
    // A paste of it was asked for where the program could not open it yet
    // (NotePasteAsked); the clipboard keeps that for the next start.
    bool pasteAsked = false;
};

// A cut whose records come in: from the clipboard (a paste) or from its
// file (a put-back).
struct CutSource {
    CString path;
    CutHeader header;
    CutSecrets secrets;
    // An older build's file of a user with a password (Settle puts it back
    // into its own database only): nothing vouches for its ids and uids, so
    // the records come back under uids of their own, and a record takes
    // back its old id, with the file of that name, only where no live item
    // and no other cut beside the database names that id.
    bool older = false;
    // Set by GiveBack for a paste into another database: the note beside it.
    CString notePath;
    CutNote note;
    // Set by GiveBack: the records came whole (one per record of the cut);
    // else none came, and the cut waits as it was.
    bool whole = false;
    // Set by GiveBack for a paste into its own database: files whose names
    // go once the database's file holds the records (copied to a record's
    // new id because a live item had taken its old one; an older version's
    // own, which the cut's took the place of).
    std::vector<CString> copiedFrom;
    // Set by GiveBack: records of the database that held an older version a
    // sync brought back and now hold the cut's (not among the added ones).
    std::vector<CRecord*> replaced;
    // Set by GiveBack for a paste into its own database: the ids of the
    // cut's files of records the database holds in the version cut or a
    // newer one under other ids; they go once its file holds the records.
    std::vector<int32_t> superseded;
};

class CPendingCut {
public:
    CPendingCut();
    // What the worker has not finished is finished at the next opening.
    ~CPendingCut();
    CPendingCut(const CPendingCut&) = delete;
    CPendingCut& operator=(const CPendingCut&) = delete;

    // Keeps what a cut of these records of db needs beyond their text (in
    // the text's order): the file of the cut, their ids held. The cut this
    // program knew before goes, as the new text takes its place. True with
    // what the clipboard must carry; false with the system's error and
    // nothing kept. The caller then deletes the records (their attachment
    // files stay), their deletion marks holding the moment of the cut
    // (when; 0: now), and puts the text on the clipboard.
    bool Make(CDatabaseObj& db, const std::vector<CRecord*>& records, const std::string& text,
              const BlowfishContext* masterKey, CutOnClipboard& out, int& error, int32_t when = 0);
    // The cut the program knows: its token while its text should be on the
    // clipboard (null when none is).
    const uint8_t* KnownToken() const { return m_known.IsEmpty() ? nullptr : m_token; }

    // The clipboard changed; token: the cut token it holds now (null: none).
    // Unless the program itself took the known cut's text off, a cut whose
    // text it no longer holds ends as the deletion it was; but while the
    // open database (open) could not save that deletion, its file still
    // holds the records with their files, which stay.
    // byUser: false while the program is locked, where nobody chose the
    // change: the records go back as when the program takes the text off.
    // masterKey: the open database's, for marking what it holds already.
    void ClipboardChanged(const uint8_t* token, CDatabaseObj* open, bool byUser = true,
                          const BlowfishContext* masterKey = nullptr);
    // The program itself takes the cut's text off the clipboard: its records
    // go back where they were at the next Settle of its database (open: the
    // database open now, where a moved user folder took the file of the cut).
    void NoteTakenOff(const CDatabaseObj* open = nullptr);
    // Whether records wait to be put back into the database at that path.
    bool IsPutBackDue(const CString& databasePath) const;

    // A paste: the cut whose text the clipboard holds, while its file waits:
    // only the cut the program knows (made in this run, or whose token was
    // on the clipboard when its database was settled), whose key it holds;
    // its file beside the open database (openDatabase) when a move of the
    // user's folder took it there.
    bool Recognise(const CutOnClipboard& clipboard, CutSource& source, const CString& openDatabase = CString());
    // The cut the clipboard names when Recognise does not know it: the
    // database of the program's users beside which its file waits (or is
    // being pasted); empty when there is none, and the cut is over.
    CString WhereWaits(const CutOnClipboard& clipboard) const;
    // A paste of the cut of that token was asked for and could not be made
    // (the program could not open it yet, or its text did not bring every
    // record): it stays the user's move, never a deletion. When its text
    // leaves the clipboard while the program knows it, its records go back
    // where they were.
    void NotePasteAsked(const uint8_t token[kCutTokenSize]);
    // Whether the cut the program knows now is one whose paste was asked for
    // and could not be made, and how many records wait in it.
    bool KnownWasAsked(int& waiting) const;
    // The databases of the program's users, among which the cut a note of a
    // paste names is looked for (the note names no path).
    void SetDatabases(std::function<std::vector<CString>()> databases) { m_databases = std::move(databases); }
    // The records the text of source added to db, in the text's order,
    // before db is saved: each takes the uid the cut gave it and its
    // attachment (name, key, file), a moment later than the cut's, and
    // notices name the ids they end with. A record db holds already, in
    // that version or a newer one, is taken out again (added and notices
    // lose it); one db holds in an older version (a sync brought it back)
    // takes the cut's version in its place (source.replaced); when the text
    // did not bring one record for each of the cut's, every one is
    // (source.whole false). Files still on their way from an earlier paste
    // are waited for. The names of the attachments that could not be given
    // back.
    std::vector<CString> GiveBack(CutSource& source, CDatabaseObj& db, std::vector<CRecord*>& added,
                                  CNotifyProviderList* notices);
    // After db's save (saved: it succeeded): the file of the cut goes, or
    // its files follow the records into the other database. A paste into
    // another database whose save failed takes the attachments back off
    // the added records and leaves the cut waiting; their names join
    // notBack.
    void AfterSave(const CutSource& source, CDatabaseObj& db, const std::vector<CRecord*>& added, bool saved,
                   std::vector<CString>& notBack);

    // At every opening of db (unlocked, under masterKey) and before records
    // are put back into it: finishes or undoes what was left beside it; a
    // waiting cut whose records the database holds already goes. Every
    // other waiting cut whose text is not on the clipboard (token: the cut
    // token it holds; the program took it off, or it was gone by this
    // start) is to be put back: with takeDue, it is given, read; else it is
    // noted as due (IsPutBackDue). A file of a cut that cannot be read is
    // kept; its path joins unreadable.
    std::vector<CutSource> Settle(CDatabaseObj& db, const uint8_t* token, const BlowfishContext* masterKey,
                                  bool takeDue, std::vector<CString>& unreadable);

    // Waits until the worker has nothing left to do: before anything takes
    // a user's folder away (CutFileMoves.h), and in tests.
    void WaitForFiles();
    // How a wait for files on their way is shown while it lasts: show runs
    // the wait it is given (the view shows its progress; none: not shown).
    void SetWaitShown(std::function<void(const std::function<void()>& wait)> show) { m_showWait = std::move(show); }
    // Tests: the worker starts no job until someone waits for it, as files
    // that take their time to move.
    void HoldJobsUntilWaited(bool hold);

private:
    // A file job of the worker: deleting a dropped cut's files, moving a
    // paste's files; true once done (false: stopped, done next time).
    using Job = std::function<bool(const std::atomic<bool>* stop)>;
    void Queue(const CString& path, Job job);
    void WorkerLoop();
    // The known cut is no more the program's business; its key goes.
    void Forget();
    // The user's own change ended the known cut (ClipboardChanged).
    void EndKnown(CDatabaseObj* open, const BlowfishContext* masterKey);
    // The known cut's file beside the open database, when a move of the
    // user's folder took it there.
    void Relocate(const CDatabaseObj* open);
    bool HasJobs();
    void WaitUntilIdle();
    // The cut at path ended: its files go, away from the window's thread,
    // when db (open) is its database; else at that one's next Settle.
    void Drop(const CString& path, const CutHeader& header, const CDatabaseObj* db);
    std::vector<CString> Databases() const;

    CString m_known;  // the file of the cut the program knows
    uint8_t m_token[kCutTokenSize] = {};
    CutHeader m_header;  // what the known cut holds in the clear, as made
    CutKey m_key;        // its key
    std::function<std::vector<CString>()> m_databases;
    std::function<void(const std::function<void()>&)> m_showWait;
    CString m_putBackDue;  // the database whose cut the program took off
    // Tokens of cuts whose paste was asked for before the program knew them.
    std::set<std::string> m_asked;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::pair<CString, Job>> m_jobs;
    std::set<std::string> m_queued;
    bool m_busy = false;
    bool m_hold = false;
    int m_waiters = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};
