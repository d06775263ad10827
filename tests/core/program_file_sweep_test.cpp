// The sweep of the program's folders: what the program made goes, told by
// its names and forms; every file and folder of the user's stays, with the
// folders that hold them, and the sweep says which.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/prefs/ProgramFileSweep.h"
#include "core/store/KeptCopy.h"
#include "core/store/ReplacingFileSet.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

CString Str(const fs::path& p) { return CString(p.string().c_str()); }

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
const std::string kBlocks = std::string(16, '\x5a');

struct Entry {
    const char* path;
    std::string bytes;
};

// What the program makes in a data root, in every folder the erase reaches.
const Entry kOurs[] = {
    {"Preferences/Preferences.ini", "[Preferences Standalone]"},
    {"Preferences/EventsLog.xml", "<log/>"},
    {"Preferences/EventsLog.xml.damaged-2026-01-02", "<lo"},
    {"Preferences/Preferences.ini.tmp", "["},
    {"Backup/ann/Backup-1.zkv/Backup-1.zkv", "backup"},
    {"Backup/ann/Backup-1.zkv/Types.txt", "types"},
    {"Backup/ann/Backup-1.zkv/Categories.txt", "categories"},
    {"Backup/ann/Backup-1.zkv/Files/1a.zfa", kBlocks},
    {"Backup/ann/Backup-1.zkv/Icons/1000.png", kPng},
    {"Backup/ann/Backup-2.new.zkv/Backup-2.new.zkv.tmp", "part"},
    {"Backup/ann/Backup-3.zkv.old/Backup-3.zkv", "older"},
    {"Backup/ann/Backup-4.zkv", "a backup of an older version, one file"},
    {"SmartTypes/ann/SmartTypes.xml", "<smart/>"},
    {"SearchHistory/ann/SearchHistory.xml", "<history/>"},
    {"SearchHistory/ann/SearchHistory.xml.full-2026-01-02", "<history/>"},
    {"ann/ZorvikanDatabase.zdb", "db"},
    {"ann/zorvikandatabase.zdb.before-sync.bak", "db"},
    {"ann/ZorvikanDatabase.zdb.replaced-2026-01-02-2", "db"},
    {"ann/ZorvikanDatabase.zdb.cut.00112233445566778899aabbccddeeff", "a cut's records"},
    {"ann/ZorvikanDatabase.zdb.cut.00112233445566778899AABBCCDDEE01.pasting", "a cut's records"},
    {"ann/ZorvikanDatabase.zdb.cut.00112233445566778899aabbccddee02.drop", "a cut's records"},
    {"ann/ZorvikanDatabase.zdb.cut.00112233445566778899aabbccddee03.tmp", "a cut's records"},
    {"ann/ZorvikanDatabase.zdb.cutin.00112233445566778899aabbccddee04", "a paste's note"},
    {"ann/Files/1a2b.zfa", kBlocks},
    {"ann/Files/FFFFFFFF.zfa", kBlocks},
    {"ann/Files/0.zfa", ""},
    {"ann/Files/1a2b.zfa.tmp", "cut short"},
    {"ann/Files/2c.zfa.merge", "cut short"},
    {"ann/Files/Cut/7.zfa", kBlocks},
    {"ann/Files.restoring/3.zfa", kBlocks},
    {"ann/Files.zvsync-old/4.zfa", kBlocks},
    {"ann/Icons/1000.png", kPng},
    {"ann/Icons/65535.PNG", kPng},
    {"ann.old/ann/ZorvikanDatabase.zdb", "archived"},
    {"ann.old2/Backup/ann/Backup-2.zkv/Backup-2.zkv", "archived"},
    {"carol.old/ZorvikanDatabase.zdb", "a user whose key name ends so"},
    {"carol.old/Files/1.zfa", kBlocks},
};

// What the user keeps there, among them names and forms close to the
// program's.
const Entry kUsers[] = {
    {"Preferences/notes.txt", "the user's"},
    {"Backup/ann/Mine.zkv", "a backup the user named"},
    {"Backup/ann/Backup-.zkv", "the user's"},
    {"Backup/ann/Backup-1.zkv/letter.doc", "the user's, inside a backup"},
    {"SmartTypes/ann/SmartTypes.txt", "the user's"},
    {"ann/ZorvikanDatabase.txt", "the user's"},
    {"ann/notes/ZorvikanDatabase.zdb", "in a folder of the user's"},
    {"ann/Files/taxes-2025.pdf", "the user's"},
    {"ann/Files/report.zfa", kBlocks},
    {"ann/Files/12.zfa", "five!"},
    {"ann/Files/123456789.zfa", kBlocks},
    {"ann/Files/sub/1.zfa", kBlocks},
    {"ann/Icons/holiday.png", kPng},
    {"ann/Icons/1001.png", "not a picture"},
    {"ann/Icons/123456.png", kPng},
    {"mine.txt", "the user's"},
    {"Photos/ZorvikanDatabase.zdb.jpg", "the user's"},
    {"ann/ZorvikanDatabase.zdb.damaged", "the user's"},
    {"ann/ZorvikanDatabase.zdb.cut.mine", "the user's"},
    {"ann/ZorvikanDatabase.zdb.cut.00112233445566778899aabbccddeeff.old", "the user's"},
};

