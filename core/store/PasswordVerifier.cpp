/*
 * Makes and compares password verifiers and reads the stored one from a database's head. Every
 * check encrypts the fixed text under the candidate's key and compares the 40 bytes with the
 * stored ones. The readers map the head's read outcome onto one error code, which
 * DatabaseFileHasPassword and UserHasMasterPassword turn into yes or no; any failure other than a
 * missing file answers yes.
 */
#include "core/store/PasswordVerifier.h"

#include <cstring>

#include "core/crypto/BlowfishKey.h"
#include "core/store/DatabaseHead.h"
#include "core/os/PathUtils.h"

const uint8_t VERIFIER_PLAINTEXT[kVerifierSize] = {'Z', 'o', 'r', 'v', 'i', 'k', 'a', 'n', ' ', 'D', 'e', 's', 'k', 't',
                                                   'o', 'p', ' ', 'm', 'a', 's', 't', 'e', 'r', ' ', 'p', 'a', 's', 's',
                                                   'w', 'o', 'r', 'd', ' ', 'c', 'h', 'e', 'c', 'k', '.', 0};

namespace {

int MakeKeyedVerifier(const CSecretString& password, uint8_t out[kVerifierSize])
{
    // Zeroed first so that out holds no partial bytes when no key can be made.
    memset(out, 0, kVerifierSize);
    BlowfishKeyPtr key = MakeBlowfishKey(password);
    if (!key) return -1;
    MakeVerifierWithKey(key.get(), out);
    return 0;
}

CString DatabasePathIn(const CString& userFolder) { return JoinPath(userFolder, kDatabaseFileName); }

}  // namespace

void MakeVerifierWithKey(const BlowfishContext* key, uint8_t out[kVerifierSize])
{
    memcpy(out, VERIFIER_PLAINTEXT, kVerifierSize);
    // The same direction argument is used wherever a verifier is made, so stored and candidate
    // verifiers stay comparable.
    BlowfishCryptInPlace(kVerifierSize, out, key, 1);
}

int MakePasswordVerifier(const CSecretString& password, uint8_t out[kVerifierSize])
{
    if (password.IsEmpty()) {
        memset(out, 0, kVerifierSize);
        return 0;
    }
    return MakeKeyedVerifier(password, out);
}

int MakeCheckVerifier(const CSecretString& password, uint8_t out[kVerifierSize])
{
    return MakeKeyedVerifier(password, out);
}

bool VerifiersEqual(const uint8_t a[kVerifierSize], const uint8_t b[kVerifierSize])
{
    return memcmp(a, b, kVerifierSize) == 0;
}

bool PasswordMatchesVerifier(const CSecretString& password, const uint8_t verifier[kVerifierSize])
{
    // Only the pair of an empty password and an all-zero verifier matches here; an empty password
    // against any other verifier goes on to the keyed check.
    if (password.IsEmpty() && VerifierIsZero(verifier)) return true;
    uint8_t candidate[kVerifierSize];
    if (MakeCheckVerifier(password, candidate) != 0) return false;
    return VerifiersEqual(candidate, verifier);
}

bool VerifierIsZero(const uint8_t v[kVerifierSize])
{
    for (int i = 0; i < kVerifierSize; ++i)
        if (v[i]) return false;
    return true;
}

int ReadPasswordVerifier(const CString& filePath, uint8_t out[kVerifierSize])
{
    memset(out, 0, kVerifierSize);
    const DatabaseHead head = ReadDatabaseHead(filePath);
    switch (head.read) {
    case DatabaseRead::Read: memcpy(out, head.verifier, kVerifierSize); return 0;
    case DatabaseRead::Missing: return kVerifierNoFile;
    case DatabaseRead::Held:
    // Held and failed reads give their own positive code, never kVerifierNoFile, so a file that
    // exists but cannot be read is never taken for a missing one; damaged and newer heads fall
    // through to -1.
    case DatabaseRead::Failed: return head.error > 0 && head.error != kVerifierNoFile ? head.error : -1;
    case DatabaseRead::Damaged:
    case DatabaseRead::Newer: break;
    }
    return -1;
}

int ReadUserDbVerifier(uint8_t out[kVerifierSize], const CString& userFolder)
{
    // A user without a folder has no database (and must not read one from
    // the current directory).
    if (userFolder.IsEmpty()) {
        memset(out, 0, kVerifierSize);
        return kVerifierNoFile;
    }
    return ReadPasswordVerifier(DatabasePathIn(userFolder), out);
}

bool DatabaseFileHasPassword(const CString& filePath)
{
    uint8_t verifier[kVerifierSize];
    const int result = ReadPasswordVerifier(filePath, verifier);
    if (result == kVerifierNoFile) return false;
    // Any nonzero result other than a missing file, -1 included, answers true.
    return result != 0 || !VerifierIsZero(verifier);
}

bool UserHasMasterPassword(const CString& userFolder)
{
    uint8_t verifier[kVerifierSize];
    const int result = ReadUserDbVerifier(verifier, userFolder);
    if (result == kVerifierNoFile) return false;
    return result != 0 || !VerifierIsZero(verifier);
}

bool CheckDatabasePassword(const CString& filePath, const CString* password)
{
    if (!password) return true;
    uint8_t candidate[kVerifierSize];
    // The candidate is made before the file is read; a failure of either answers false.
    if (MakeCheckVerifier(*password, candidate) != 0) return false;
    uint8_t stored[kVerifierSize];
    if (ReadPasswordVerifier(filePath, stored) != 0) return false;
    return VerifiersEqual(candidate, stored);
}
