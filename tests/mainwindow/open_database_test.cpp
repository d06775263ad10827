// The owner of the view's open database: every open, reopen and release lets
// go of what points into the records first; the lock's release writes
// nothing and frees the records away from the caller's thread, carrying
// their view counts over to the read-back; changes whose write failed keep
// the records.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/os/ProcessSeams.h"
#include "core/crypto/SecretString.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "mainwindow/data/OpenDatabase.h"
#include "tests/support/DatabaseFixtures.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"

namespace {

CString Str(const std::filesystem::path& p) { return CString(p.string().c_str()); }

int FailBeforeReplace(const CString&, const CString&) { return 112; }

std::string Titles(CDatabaseObj& db)
{
    std::string all;
    CRecordList& records = db.GetRecords();
    for (POSITION pos = records.GetHeadPosition(); pos;)
        all += std::string(static_cast<CRecord*>(records.GetNext(pos))->GetField(0).GetString()) + ";";
    return all;
}

struct OwnerFixture {
    zvtest::ScratchDir dir{"open-database"};
    CDatabaseObj db;
    COpenDatabase owner{db};
    int letGo = 0;
    OwnerFixture()
    {
        owner.SetLetGo([this] { ++letGo; });
        // The user's database, made as the program makes a new one: an open
        // never makes one.
        CDatabaseObj made;
        const uint8_t none[40] = {};
        EXPECT_EQ(0, made.CreateInFolder(Str(dir.Path()), none, nullptr));
    }
    void AddRecord(const char* title)
    {
        CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, title);
        db.GetRecords().Add(record);
    }
};

TEST(OpenDatabase, EveryOpenAndReopenLetsGoOfTheRecordsFirst)
{
    OwnerFixture f;
    ASSERT_EQ(0, f.owner.Open(Str(f.dir.Path()), false));
    EXPECT_EQ(1, f.letGo);
    f.AddRecord("alpha");
    ASSERT_EQ(0, f.db.Save());
    ASSERT_EQ(0, f.owner.Open(Str(f.dir.Path()), true));
    EXPECT_EQ(2, f.letGo);
    EXPECT_EQ("alpha;", Titles(f.db));
    EXPECT_EQ(0, f.owner.GetOpenResult());
}

TEST(OpenDatabase, TheReleaseFreesTheRecordsAwayWritesNothingAndTheReadBackBringsThemAgain)
{
    OwnerFixture f;
    ASSERT_EQ(0, f.owner.Open(Str(f.dir.Path()), false));
    f.AddRecord("alpha");
    f.AddRecord("beta");
    ASSERT_EQ(0, f.db.Save());
    // Viewed since: the count changes in memory only.
    static_cast<CRecord*>(f.db.GetRecords().GetTail())->SetViewCount(5);
    const std::string file = zvtest::ReadFileBytes(f.dir.Path() / "ZorvikanDatabase.zdb");
    EXPECT_EQ(0, f.owner.Release());
    EXPECT_TRUE(f.owner.IsReleased());
    EXPECT_EQ(0, f.db.GetRecords().GetCount());
    EXPECT_EQ(2, f.letGo);
    EXPECT_EQ(0, f.owner.Release()) << "a second release changes nothing";
    EXPECT_EQ(2, f.letGo);
    for (int i = 0; i < 1000 && !f.owner.IsFreed(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(f.owner.IsFreed());
    EXPECT_EQ(file, zvtest::ReadFileBytes(f.dir.Path() / "ZorvikanDatabase.zdb"));
    ASSERT_EQ(0, f.owner.ReadBack(Str(f.dir.Path())));
    EXPECT_FALSE(f.owner.IsReleased());
    EXPECT_EQ("alpha;beta;", Titles(f.db));
    EXPECT_EQ(0, static_cast<CRecord*>(f.db.GetRecords().GetHead())->GetViewCount());
    EXPECT_EQ(5, static_cast<CRecord*>(f.db.GetRecords().GetTail())->GetViewCount());
}

TEST(OpenDatabase, AReleaseOverAWriteThatFailedKeepsTheRecords)
{
    OwnerFixture f;
    ASSERT_EQ(0, f.owner.Open(Str(f.dir.Path()), false));
    f.AddRecord("unsaved edit");
    {
        zvtest::ScopedReplace guard(&SetBeforeReplaceHook, &FailBeforeReplace);
        EXPECT_EQ(112, f.db.Save());
    }
    EXPECT_EQ(1, f.owner.Release());
    EXPECT_FALSE(f.owner.IsReleased());
    EXPECT_EQ("unsaved edit;", Titles(f.db));
    EXPECT_EQ(1, f.letGo);
}

// A reopen of the same user's file that can no longer be read (cut to
// nothing) keeps the verifier the records opened with: the lock still asks
// for that password. An open of another folder that fails keeps none.
TEST(OpenDatabase, AFailedReopenKeepsThePasswordOfTheSameFileAndNoOther)
{
    OwnerFixture f;
    ASSERT_EQ(0, f.owner.Open(Str(f.dir.Path()), false));
    uint8_t verifier[kVerifierSize];
    ASSERT_EQ(0, MakePasswordVerifier(CSecretString("Secret 42"), verifier));
    ASSERT_EQ(0, f.db.SaveWithVerifier(verifier, nullptr));
    f.dir.WriteFile("ZorvikanDatabase.zdb", "");
    EXPECT_NE(0, f.owner.Open(Str(f.dir.Path()), true));
    EXPECT_TRUE(f.db.IsReadOnly());
    EXPECT_TRUE(f.db.GetRecords().IsEmpty());
    EXPECT_TRUE(f.db.VerifierEquals(verifier));
    // Again: still the same file.
    EXPECT_NE(0, f.owner.Open(Str(f.dir.Path()), true));
    EXPECT_TRUE(f.db.VerifierEquals(verifier));
    // Another user's folder that does not open.
    EXPECT_NE(0, f.owner.Open(Str(f.dir.Path() / "other"), true));
    EXPECT_TRUE(VerifierIsZero(f.db.GetVerifier()));
    EXPECT_NE(0, f.owner.Open(Str(f.dir.Path()), true));
    EXPECT_TRUE(VerifierIsZero(f.db.GetVerifier()));
}

}  // namespace
