// A database file that is not there: the load that must not make one says
// so and writes nothing; a new one is made only where nothing stands, under
// the verifier and key given; and the program's copies of the file beside it
// are found by the names the program gives them, and no other file. What a
// file's head shows (read, or why not) and what a user's signs tell of a
// database and a password that are gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/crypto/BlowfishKey.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/store/DatabaseHead.h"
#include "core/store/DatabaseObj.h"
#include "core/store/DatabaseSigns.h"
#include "core/store/KeptDatabaseCopies.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/PasswordVerifier.h"
#include "tests/support/DatabaseFixtures.h"
#include "tests/support/NamingDatabase.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

CString Str(const fs::path& p) { return CString(p.string().c_str()); }

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

TEST(MissingDatabase, LoadExistingOfAMissingFileMakesNothingAndRefusesToSave)
{
    zvtest::ScratchDir dir("missing-load");
    CDatabaseObj db;
    EXPECT_EQ(kDatabaseMissing, db.OpenExistingInFolder(Str(dir.Path())));
    EXPECT_TRUE(Names(dir.Path()).empty());
    EXPECT_FALSE(db.CanSave());
    db.GetRecords().Add(new CRecord);
    EXPECT_NE(0, db.Save());
    EXPECT_TRUE(Names(dir.Path()).empty());
    // A folder that is not there is not made either.
    EXPECT_EQ(kDatabaseMissing, db.OpenExistingInFolder(Str(dir.Path() / "gone")));
    EXPECT_FALSE(fs::exists(dir.Path() / "gone"));
}

TEST(MissingDatabase, LoadExistingReadsAFileThatIsThere)
{
    zvtest::ScratchDir dir("missing-there");
    zvtest::CopyDbFixture(dir, "defaults.zdb");
    CDatabaseObj db;
    EXPECT_EQ(0, db.OpenExistingInFolder(Str(dir.Path())));
    EXPECT_TRUE(db.CanSave());
}

TEST(MissingDatabase, CreateMakesAProtectedDatabaseOnlyWhereNothingStands)
{
    zvtest::ScratchDir dir("missing-create");
    const CSecretString password("New pw 2026");
    CMasterPwdMgr own;
    CDatabaseObj made;
    ASSERT_EQ(0, own.StoreNewPassword(password, [&](const uint8_t verifier[kVerifierSize], const BlowfishContext* key) {
        return made.CreateInFolder(Str(dir.Path() / "user"), verifier, key);
    }));
    const CString path = Str(dir.Path() / "user" / "ZorvikanDatabase.zdb");
    EXPECT_TRUE(DatabaseFileHasPassword(path));
    const CString typed("New pw 2026");
    EXPECT_TRUE(CheckDatabasePassword(path, &typed));
    EXPECT_TRUE(made.CanSave());

    // A second make over it is refused and writes nothing.
    const std::string before = zvtest::ReadFileBytes(dir.Path() / "user" / "ZorvikanDatabase.zdb");
    CDatabaseObj again;
    const uint8_t none[kVerifierSize] = {};
    EXPECT_NE(0, again.CreateInFolder(Str(dir.Path() / "user"), none, nullptr));
    EXPECT_EQ(before, zvtest::ReadFileBytes(dir.Path() / "user" / "ZorvikanDatabase.zdb"));
}

TEST(MissingDatabase, KeptCopiesAreTheProgramsNamesAlone)
{
    zvtest::ScratchDir dir("missing-copies");
    for (const char* name : {"ZorvikanDatabase.zdb.old-version", "ZorvikanDatabase.zdb.replaced-2026-12-01",
                             "ZorvikanDatabase.zdb.damaged-2026-11-30-2", "ZorvikanDatabase.zdb.v4.bak",
                             "ZorvikanDatabase.zdb.before-sync.bak",
                             // Not copies of the database: the user's own and other files.
                             "ZorvikanDatabase.zdb.mine", "ZorvikanDatabase.zdb.replaced-yesterday",
                             "My ZorvikanDatabase.zdb", "SmartTypes.xml", "ZorvikanDatabase.zdb.moving-to"})
        dir.WriteFile(name, "x");
    fs::create_directories(dir.Path() / "ZorvikanDatabase.zdb.replaced-2026-12-02");  // a folder
    const std::vector<CString> copies = KeptDatabaseCopies(Str(dir.Path()));
    std::vector<std::string> names;
    for (const CString& name : copies) names.push_back(name.GetString());
    EXPECT_EQ((std::vector<std::string>{"ZorvikanDatabase.zdb.before-sync.bak",
                                        "ZorvikanDatabase.zdb.damaged-2026-11-30-2", "ZorvikanDatabase.zdb.old-version",
                                        "ZorvikanDatabase.zdb.replaced-2026-12-01", "ZorvikanDatabase.zdb.v4.bak"}),
              names);
    // Copies of a file without a password tell of none.
    EXPECT_FALSE(AnyKeptCopyHasPassword(Str(dir.Path()), {}));
}

