// A database file that is not there: the load that must not make one says
// so and writes nothing; a new one is made only where nothing stands, under
// the verifier and key given; and the program's copies of the file beside it
// are found by the names the program gives them, and no other file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/crypto/BlowfishKey.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "core/store/KeptDatabaseCopies.h"
#include "core/store/MasterPwdMgr.h"
#include "core/store/PasswordVerifier.h"
#include "tests/support/DatabaseFixtures.h"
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

}  // namespace
