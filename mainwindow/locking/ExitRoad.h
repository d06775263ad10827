#pragma once
// CExitRoad: what the program's end does when it comes from the lock, and
// whether it may end over changes the database could not save. The lock
// drops the master key, so a program that ends from the lock (Quit at the
// log-on prompt, Exit from the tray) ends without one: the lock writes the
// end's automatic backup ahead while the key is at hand, and such an end
// takes that backup instead of writing one and runs no file sync (both need
// the key). Changes the database could not save never end without a word:
// the user is asked, and a Yes is kept here so the close does not ask again.
// Plain state: the view does the work.
class CExitRoad {
public:
    // The lock, with whether its backup ahead of the end stands.
    void NoteLocked(bool backupAhead)
    {
        m_locked = true;
        m_backupAhead = backupAhead;
    }
    // The unlock: the end has its key again.
    void NoteUnlocked() { m_locked = false; }
    // The end from the lock: the program ends without its key.
    void NoteEndWhileLocked() { m_endWhileLocked = m_locked; }

    // Whether the end runs what needs the key: the file syncs and the
    // automatic backup.
    bool EndsWithKey() const { return !m_endWhileLocked; }
    // Whether the end takes the backup the lock wrote ahead.
    bool TakesBackupAhead() const { return m_endWhileLocked && m_backupAhead; }

    // The user agreed to end with changes unsaved.
    void NoteLossAccepted() { m_lossAccepted = true; }
    bool IsLossAccepted() const { return m_lossAccepted; }

private:
    bool m_locked = false;
    bool m_backupAhead = false;
    bool m_endWhileLocked = false;
    bool m_lossAccepted = false;
};