TEST(MissingDatabase, TheTextNamesThePlaceTheCopiesAndTheMove)
{
    const CString text = DescribeMissingDatabase("C:\\Data\\Ann\\ZorvikanDatabase.zdb",
                                                 {"ZorvikanDatabase.zdb.old-version"}, "D:\\Moved\\Ann", true);
    const std::string s = text.GetString();
    EXPECT_NE(std::string::npos, s.find("C:\\Data\\Ann\\ZorvikanDatabase.zdb")) << s;
    EXPECT_NE(std::string::npos, s.find("    ZorvikanDatabase.zdb.old-version")) << s;
    EXPECT_NE(std::string::npos, s.find("D:\\Moved\\Ann")) << s;
    EXPECT_NE(std::string::npos, s.find("new master password")) << s;
    const std::string plain = DescribeMissingDatabase("C:\\A\\ZorvikanDatabase.zdb", {}, "", false).GetString();
    EXPECT_NE(std::string::npos, plain.find("No copy of it kept by the program lies beside it.")) << plain;
    EXPECT_EQ(std::string::npos, plain.find("master password")) << plain;
}

// A file's head: read for a real database (protected or not, and the
// password checked against it); for a file that is not there, empty, cut
// short, zeroed or of no format ours write, not read, and the password
// neither right nor wrong.
TEST(MissingDatabase, AHeadIsReadOnlyFromADatabaseAndNotReadIsNeverAWrongPassword)
{
    zvtest::ScratchDir dir("missing-head");
    ASSERT_EQ(0, zvtest::WriteNamingDatabase(dir.Path() / "pw", {1}, {}, "Secret 42"));
    ASSERT_EQ(0, zvtest::WriteNamingDatabase(dir.Path() / "none", {1}, {}));
    const std::string whole = zvtest::ReadFileBytes(dir.Path() / "pw" / "ZorvikanDatabase.zdb");
    const struct {
        const char* name;
        std::string bytes;  // empty name: no file
        DatabaseRead read;
        const char* cause;
    } cases[] = {
        {"empty", "", DatabaseRead::Damaged, "could not be opened: it is empty or damaged."},
        {"cut short", whole.substr(0, 45), DatabaseRead::Damaged, "could not be opened: it is empty or damaged."},
        {"zeroed", std::string(whole.size(), '\0'), DatabaseRead::Damaged,
         "could not be opened: it is empty or damaged."},
        {"version 0", whole.substr(0, 44) + std::string(2, '\0') + whole.substr(46), DatabaseRead::Damaged,
         "could not be opened: it is empty or damaged."},
        {"newer", whole.substr(0, 44) + std::string("\x08\0", 2) + whole.substr(46), DatabaseRead::Newer,
         "newer version"},
    };
    for (const auto& c : cases) {
        const auto path = dir.WriteFile(std::string(c.name) + "/ZorvikanDatabase.zdb", c.bytes);
        const DatabaseHead head = ReadDatabaseHead(Str(path));
        EXPECT_EQ(static_cast<int>(c.read), static_cast<int>(head.read)) << c.name;
        const std::string text = DescribeUnreadDatabase(Str(path), head).GetString();
        EXPECT_NE(std::string::npos, text.find(c.cause)) << c.name << ": " << text;
        EXPECT_NE(std::string::npos, text.find(path.string())) << c.name << ": " << text;
        EXPECT_EQ(PasswordCheck::NotRead, CheckPasswordAgainstHead(head, CSecretString("Secret 42"))) << c.name;
        EXPECT_EQ(PasswordCheck::NotRead, CheckPasswordAgainstHead(head, CSecretString())) << c.name;
        // Never taken for a file without a password.
        EXPECT_TRUE(DatabaseFileHasPassword(Str(path))) << c.name;
    }
    const DatabaseHead gone = ReadDatabaseHead(Str(dir.Path() / "gone" / "ZorvikanDatabase.zdb"));
    EXPECT_EQ(DatabaseRead::Missing, gone.read);
    EXPECT_NE(std::string::npos, DescribeUnreadDatabase("C:\\A\\ZorvikanDatabase.zdb", gone).Find("was not found"));
    EXPECT_EQ(PasswordCheck::NotRead, CheckPasswordAgainstHead(gone, CSecretString()));

    const DatabaseHead pw = ReadDatabaseHead(Str(dir.Path() / "pw" / "ZorvikanDatabase.zdb"));
    ASSERT_TRUE(pw.IsRead());
    EXPECT_EQ(7, pw.version);
    EXPECT_TRUE(DescribeUnreadDatabase("x", pw).IsEmpty());
    EXPECT_EQ(PasswordCheck::Right, CheckPasswordAgainstHead(pw, CSecretString("Secret 42")));
    EXPECT_EQ(PasswordCheck::Wrong, CheckPasswordAgainstHead(pw, CSecretString("secret 42")));
    EXPECT_EQ(PasswordCheck::Wrong, CheckPasswordAgainstHead(pw, CSecretString()));
    const DatabaseHead none = ReadDatabaseHead(Str(dir.Path() / "none" / "ZorvikanDatabase.zdb"));
    ASSERT_TRUE(none.IsRead());
    EXPECT_EQ(PasswordCheck::Right, CheckPasswordAgainstHead(none, CSecretString()));
    EXPECT_EQ(PasswordCheck::Wrong, CheckPasswordAgainstHead(none, CSecretString("Secret 42")));

    // The manager's check tells the same: a file that is gone says nothing
    // of a password, an empty one included.
    CMasterPwdMgr manager;
    EXPECT_EQ(PasswordCheck::Right, manager.CheckPassword(Str(dir.Path() / "pw"), CSecretString("Secret 42")));
    EXPECT_EQ(PasswordCheck::NotRead, manager.CheckPassword(Str(dir.Path() / "empty"), CSecretString("Secret 42")));
    EXPECT_EQ(PasswordCheck::NotRead, manager.CheckPassword(Str(dir.Path() / "empty"), CSecretString()));
    EXPECT_EQ(PasswordCheck::NotRead, manager.CheckPassword(Str(dir.Path() / "gone"), CSecretString()));
    EXPECT_EQ(PasswordCheck::NotRead, manager.CheckPassword(Str(dir.Path() / "gone"), CSecretString("Secret 42")));
}

