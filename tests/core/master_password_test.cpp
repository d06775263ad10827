// The password verifier, the files it is read from, the database mutex and
// the master password manager.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "core/crypto/BlowfishKey.h"
#include "core/os/ProcessSeams.h"
#include "core/store/DatabaseObj.h"
#include "core/items/Record.h"
#include "core/store/DatabaseMutex.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/PasswordVerifier.h"
#include "core/crypto/SecureZero.h"
#include "tests/core/packing_support.h"
#include "tests/support/ScratchDir.h"

using namespace packtest;
namespace fs = std::filesystem;

namespace {

// The verifier computed straight from the published cipher: the known text
// encrypted block by block.
std::vector<uint8_t> ExpectedVerifier(const std::string& password)
{
    // Keyed builds the key schedule for the password, and the 40 bytes of known text are copied
    // out so they can be encrypted in place in the vector.
    auto key = Keyed(password);
    std::vector<uint8_t> v(VERIFIER_PLAINTEXT, VERIFIER_PLAINTEXT + kVerifierSize);
    // Source and destination are the same buffer. Blowfish works on 8-byte blocks, so the 40 bytes
    // are five blocks, each encrypted on its own.
    BlowfishEncryptECB(key.get(), v.data(), v.data(), kVerifierSize);
    return v;
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A user folder whose database file starts with the given verifier, then
// the header long and format version 7 of a database's head.
struct UserFolder {
    // Each UserFolder gets its own scratch directory, so cases in a table never see one another's
    // database file.
    zvtest::ScratchDir dir{"zvpwd"};
    CString Folder() const { return CString(dir.Path().string().c_str()); }
    CString File() const { return CString((dir / kDatabaseFileName).string().c_str()); }
    void WriteDatabase(const std::string& head) const
    {
        // The six bytes are four zero bytes for the header long, then 0x07 and 0x00 for the
        // version, low byte first. With a 40-byte head this puts the version at offsets 44 and 45.
        // The 60 filler bytes keep the file longer than its head.
        dir.WriteFile(kDatabaseFileName, head + std::string("\0\0\0\0\x07\0", 6) + std::string(60, 'x'));
    }
};

}  // namespace

TEST(Verifier, KnownTextIs39PrintableCharactersAndAZero)
{
    // Only the first 39 bytes are checked for printable range. The last one must be zero.
    for (int i = 0; i < kVerifierSize - 1; ++i)
        EXPECT_TRUE(VERIFIER_PLAINTEXT[i] >= 0x20 && VERIFIER_PLAINTEXT[i] < 0x7F) << i;
    EXPECT_EQ(0, VERIFIER_PLAINTEXT[kVerifierSize - 1]);
}

// The two makers differ on short and empty passwords. For "", the stored verifier is 40 zero
// bytes, while the checked one is the text encrypted under a single NUL byte. For "A", storing
// keys with "AAAA" and checking keys with "AA", so the two verifiers of a one-letter password are
// not equal.
TEST(Verifier, MadeForStoringAndForChecking)
{
    struct Case {
        const char* password;
        std::vector<uint8_t> stored;   // MakePasswordVerifier
        std::vector<uint8_t> checked;  // MakeCheckVerifier
    } cases[] = {
        {"", std::vector<uint8_t>(40, 0), ExpectedVerifier(std::string(1, '\0'))},
        {"secret", ExpectedVerifier("secret"), ExpectedVerifier("secret")},
        {"A", ExpectedVerifier("AAAA"), ExpectedVerifier("AA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        uint8_t out[kVerifierSize];
        // The same out buffer is reused, so the second call must overwrite all 40 bytes for the
        // second comparison to mean anything.
        ASSERT_EQ(0, MakePasswordVerifier(c.password, out));
        EXPECT_EQ(ToHex(c.stored), ToHex(std::vector<uint8_t>(out, out + 40)));
        ASSERT_EQ(0, MakeCheckVerifier(c.password, out));
        EXPECT_EQ(ToHex(c.checked), ToHex(std::vector<uint8_t>(out, out + 40)));
    }
}

TEST(Verifier, FilesAndPasswordsTable)
{
    const std::string zeros(40, '\0');
    const std::string pw = Bytes(ExpectedVerifier("pw"));
    const std::string long72 = std::string(72, 'L');
    // Blowfish uses at most 72 key bytes. otherTail shares the first 72 'L' bytes with this
    // password, so it checks as right against this verifier.
    const std::string longVerifier = Bytes(ExpectedVerifier(long72 + "tail one"));
    struct Case {
        const char* what;
        int kind;  // 0 missing, 1 file with head, 2 short file, 3 unreadable
        std::string head;
        bool hasPassword;
        const CString* password;
        bool checks;
    };
    // A null password pointer and an empty string are different cases. With a zero verifier or no
    // file, only the null pointer checks: "" is checked under a NUL-byte key, and that verifier is
    // not zeros.
    const CString empty(""), right("pw"), wrong("pW"), otherTail((long72 + "other tail").c_str());
    const Case cases[] = {
        {"missing, no password given", 0, "", false, nullptr, true},
        {"missing, empty password", 0, "", false, &empty, false},
        {"no password, empty password", 1, zeros, false, &empty, false},
        {"no password, none given", 1, zeros, false, nullptr, true},
        {"protected, right", 1, pw, true, &right, true},
        {"protected, wrong", 1, pw, true, &wrong, false},
        {"protected, empty", 1, pw, true, &empty, false},
        {"long password, same first 72 bytes", 1, longVerifier, true, &otherTail, true},
        {"short file", 2, "abc", true, &empty, false},
        {"unreadable file", 3, "", true, &empty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserFolder user;
        if (c.kind == 1)
            user.WriteDatabase(c.head);
        else if (c.kind == 2)
            user.dir.WriteFile(kDatabaseFileName, c.head);
        else if (c.kind == 3)
            fs::create_directories(user.dir / kDatabaseFileName);
        EXPECT_EQ(c.hasPassword, DatabaseFileHasPassword(user.File()));
        EXPECT_EQ(c.hasPassword, UserHasMasterPassword(user.Folder()));
        EXPECT_EQ(c.checks, CheckDatabasePassword(user.File(), c.password));

        uint8_t v[kVerifierSize];
        // Reads split three ways: a missing file gives kVerifierNoFile, a full head gives 0, and a
        // short or unreadable file gives another nonzero error.
        const int read = ReadUserDbVerifier(v, user.Folder());
        if (c.kind == 0)
            EXPECT_EQ(kVerifierNoFile, read);
        else if (c.kind == 1)
            EXPECT_EQ(0, read);
        else
            EXPECT_NE(0, read) << "an unreadable file is an error, not 'no password'";
        if (read == 0)
            EXPECT_EQ(ToHex(std::vector<uint8_t>(c.head.begin(), c.head.end())),
                      ToHex(std::vector<uint8_t>(v, v + 40)));
        else
            EXPECT_TRUE(VerifierIsZero(v));
    }
}

// The manager's check treats a zero verifier and an empty password as Right, unlike
// CheckDatabasePassword, which rejects "" against zeros. A missing or unreadable file gives
// NotRead whatever is typed, never Wrong.
TEST(MasterPassword, CheckPasswordTable)
{
    struct Case {
        const char* what;
        int kind;  // 0 missing, 1 zero verifier, 2 "pw", 3 unreadable
        const char* password;
        PasswordCheck check;
    } cases[] = {
        {"no file, empty", 0, "", PasswordCheck::NotRead},    {"no file, any", 0, "x", PasswordCheck::NotRead},
        {"no password, empty", 1, "", PasswordCheck::Right},  {"no password, any", 1, "x", PasswordCheck::Wrong},
        {"protected, right", 2, "pw", PasswordCheck::Right},  {"protected, wrong", 2, "px", PasswordCheck::Wrong},
        {"protected, empty", 2, "", PasswordCheck::Wrong},    {"unreadable, empty", 3, "", PasswordCheck::NotRead},
        {"unreadable, any", 3, "pw", PasswordCheck::NotRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserFolder user;
        if (c.kind == 1)
            user.WriteDatabase(std::string(40, '\0'));
        else if (c.kind == 2)
            user.WriteDatabase(Bytes(ExpectedVerifier("pw")));
        else if (c.kind == 3)
            fs::create_directories(user.dir / kDatabaseFileName);
        // GetMasterPwdMgr returns one shared manager, so the key state set by other tests carries
        // over. This check reads only the folder's file.
        EXPECT_EQ(c.check, GetMasterPwdMgr()->CheckPassword(user.Folder(), c.password));
    }
}

TEST(MasterPassword, SetAndClearThePassword)
{
    auto manager = GetMasterPwdMgr();
    // Repeated calls give the same manager object.
    EXPECT_EQ(manager, GetMasterPwdMgr());
    ASSERT_EQ(0, manager->SetPassword(CString("one")));
    BlowfishKeyPtr held = manager->GetKey();
    ASSERT_TRUE(held);
    auto expected = Keyed("one");
    // The held key must byte-match a schedule built directly from "one".
    EXPECT_EQ(0, memcmp(expected.get(), held.get(), sizeof(BlowfishContext)));
    // Replacing the key leaves a holder's copy intact.
    manager->SetPassword(CString("two"));
    EXPECT_EQ(0, memcmp(expected.get(), held.get(), sizeof(BlowfishContext)));
    // SetPassword installs a new key object rather than rewriting the old one in place. This is
    // why the copy held at 171 still matches "one".
    EXPECT_NE(held, manager->GetKey());
    // An empty CString and a null pointer each leave the manager without a password.
    manager->SetPassword(CString(""));
    EXPECT_FALSE(manager->HasPassword());
    manager->SetPassword(CString("three"));
    manager->SetPassword(nullptr);
    EXPECT_FALSE(manager->HasPassword());
    manager->SetPassword(CString("four"));
    manager->ClearPassword();
    EXPECT_FALSE(manager->GetKey());
}

TEST(MasterPassword, StoreNewPasswordTakesTheKeyOnlyWhenTheSaveSucceeds)
{
    auto manager = GetMasterPwdMgr();
    manager->SetPassword(CString("old"));
    const BlowfishKeyPtr oldKey = manager->GetKey();

    // The key given to the save lives only as long as the change: keep a copy.
    std::vector<uint8_t> savedVerifier;
    BlowfishContext savedContext{};
    const BlowfishContext* savedKey = nullptr;
    // The save callback gets the key only for the length of the call, so remember copies the whole
    // context. savedKey stays null when the save is given no key, that is, a plain save.
    auto remember = [&](const uint8_t v[kVerifierSize], const BlowfishContext* key) {
        savedVerifier.assign(v, v + kVerifierSize);
        savedKey = key ? &savedContext : nullptr;
        if (key) savedContext = *key;
    };
    auto failingSave = [&](const uint8_t v[kVerifierSize], const BlowfishContext* key) {
        remember(v, key);
        return 112;  // disk full
    };
    // The callback's error code is passed back unchanged, and the manager keeps its old key.
    EXPECT_EQ(112, manager->StoreNewPassword("new", failingSave));
    EXPECT_EQ(ToHex(ExpectedVerifier("new")), ToHex(savedVerifier));
    auto newKey = Keyed("new");
    ASSERT_TRUE(savedKey);
    EXPECT_EQ(0, memcmp(newKey.get(), savedKey, sizeof(BlowfishContext)));
    EXPECT_EQ(oldKey, manager->GetKey()) << "a failed change keeps the old key";

    auto goodSave = [&](const uint8_t v[kVerifierSize], const BlowfishContext* key) {
        remember(v, key);
        return 0;
    };
    EXPECT_EQ(0, manager->StoreNewPassword("new", goodSave));
    ASSERT_TRUE(manager->GetKey());
    EXPECT_EQ(0, memcmp(newKey.get(), manager->GetKey().get(), sizeof(BlowfishContext)));

    // An empty password: zeros, the save runs plain, the manager has no key.
    EXPECT_EQ(0, manager->StoreNewPassword("", goodSave));
    EXPECT_TRUE(VerifierIsZero(savedVerifier.data()));
    EXPECT_EQ(nullptr, savedKey);
    EXPECT_FALSE(manager->HasPassword());
}

namespace {
// Each wipe reported through the observer lands in one of the two counters.
std::atomic<int> g_wiped{0};
std::atomic<int> g_notWiped{0};
void CountWipe(const void* p, size_t n)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(p);
    // A wipe counts as complete only if it covers exactly one BlowfishContext and every byte is
    // zero. Any other size or a stray nonzero byte goes to g_notWiped.
    bool zero = n == sizeof(BlowfishContext);
    for (size_t i = 0; i < n; ++i) zero = zero && bytes[i] == 0;
    (zero ? g_wiped : g_notWiped)++;
}
}  // namespace

TEST(Secrets, TheMasterKeyIsWipedWhenLockingOrSwitchingUsers)
{
    // The counters are global, so they are reset before the observer is set. The observer stays in
    // place until it is cleared at the end of the test.
    g_wiped = g_notWiped = 0;
    SetKeyWipeObserver(&CountWipe);
    auto manager = GetMasterPwdMgr();
    manager->SetPassword(CString("first user"));
    // The first SetPassword has no earlier key to wipe. Replacing that key is the first wipe.
    manager->SetPassword(CString("second user"));  // user switch
    EXPECT_EQ(1, g_wiped.load());
    {
        BlowfishKeyPtr inUse = manager->GetKey();
        // The manager drops its reference, but inUse still shares the key. The wipe waits until
        // inUse leaves the scope, which takes the count to 2.
        manager->ClearPassword();  // lock while a save still holds the key
        EXPECT_EQ(1, g_wiped.load()) << "still in use: not wiped yet";
    }
    EXPECT_EQ(2, g_wiped.load());
    // The verifier's own schedule goes the same way.
    uint8_t v[kVerifierSize];
    // The temporary schedule used to make the verifier is wiped before the call returns, which
    // gives the third wipe.
    MakeCheckVerifier("typed password", v);
    EXPECT_EQ(3, g_wiped.load());
    EXPECT_EQ(0, g_notWiped.load());
    SetKeyWipeObserver(nullptr);
}

TEST(MasterPassword, ChangingTheDatabasePasswordReEncryptsOrLeavesEverythingAsItWas)
{
    zvtest::ScratchDir scratch("zvchange");
    const CString folder(scratch.Path().string().c_str());
    auto manager = GetMasterPwdMgr();
    // The shared manager may still hold a key from an earlier test. Clearing it makes the first
    // save at 275 plain.
    manager->ClearPassword();
    CDatabaseObj db;
    ASSERT_EQ(0, db.OpenInFolder(folder));
    CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
    record->SetField(0, "kept secret");
    db.GetRecords().Add(record);
    ASSERT_EQ(0, db.Save());
    const std::string before = zvtest::ReadFileBytes(scratch / kDatabaseFileName);

    // A save that fails: key, verifier and file stay as they were.
    db.SetReadOnly();
    EXPECT_NE(0, manager->StoreNewPassword("new", db));
    EXPECT_FALSE(manager->HasPassword());
    EXPECT_TRUE(VerifierIsZero(db.GetVerifier()));
    EXPECT_EQ(before, zvtest::ReadFileBytes(scratch / kDatabaseFileName));

    db.ClearReadOnly();
    ASSERT_EQ(0, manager->StoreNewPassword("new", db));
    ASSERT_TRUE(manager->HasPassword());
    EXPECT_EQ(Bytes(ExpectedVerifier("new")), Bytes(std::vector<uint8_t>(db.GetVerifier(), db.GetVerifier() + 40)));
    const std::string after = zvtest::ReadFileBytes(scratch / kDatabaseFileName);
    EXPECT_EQ(Bytes(ExpectedVerifier("new")), after.substr(0, 40));
    // Once the change succeeds, the record's plain text must no longer appear anywhere in the
    // file.
    EXPECT_EQ(std::string::npos, after.find("kept secret")) << "the record is encrypted now";

    CDatabaseObj reread;
    auto key = Keyed("new");
    // Loading with a key built from "new" alone must give back the record. This shows the file was
    // re-encrypted under the new key.
    ASSERT_EQ(0, reread.Load(CString((scratch / kDatabaseFileName).string().c_str()), key.get()));
    ASSERT_EQ(1, reread.GetRecords().GetCount());
    EXPECT_EQ("kept secret", static_cast<CRecord*>(reread.GetRecords().GetHead())->GetField(0));
    manager->ClearPassword();
}

TEST(Secrets, SecureZeroClearsEveryByte)
{
    // The buffer is filled with 0xA5, so any byte SecureZero skips shows up as nonzero.
    std::vector<uint8_t> buffer(4168, 0xA5);
    SecureZero(buffer.data(), buffer.size());
    EXPECT_EQ(std::vector<uint8_t>(4168, 0), buffer);
    // A null pointer with a nonzero length must return without writing. The test passes only if it
    // does not crash.
    SecureZero(nullptr, 10);
}

TEST(Secrets, SecureWipeZerosAPasswordTextBeforeEmptyingIt)
{
    CString password(std::string(100, 'p').c_str());  // long enough to live on the heap
    // GetBuffer exposes the storage pointer, which is kept to look at the same memory after the
    // wipe. ReleaseBuffer hands the string back.
    const char* storage = password.GetBuffer();
    password.ReleaseBuffer();
    SecureWipe(password);
    EXPECT_TRUE(password.IsEmpty());
    // Emptying keeps the string's storage, so the old characters can be looked at.
    EXPECT_EQ(storage, static_cast<const char*>(password));
    EXPECT_EQ(std::string(100, '\0'), std::string(storage, 100));

    CString empty;
    // Wiping an already empty string must also work and leave it empty.
    SecureWipe(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(DatabaseMutex, HeldByOneThreadAtATimeAndAgainByItsHolder)
{
    CDatabaseMutexLock outer;
    ASSERT_TRUE(outer.IsLocked());
    {
        // A zero wait still succeeds because the mutex lets the thread that holds it take it
        // again.
        CDatabaseMutexLock inner(0);
        EXPECT_TRUE(inner.IsLocked()) << "the holder may take it again";
    }
    int otherError = 0;
    std::thread other([&] {
        // The other thread waits 50 ms and then reports kDatabaseMutexTimeout, since outer is
        // still held on this thread.
        CDatabaseMutexLock lock(50);
        otherError = lock.Error();
    });
    other.join();
    EXPECT_EQ(kDatabaseMutexTimeout, otherError);
}

TEST(DatabaseMutex, AVerifierReadWaitsForTheHolder)
{
    UserFolder user;
    user.WriteDatabase(Bytes(ExpectedVerifier("pw")));
    std::atomic<bool> held{false};
    std::thread holder([&] {
        CDatabaseMutexLock lock;
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    while (!held) std::this_thread::yield();
    uint8_t v[kVerifierSize];
    // The read blocks until the holder's 200 ms sleep ends and its lock is released, then returns
    // 0 with the stored verifier.
    EXPECT_EQ(0, ReadPasswordVerifier(user.File(), v));
    holder.join();
    EXPECT_EQ(ToHex(ExpectedVerifier("pw")), ToHex(std::vector<uint8_t>(v, v + 40)));
}
