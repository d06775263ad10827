/*
 * Reads a database file's first bytes under the database mutex and sorts the outcome into
 * DatabaseRead states, so a missing, held, damaged or newer file is told apart from one whose
 * verifier can be checked. DescribeUnreadDatabase turns such a head into a message, and
 * CheckPasswordAgainstHead compares a password only with a head that was read.
 */
#include "core/store/DatabaseHead.h"

#include <cstring>

#include "core/os/SystemErrorText.h"
#include "core/store/DatabaseMutex.h"
#include "core/store/DatabaseObj.h"
#include "framework/CException.h"
#include "framework/CFile.h"

namespace {

// Verifier, header long, format version.
constexpr int kHeadSize = kVerifierSize + 4 + 2;
// The oldest format version the loader reads; the newest is the one this
// build writes (kDatabaseFormatVersion).
constexpr int16_t kOldestFormat = 1;
// The system's "in use by another process" and "locked region" codes.
constexpr long kSharingViolation = 32;
// OpenFailure checks these codes as well as m_cause, so a held file is reported as Held whichever
// of the two carries it.
constexpr long kLockViolation = 33;

DatabaseHead Unread(DatabaseRead read, int error)
{
    DatabaseHead head;
    head.read = read;
    head.error = error;
    return head;
}

DatabaseHead OpenFailure(const CFileException& e)
{
    if (e.m_cause == CFileException::fileNotFound || e.m_cause == CFileException::badPath)
        return Unread(DatabaseRead::Missing, kVerifierNoFile);
    // Without a positive system code the error is -1, the same "no code" value DatabaseHead holds
    // by default.
    const int code = e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : -1;
    if (e.m_cause == CFileException::sharingViolation || e.m_cause == CFileException::lockViolation ||
        e.m_lOsError == kSharingViolation || e.m_lOsError == kLockViolation)
        return Unread(DatabaseRead::Held, code);
    return Unread(DatabaseRead::Failed, code);
}

}  // namespace

DatabaseHead ReadDatabaseHead(const CString& filePath)
{
    if (filePath.IsEmpty()) return Unread(DatabaseRead::Missing, kVerifierNoFile);
    CDatabaseMutexLock lock(DatabaseMutexWaitMs());
    // The plug-in or another copy of the program holds the file for longer
    // than any load or save of it takes.
    if (!lock.IsLocked())
        return Unread(lock.Error() == kDatabaseMutexTimeout ? DatabaseRead::Held : DatabaseRead::Failed, lock.Error());
    uint8_t bytes[kHeadSize] = {};
    UINT got = 0;
    try {
        CFile file;
        CFileException error;
        // The file is opened with shareDenyWrite, so while the head is read no other process can
        // write to it; an open that fails because a writer holds the file comes back through
        // OpenFailure.
        if (!file.Open(filePath.GetString(), CFile::modeRead | CFile::shareDenyWrite, &error))
            return OpenFailure(error);
        // Read may return fewer bytes than asked, so it is repeated until the head is full or the
        // file ends (n == 0); a short file leaves got below kHeadSize.
        while (got < kHeadSize) {
            const UINT n = file.Read(bytes + got, kHeadSize - got);
            if (n == 0) break;
            got += n;
        }
        file.Close();
    } catch (const CFileException& e) {
        return OpenFailure(e);
    } catch (const CException&) {
        return Unread(DatabaseRead::Failed, -1);
    }
    if (got < kHeadSize) return Unread(DatabaseRead::Damaged, -1);
    DatabaseHead head;
    // The version is the little-endian pair after the verifier and the four length bytes: 0x02,
    // 0x00 gives 2, while a second byte of 0x80 or more makes it negative and so Damaged.
    head.version = static_cast<int16_t>(bytes[kVerifierSize + 4] | (bytes[kVerifierSize + 5] << 8));
    if (head.version < kOldestFormat) return Unread(DatabaseRead::Damaged, -1);
    std::memcpy(head.verifier, bytes, kVerifierSize);
    // A Newer head keeps its verifier and version, but IsRead is false, so no password is checked
    // against it.
    head.read = head.version > kDatabaseFormatVersion ? DatabaseRead::Newer : DatabaseRead::Read;
    head.error = 0;
    return head;
}

CString DescribeUnreadDatabase(const CString& filePath, const DatabaseHead& head)
{
    CString text;
    switch (head.read) {
    case DatabaseRead::Read: return text;
    case DatabaseRead::Missing: text.Format("The database \"%s\" was not found.", (LPCSTR)filePath); return text;
    case DatabaseRead::Held:
        text.Format("The database \"%s\" could not be opened: another program is using it.", (LPCSTR)filePath);
        return text;
    case DatabaseRead::Damaged:
        text.Format("The database \"%s\" could not be opened: it is empty or damaged.", (LPCSTR)filePath);
        return text;
    case DatabaseRead::Newer:
        text.Format("The database \"%s\" could not be opened: it is damaged or was written by a newer version of "
                    "the program.",
                    (LPCSTR)filePath);
        return text;
    // Failed leaves the switch for the generic message, to which WithSystemReason adds the reason
    // for head.error.
    case DatabaseRead::Failed: break;
    }
    text.Format("The database \"%s\" could not be opened.", (LPCSTR)filePath);
    return WithSystemReason(text, head.error);
}

PasswordCheck CheckPasswordAgainstHead(const DatabaseHead& head, const CSecretString& password)
{
    if (!head.IsRead()) return PasswordCheck::NotRead;
    return PasswordMatchesVerifier(password, head.verifier) ? PasswordCheck::Right : PasswordCheck::Wrong;
}