class ProgramFileSweep : public ::testing::Test {
protected:
    fs::path Root() const { return m_root / "Zorvikan"; }
    void Write(const std::vector<Entry>& entries)
    {
        for (const Entry& entry : entries) m_root.WriteFile("Zorvikan/" + std::string(entry.path), entry.bytes);
    }
    static zvtest::FolderFiles Files(const std::vector<Entry>& entries)
    {
        zvtest::FolderFiles files;
        for (const Entry& entry : entries) files[entry.path] = entry.bytes;
        return files;
    }
    std::vector<std::string> Kept(const CProgramFileSweep& sweep) const
    {
        std::vector<std::string> kept;
        for (const CString& folder : sweep.KeptFolders()) {
            std::string path = folder.GetString();
            std::replace(path.begin(), path.end(), '\\', '/');
            kept.push_back(fs::relative(fs::path(path), m_root.Path()).generic_string());
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    zvtest::ScratchDir m_root{"sweep"};
};

TEST_F(ProgramFileSweep, TheDataRootLosesWhatTheProgramMadeAndKeepsTheUsersOwn)
{
    std::vector<Entry> all(std::begin(kOurs), std::end(kOurs));
    all.insert(all.end(), std::begin(kUsers), std::end(kUsers));
    Write(all);
    fs::create_directories(Root() / "bob" / "Files" / "Cut");  // folders left empty go too

    CProgramFileSweep sweep;
    EXPECT_TRUE(sweep.Sweep(Str(Root()), ProgramFolder::kDataRoot));
    EXPECT_TRUE(sweep.IsComplete());
    EXPECT_EQ(zvtest::FolderContents(Root()), Files({std::begin(kUsers), std::end(kUsers)}));
    EXPECT_FALSE(fs::exists(Root() / "bob"));
    EXPECT_FALSE(fs::exists(Root() / "SearchHistory"));
    EXPECT_FALSE(fs::exists(Root() / "ann.old"));
    EXPECT_FALSE(fs::exists(Root() / "ann" / "Files" / "Cut"));
    EXPECT_EQ(Kept(sweep),
              (std::vector<std::string>{"Zorvikan", "Zorvikan/Backup/ann", "Zorvikan/Backup/ann/Backup-1.zkv",
                                        "Zorvikan/Photos", "Zorvikan/Preferences", "Zorvikan/SmartTypes/ann",
                                        "Zorvikan/ann", "Zorvikan/ann/Files", "Zorvikan/ann/Icons"}));
    // Each file and folder of the user's where it lies: the folder notes
    // counts once.
    EXPECT_EQ(sweep.KeptEntries(), 20);
}

// Nothing else there: every folder goes, the swept one too.
TEST_F(ProgramFileSweep, AFolderLeftEmptyGoesWithEverythingOfTheProgramsInIt)
{
    Write({std::begin(kOurs), std::end(kOurs)});
    CProgramFileSweep sweep;
    EXPECT_TRUE(sweep.Sweep(Str(Root()), ProgramFolder::kDataRoot));
    EXPECT_FALSE(fs::exists(Root()));
    EXPECT_TRUE(sweep.KeptFolders().empty());
    EXPECT_EQ(sweep.KeptEntries(), 0);
    // A folder that is not there holds nothing.
    EXPECT_TRUE(sweep.Sweep(Str(Root()), ProgramFolder::kUserData));
}

// Each kind of folder knows only its own: the same files in another kind of
// folder are the user's.
TEST_F(ProgramFileSweep, EachFolderTakesOnlyWhatTheProgramMakesInThatKindOfFolder)
{
    struct Case {
        ProgramFolder kind;
        const char* ours;
        const char* users;
    } cases[] = {
        {ProgramFolder::kUserData, "ZorvikanDatabase.zdb", "SmartTypes.xml"},
        {ProgramFolder::kAttachments, "1a.zfa", "ZorvikanDatabase.zdb"},
        {ProgramFolder::kIcons, "1000.png", "1a.zfa"},
        {ProgramFolder::kBackups, "Backup-0.zkv", "Types.txt"},
        {ProgramFolder::kSmartTypes, "SmartTypes.xml", "SearchHistory.xml"},
        {ProgramFolder::kSearchHistory, "SearchHistory.xml", "SmartTypes.xml"},
        {ProgramFolder::kPreferences, "EventsLog.xml", "ZorvikanDatabase.zdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ours);
        const fs::path folder = m_root / "folder";
        m_root.WriteFile("folder/" + std::string(c.ours), std::string(c.ours) == "1000.png" ? kPng : kBlocks);
        m_root.WriteFile("folder/" + std::string(c.users), kBlocks);
        CProgramFileSweep sweep;
        EXPECT_TRUE(sweep.Sweep(Str(folder), c.kind));
        EXPECT_EQ(zvtest::FolderContents(folder), (zvtest::FolderFiles{{c.users, kBlocks}}));
        fs::remove_all(folder);
    }
}

// A name the program never gives (not plain text) is the user's, and so is
// whatever a link leads to.
TEST_F(ProgramFileSweep, NamesBeyondPlainTextAndLinksAreTheUsers)
{
    const fs::path files = m_root / "user" / "Files";
    fs::create_directories(files);
    const fs::path accented = files / fs::u8path(u8"1\u00e9.zfa");
    m_root.WriteFile("user/Files/1.zfa", kBlocks);
    {
        FILE* f = nullptr;
#ifdef _WIN32
        f = _wfopen(accented.wstring().c_str(), L"wb");
#else
        f = fopen(accented.c_str(), "wb");
#endif
        ASSERT_NE(f, nullptr);
        fwrite(kBlocks.data(), 1, kBlocks.size(), f);
        fclose(f);
    }
#ifndef _WIN32
    m_root.WriteFile("elsewhere/ZorvikanDatabase.zdb", "not in the user's folder");
    fs::create_directory_symlink(m_root / "elsewhere", m_root / "user" / "Icons");
#endif
    CProgramFileSweep sweep;
    EXPECT_TRUE(sweep.Sweep(Str(m_root / "user"), ProgramFolder::kUserData));
    EXPECT_FALSE(fs::exists(files / "1.zfa"));
    EXPECT_TRUE(fs::exists(accented));
#ifndef _WIN32
    EXPECT_TRUE(fs::exists(m_root / "elsewhere" / "ZorvikanDatabase.zdb"));
    EXPECT_TRUE(fs::is_symlink(m_root / "user" / "Icons"));
#endif
}

}  // namespace

namespace {

// The names the program gives the copies it keeps beside a file, as its own
// makers of them spell them, and names near them that it never gives.
TEST(KeptCopyNames, AreTheNamesTheProgramGivesAndNoOthers)
{
    const std::string file = "EventsLog.xml";
    for (const CString& stem : {DamagedCopyStem(), ReplacedCopyStem(), FullCopyStem(), SetAsideStem()}) {
        SCOPED_TRACE(stem.GetString());
        EXPECT_TRUE(IsKeptCopyName(file + stem.GetString(), file));
        EXPECT_TRUE(IsKeptCopyName(file + stem.GetString() + "-2", file));
        EXPECT_FALSE(IsKeptCopyName(file + stem.GetString() + "-", file));
        EXPECT_FALSE(IsKeptCopyName(file + stem.GetString() + ".txt", file));
        EXPECT_FALSE(IsKeptCopyName("Other.xml" + std::string(stem.GetString()), file));
    }
    const std::string upgrade = file + UpgradeCopyStem(4).GetString();
    for (const std::string& name :
         {upgrade + kUpgradeCopyExt, upgrade + "-3" + kUpgradeCopyExt, file + kBeforeSyncCopyExt,
          file + kBeforeSyncNewExt, file + ".tmp", std::string("EVENTSLOG.XML.TMP")})
        EXPECT_TRUE(IsKeptCopyName(name, file)) << name;
    for (const std::string& name : {file, file + ".", file + ".bak", file + ".v.bak", file + ".v4", file + ".jpg",
                                    file + ".damaged", file + ".damaged-2026-1-02", file + ".tmp.tmp"})
        EXPECT_FALSE(IsKeptCopyName(name, file)) << name;
    // The versions a commit of a set of files stopped part-way leaves.
    for (const char* suffix : {kOldVersionSuffix, kNewVersionSuffix})
        EXPECT_TRUE(IsKeptCopyName(file + suffix, file)) << suffix;
}

}  // namespace
