#pragma once
// CExitRoad: what the program's end does when it comes from the lock, and
// whether it may end over changes the database could not save. The lock
// drops the master key, so a program that ends from the lock (Quit at the
// log-on prompt, Exit from the tray) ends without one: it writes no
// automatic backup and runs no file sync (both need the key). Nothing is
// lost by that: the database file holds every change saved, and the user's
// backups stay as they are, none of them rotated away; the next end with the
// key writes the next backup. Changes the database could not save never end
// without a word: the user is asked, and a Yes is kept here so the close
// does not ask again. Plain state: the view does the work.
class CExitRoad {
public:
    void NoteLocked() { m_locked = true; }
    // The unlock: the end has its key again.
    void NoteUnlocked() { m_locked = false; }
    // The end from the lock: the program ends without its key.
    void NoteEndWhileLocked() { m_endWhileLocked = m_locked; }

    // Whether the end runs what needs the key: the file syncs and the
    // automatic backup.
    bool EndsWithKey() const { return !m_endWhileLocked; }

    // The user agreed to end with changes unsaved.
    void NoteLossAccepted() { m_lossAccepted = true; }
    bool IsLossAccepted() const { return m_lossAccepted; }

private:
    bool m_locked = false;
    bool m_endWhileLocked = false;
    bool m_lossAccepted = false;
};
