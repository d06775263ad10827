/*
 * Checks HandheldPasswordMatches against a table of desktop passwords, crib variants and handheld
 * passwords. Each case gets a fresh scratch folder. When a case has a desktop password, a database
 * file is written whose first kVerifierSize bytes are the verifier made from that password, and
 * the crib is built from that same verifier, so only the variant and the handheld password decide
 * the result. With no desktop password no file exists, and the verifier, made from "secret", only
 * feeds the crib variants. A second test expects a five-byte file never to match.
 */
#include <gtest/gtest.h>

#include "core/store/PasswordVerifier.h"
#include "sync/session/HandheldPasswordCheck.h"
#include "tests/support/ScratchDir.h"

namespace {

using zvtest::ScratchDir;

// How the crib handed to the check differs from the verifier: absent, exact, one byte short, one
// byte long, one bit flipped, or all zero bytes.
enum class Crib { kNone, kRight, kShort, kLong, kWrong, kZero };

struct PasswordCase {
    const char* desktopPassword;  // nullptr: no database file yet
    Crib crib;
    const char* handheldPassword;
    bool matches;
};

// Starts from a copy of the verifier; kWrong flips the lowest bit of byte 17, so kVerifierSize
// must exceed 17.
std::vector<uint8_t> MakeCrib(Crib crib, const uint8_t verifier[kVerifierSize])
{
    std::vector<uint8_t> bytes(verifier, verifier + kVerifierSize);
    switch (crib) {
    case Crib::kNone: return {};
    case Crib::kRight: return bytes;
    case Crib::kShort: bytes.pop_back(); return bytes;
    case Crib::kLong: bytes.push_back(0); return bytes;
    case Crib::kWrong: bytes[17] ^= 1; return bytes;
    case Crib::kZero: return std::vector<uint8_t>(kVerifierSize, 0);
    }
    return bytes;
}

TEST(HandheldPasswordCheck, CribAndPasswordMustBothAgreeWithTheDesktopFile)
{
    const PasswordCase cases[] = {
        {"secret", Crib::kRight, "secret", true},
        // A crib copied from the file does not stand in for the password.
        {"secret", Crib::kRight, "guess", false},
        {"secret", Crib::kRight, "", false},
        {"secret", Crib::kWrong, "secret", false},
        // Only the whole 40 bytes count.
        {"secret", Crib::kShort, "secret", false},
        {"secret", Crib::kLong, "secret", false},
        {"secret", Crib::kNone, "secret", false},
        {"secret", Crib::kZero, "", false},
        {"", Crib::kNone, "", true},
        {"", Crib::kZero, "", true},
        {"", Crib::kNone, "secret", false},
        {"", Crib::kWrong, "", false},
        {nullptr, Crib::kNone, "", true},
        {nullptr, Crib::kNone, "secret", false},
    };
    for (const PasswordCase& c : cases) {
        // A fresh folder per case, so a file written for an earlier case cannot answer for a
        // nullptr case.
        ScratchDir dir("hhpw");
        uint8_t verifier[kVerifierSize] = {};
        const auto file = dir / "ZorvikanDatabase.zdb";
        if (c.desktopPassword) {
            ASSERT_EQ(MakePasswordVerifier(CSecretString(c.desktopPassword), verifier), 0);
            // The verifier, the header long and format version 7.
            dir.WriteFile("ZorvikanDatabase.zdb", std::string(reinterpret_cast<const char*>(verifier), kVerifierSize) +
                                                      std::string("\0\0\0\0\x07\0", 6) + std::string(60, 'x'));
        } else {
            ASSERT_EQ(MakePasswordVerifier(CSecretString("secret"), verifier), 0);
        }
        const bool matches = HandheldPasswordMatches(CString(file.string().c_str()), MakeCrib(c.crib, verifier),
                                                     CSecretString(c.handheldPassword));
        EXPECT_EQ(matches, c.matches) << (c.desktopPassword ? c.desktopPassword : "(no file)") << " crib "
                                      << static_cast<int>(c.crib) << " password " << c.handheldPassword;
    }
}

TEST(HandheldPasswordCheck, AFileThatCannotBeReadMatchesNothing)
{
    ScratchDir dir("hhpw");
    const auto file = dir.WriteFile("ZorvikanDatabase.zdb", "short");
    // The missing file of the nullptr, kNone, empty-password case matches, but this unreadable one
    // refuses even an empty crib and password.
    EXPECT_FALSE(HandheldPasswordMatches(CString(file.string().c_str()), {}, CSecretString("")));
}

}  // namespace
