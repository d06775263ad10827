#pragma once
// CCutAttachments: a cut is a move. Cut puts the records on the clipboard as
// exchange text, which carries no attachment, and deletes them. Their stored
// attachment files are not deleted with them but set aside, under their own
// names, in the folder "Cut" of the user's "Files" folder, with each
// attachment's name and key, for as long as the clipboard holds that text.
// A paste of that very text gives each pasted record its attachment back:
// the file moves to the record's own name in the "Files" folder of the
// database pasted into (another user's too), once. What is set aside goes
// when the clipboard holds anything else and when the program ends; what a
// program that did not end left there goes at the next opening of that
// user's data, back to its record when the record is still in the database.
#include <cstdint>
#include <vector>

#include "core/crypto/SecretString.h"
#include "framework/CString.h"

class CDatabaseObj;
class CRecord;

class CCutAttachments {
public:
    CCutAttachments() = default;
    // What is set aside goes with it.
    ~CCutAttachments();
    CCutAttachments(const CCutAttachments&) = delete;
    CCutAttachments& operator=(const CCutAttachments&) = delete;

    // The folder where cut attachments of the database at that path wait.
    static CString FolderFor(const CString& databasePath);

    // Sets aside the stored files of the records' attachments (in the
    // records' order), before the records are deleted; what an earlier cut
    // held goes first. A record without an attachment, or whose file is
    // missing, holds nothing. False when a file could not be moved: those
    // moved go back, nothing is held, and failedName and error say which
    // attachment and why (the system's code).
    bool SetAside(const std::vector<CRecord*>& records, const CString& databasePath, CString& failedName, int& error);
    // The clipboard's sequence number once the cut's text is on it.
    void NoteClipboard(uint32_t sequence) { m_sequence = sequence; }
    // Whether attachment files are set aside now.
    bool IsHolding() const { return !m_held.empty(); }
    // The clipboard changed: what is set aside goes unless the clipboard
    // still holds the cut's text (its sequence number is the cut's).
    void ClipboardChanged(uint32_t sequence);
    // A paste of the clipboard at that sequence number added these records,
    // in the text's order. When that is the cut's text and every record of
    // it came, each record whose cut record had an attachment gets it back:
    // its name, its key and its file in the "Files" folder beside
    // databasePath. Nothing is held afterwards. Returns the names of the
    // attachments that could not be given back.
    std::vector<CString> GiveBack(uint32_t sequence, const std::vector<CRecord*>& added, const CString& databasePath);
    // Deletes what is set aside.
    void Drop();
    // What a program that did not end left set aside beside the database
    // (never what this cut holds): a file whose record is still in the
    // database without its stored file goes back to it, any other is
    // deleted.
    void DropLeftovers(const CDatabaseObj& database);

private:
    struct Held {
        CString name;
        CSecretString key;
        CString stored;  // where the file was, for a failed set-aside
        CString aside;   // where it waits; empty: nothing held
    };
    // Moves what was set aside back where it was.
    static void PutBack(const std::vector<Held>& held);
    // The folder goes when it is empty.
    static void RemoveIfEmpty(const CString& folder);

    std::vector<Held> m_held;  // one per cut record, in the text's order
    CString m_folder;
    uint32_t m_sequence = 0;
};
