#pragma once
// The head of a database file (its password verifier and format version),
// and the one answer to whether the file could be read at all. A password is
// checked only against a head that was read: a file that is missing, held
// open by another program, empty, cut short or of no format this build knows
// is said as such, never taken for a wrong password nor for one without a
// password.
#include <cstdint>

#include "core/crypto/SecretString.h"
#include "core/store/PasswordVerifier.h"
#include "framework/CString.h"

enum class DatabaseRead {
    Read,     // the verifier and a format version this build reads
    Missing,  // no file there (nor its folder)
    Held,     // another program has it open without sharing, or holds the
              // database mutex past the wait
    Damaged,  // shorter than a head (empty, a copy cut short) or of a
              // format version no build writes (overwritten)
    Newer,    // a format version newer than this build reads
    Failed,   // not opened or not read for another reason (error)
};

struct DatabaseHead {
    DatabaseRead read = DatabaseRead::Failed;
    // The system's error code when there is one, else -1.
    int error = -1;
    // All zero unless read (or Newer).
    uint8_t verifier[kVerifierSize] = {};
    int16_t version = 0;

    bool IsRead() const { return read == DatabaseRead::Read; }
};

// Reads the head of the file under the database mutex. A user without a
// folder (an empty path) has no file: Missing.
DatabaseHead ReadDatabaseHead(const CString& filePath);

// The cause of a head that was not read, with the file's path:
// "The database "C:\...\ZorvikanDatabase.zdb" could not be opened: another
// program is using it." and the like. Empty for a head that was read.
CString DescribeUnreadDatabase(const CString& filePath, const DatabaseHead& head);

// A password checked against a file: Right and Wrong only for a head that
// was read; NotRead (the file missing or unreadable) says nothing about the
// password.
enum class PasswordCheck { Right, Wrong, NotRead };
PasswordCheck CheckPasswordAgainstHead(const DatabaseHead& head, const CSecretString& password);