// What a user whose database is gone shows: a new user nothing; any sign of
// a database asks first; a sign of a password, or signs that cannot tell,
// ask for a new password too.
TEST(MissingDatabase, SignsOfADatabaseAndOfItsPassword)
{
    struct Row {
        const char* name;
        DatabaseSignsFound found;
        bool hadDatabase;
        bool hadPassword;
    };
    auto with = [](auto change) {
        DatabaseSignsFound found;
        change(found);
        return found;
    };
    const Row rows[] = {
        {"a new user", DatabaseSignsFound(), false, false},
        {"note: no password", with([](DatabaseSignsFound& f) { f.note = 0; }), true, false},
        {"note: password", with([](DatabaseSignsFound& f) { f.note = 1; }), true, true},
        {"note: no password, settings and folders",
         with([](DatabaseSignsFound& f) { f.note = 0, f.settings = f.filesFolder = f.iconsFolder = true; }), true,
         false},
        {"note: no password, a hint", with([](DatabaseSignsFound& f) { f.note = 0, f.hint = true; }), true, true},
        {"note: no password, a protected copy",
         with([](DatabaseSignsFound& f) { f.note = 0, f.copies = {"c"}, f.protectedCopy = true; }), true, true},
        // A previous build kept no note: its signs cannot tell.
        {"settings alone", with([](DatabaseSignsFound& f) { f.settings = true; }), true, true},
        {"a Files folder alone", with([](DatabaseSignsFound& f) { f.filesFolder = true; }), true, true},
        {"an Icons folder alone", with([](DatabaseSignsFound& f) { f.iconsFolder = true; }), true, true},
        {"a move under way", with([](DatabaseSignsFound& f) { f.movingTo = "D:\\x"; }), true, true},
        {"a hint alone", with([](DatabaseSignsFound& f) { f.hint = true; }), true, true},
        {"a protected copy", with([](DatabaseSignsFound& f) { f.copies = {"c"}, f.protectedCopy = true; }), true, true},
        // Copies that all read as unprotected tell.
        {"unprotected copies", with([](DatabaseSignsFound& f) {
             f.copies = {"c", "d"};
         }),
         true, false},
        {"unprotected copies and settings", with([](DatabaseSignsFound& f) { f.copies = {"c"}, f.settings = true; }),
         true, false},
    };
    for (const Row& row : rows) {
        const DatabaseSigns signs = WeighDatabaseSigns(row.found);
        EXPECT_EQ(row.hadDatabase, signs.hadDatabase) << row.name;
        EXPECT_EQ(row.hadPassword, signs.hadPassword) << row.name;
    }
}

}  // namespace
