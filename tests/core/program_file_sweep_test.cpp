// The sweep of the program's folders: what the program made goes, told by
// its names and forms; every file and folder of the user's stays, with the
// folders that hold them, and the sweep says which.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/os/PathUtils.h"
#include "core/prefs/ProgramFileSweep.h"
#include "core/store/KeptCopy.h"
#include "core/store/ReplacingFileSet.h"
#include "tests/support/FolderLink.h"
#include "tests/support/NamingDatabase.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

CString Str(const fs::path& p) { return CString(p.string().c_str()); }

void Overwrite(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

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
    {"ann/zorvikandatabase.zdb.before-sync.bak", "db"},
    {"ann/ZorvikanDatabase.zdb.replaced-2026-01-02-2", "db"},
    {"ann/ZorvikanDatabase.zdb.cut.00112233445566778899aabbccddeeff", "a cut's records"},
    {"ann/ZorvikanDatabase.zdb.cut.00112233445566778899AABBCCDDEE01.pasting", "a cut's records"},
    {"ann/ZorvikanDatabase.zdb.cut.00112233445566778899aabbccddee02.drop", "a cut's records"},
    {"ann/ZorvikanDatabase.zdb.cut.00112233445566778899aabbccddee03.tmp", "a cut's records"},
    {"ann/ZorvikanDatabase.zdb.cutin.00112233445566778899aabbccddee04", "a paste's note"},
    {"ann/Files/1a2b.zfa", kBlocks},
    {"ann/Files/FFFFFFFF.zfa", kBlocks},
    {"ann/Files/1a2b.zfa.tmp", "cut short"},
    {"ann/Files/2c.zfa.merge", "cut short"},
    {"ann/Files/Cut/7.zfa", kBlocks},
    {"ann/Files.restoring/3.zfa", kBlocks},
    {"ann/Files.zvsync-old/4.zfa", kBlocks},
    {"ann/Icons/1000.png", kPng},
    {"ann/Icons/65535.PNG", kPng},
    {"ann.old2/Backup/ann/Backup-2.zkv/Backup-2.zkv", "archived"},
    {"carol.old/Files/1.zfa", kBlocks},
};

// The databases beside them, which name their attachment files (by their
// records' ids) and pictures (by their items' icons).
struct Database {
    const char* folder;
    std::vector<int32_t> records;
    std::vector<WORD> icons;
} const kDatabases[] = {
    {"ann", {0x1a2b, -1, 0x2c, 7, 3, 4}, {1000, 65535}},
    {"ann.old/ann", {}, {}},
    {"carol.old", {1}, {}},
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
    {"ann/Files/0.zfa", ""},
    {"ann/Files/c0ffee.zfa", kBlocks},
    {"ann/Files/0001a2b.zfa", kBlocks},
    {"ann/Files/Cut/00000007.zfa", kBlocks},
    {"ann/Icons/12.png", kPng},
    {"ann/Icons/1024.png", kPng},
    {"ann/Icons/01000.png", kPng},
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

void WriteDatabase(const fs::path& folder, const std::vector<int32_t>& records, const std::vector<WORD>& icons)
{
    ASSERT_EQ(zvtest::WriteNamingDatabase(folder, records, std::vector<uint16_t>(icons.begin(), icons.end())), 0);
}

class ProgramFileSweep : public ::testing::Test {
protected:
    fs::path Root() const { return m_root / "Zorvikan"; }
    // What the program makes, with the databases that name its files.
    void WriteOurs()
    {
        for (const Database& db : kDatabases) WriteDatabase(Root() / db.folder, db.records, db.icons);
        Write({std::begin(kOurs), std::end(kOurs)});
    }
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
    WriteOurs();
    Write({std::begin(kUsers), std::end(kUsers)});
    fs::create_directories(Root() / "bob" / "Files" / "Cut");  // folders left empty go too

    CProgramFileSweep sweep;
    EXPECT_TRUE(sweep.Sweep(Str(Root()), ProgramFolder::kDataRoot));
    EXPECT_TRUE(sweep.IsComplete());
    EXPECT_EQ(zvtest::FolderContents(Root()), Files({std::begin(kUsers), std::end(kUsers)}));
    EXPECT_FALSE(fs::exists(Root() / "bob"));
    EXPECT_FALSE(fs::exists(Root() / "SearchHistory"));
    EXPECT_FALSE(fs::exists(Root() / "ann.old"));
    // The user's own file of the program's form keeps the cut's folder.
    EXPECT_TRUE(fs::exists(Root() / "ann" / "Files" / "Cut" / "00000007.zfa"));
    EXPECT_EQ(Kept(sweep), (std::vector<std::string>{
                               "Zorvikan", "Zorvikan/Backup/ann", "Zorvikan/Backup/ann/Backup-1.zkv", "Zorvikan/Photos",
                               "Zorvikan/Preferences", "Zorvikan/SmartTypes/ann", "Zorvikan/ann", "Zorvikan/ann/Files",
                               "Zorvikan/ann/Files/Cut", "Zorvikan/ann/Icons"}));
    // Each file and folder of the user's where it lies: the folder notes
    // counts once.
    EXPECT_EQ(sweep.KeptEntries(), 27);
}

// Nothing else there: every folder goes, the swept one too.
TEST_F(ProgramFileSweep, AFolderLeftEmptyGoesWithEverythingOfTheProgramsInIt)
{
    WriteOurs();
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
        // A user's folder is known by its database, which must read as one.
        if (c.kind == ProgramFolder::kUserData)
            WriteDatabase(folder, {}, {});
        else
            m_root.WriteFile("folder/" + std::string(c.ours), std::string(c.ours) == "1000.png" ? kPng : kBlocks);
        m_root.WriteFile("folder/" + std::string(c.users), kBlocks);
        CProgramFileSweep sweep;
        EXPECT_TRUE(sweep.Sweep(Str(folder), c.kind));
        EXPECT_EQ(zvtest::FolderContents(folder), (zvtest::FolderFiles{{c.users, kBlocks}}));
        fs::remove_all(folder);
    }
}

// A name the program never gives (not plain text) is the user's, and so is
// whatever a link leads to, whatever the link's name.
TEST_F(ProgramFileSweep, NamesBeyondPlainTextAndLinksAreTheUsers)
{
    const fs::path files = m_root / "user" / "Files";
    WriteDatabase(m_root / "user", {1, 2, 3}, {1000});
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
    // Outside the user's folder, files of the names the database gives.
    const Entry elsewhere[] = {{"ZorvikanDatabase.zdb", "not in the user's folder"},
                               {"2.zfa", kBlocks},
                               {"1000.png", kPng},
                               {"Files/3.zfa", kBlocks}};
    for (const Entry& entry : elsewhere) m_root.WriteFile("elsewhere/" + std::string(entry.path), entry.bytes);
    ASSERT_TRUE(zvtest::MakeLink(m_root / "user" / "Icons", m_root / "elsewhere"));
    ASSERT_TRUE(zvtest::MakeLink(m_root / "user" / "Files.zvsync-old", m_root / "elsewhere"));
    ASSERT_TRUE(zvtest::MakeLink(files / "2.zfa", m_root / "elsewhere" / "2.zfa"));
    ASSERT_TRUE(zvtest::MakeLink(m_root / "user" / "ZorvikanDatabase.zdb.before-sync.bak",
                                 m_root / "elsewhere" / "ZorvikanDatabase.zdb"));
    CProgramFileSweep sweep;
    EXPECT_TRUE(sweep.Sweep(Str(m_root / "user"), ProgramFolder::kUserData));
    EXPECT_FALSE(fs::exists(files / "1.zfa"));
    EXPECT_FALSE(fs::exists(m_root / "user" / "ZorvikanDatabase.zdb"));
    EXPECT_TRUE(fs::exists(accented));
    EXPECT_EQ(zvtest::FolderContents(m_root / "elsewhere"), Files({std::begin(elsewhere), std::end(elsewhere)}));
    for (const fs::path& link : {m_root / "user" / "Icons", m_root / "user" / "Files.zvsync-old", files / "2.zfa",
                                 m_root / "user" / "ZorvikanDatabase.zdb.before-sync.bak"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(link))) << link;
}

// The files of a user's folder that have the program's names and forms but
// that its database does not name are the user's: her own numbered pictures
// (ids below 64 are built-in icons and never files), attachments of other
// ids or of other spellings, in "Files" and in its "Cut".
TEST_F(ProgramFileSweep, AUsersFolderLosesOnlyTheFilesItsDatabaseNames)
{
    const fs::path user = m_root / "Documents";
    WriteDatabase(user, {0x1a2b3, 0xc0ffee, 9}, {1000, 12});
    const Entry ours[] = {{"Files/1a2b3.zfa", kBlocks},
                          {"Files/C0FFEE.zfa", kBlocks},
                          {"Files/Cut/9.zfa", kBlocks},
                          {"Files.restoring/9.zfa", kBlocks},
                          {"Files/1a2b3.zfa.tmp", "cut short"},
                          {"Icons/1000.png", kPng},
                          {"ZorvikanDatabase.zdb.moving-to", "Zorvikan folder move 1"},
                          {"ZorvikanDatabase.zdb.old-version", "the database before"}};
    const Entry users[] = {{"ZorvikanDatabase.zdb.moving-to.doc", "the user's"},
                           {"Icons/12.png", kPng},
                           {"Icons/16.png", kPng},
                           {"Icons/32.png", kPng},
                           {"Icons/48.png", kPng},
                           {"Icons/256.png", kPng},
                           {"Icons/1024.png", kPng},
                           {"Files/0001a2b3.zfa", kBlocks},
                           {"Files/Cut/00c0ffee.zfa", kBlocks},
                           {"Files/a2b3.zfa", kBlocks},
                           {"Files/taxes-2025.pdf", "the user's taxes"},
                           {"letter.doc", "the user's"}};
    for (const Entry& entry : ours) m_root.WriteFile("Documents/" + std::string(entry.path), entry.bytes);
    for (const Entry& entry : users) m_root.WriteFile("Documents/" + std::string(entry.path), entry.bytes);
    CProgramFileSweep sweep;
    EXPECT_TRUE(sweep.Sweep(Str(user), ProgramFolder::kUserData));
    EXPECT_EQ(zvtest::FolderContents(user), Files({std::begin(users), std::end(users)}));
    EXPECT_EQ(Kept(sweep),
              (std::vector<std::string>{"Documents", "Documents/Files", "Documents/Files/Cut", "Documents/Icons"}));
}

// A database that cannot be read names nothing: its attachments stay with
// it, and so does anything a copy kept beside it does not name.
// A user's folder whose database cannot be read: which files are the
// program's cannot be told, so the folder stays whole, every byte, and the
// sweep says so; a copy of the database kept beside it changes nothing.
// Without a database and without attachments or pictures there is nothing
// to tell apart: the folder is swept.
TEST_F(ProgramFileSweep, AUserFolderWhoseDatabaseCannotBeReadStaysWhole)
{
    const struct {
        const char* what;
        std::function<void(const fs::path& database)> spoil;
    } cases[] = {
        {"cut short", [](const fs::path& db) { zvtest::SetFileLength(db, fs::file_size(db) / 2); }},
        {"random", [](const fs::path& db) { Overwrite(db, std::string(4096, '\x93') + "noise"); }},
        {"zeroed", [](const fs::path& db) { Overwrite(db, std::string(fs::file_size(db), '\0')); }},
        {"empty", [](const fs::path& db) { Overwrite(db, ""); }},
        {"missing", [](const fs::path& db) { fs::remove(db); }},
        {"a folder", [](const fs::path& db) { fs::remove(db), fs::create_directories(db / "inside"); }},
        {"beside a readable copy",
         [](const fs::path& db) {
             fs::copy_file(db, db.string() + ".before-sync.bak");
             zvtest::SetFileLength(db, 40);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path user = m_root / "user";
        fs::remove_all(user);
        std::vector<int32_t> ids;
        for (int32_t id = 1; id <= 20; ++id) ids.push_back(id);
        WriteDatabase(user, ids, {1000, 1001, 1002});
        for (int32_t id = 1; id <= 20; ++id) m_root.WriteFile("user/Files/" + std::to_string(id) + ".zfa", kBlocks);
        for (const char* picture : {"1000", "1001", "1002"})
            m_root.WriteFile("user/Icons/" + std::string(picture) + ".png", kPng);
        c.spoil(user / "ZorvikanDatabase.zdb");
        const zvtest::FolderFiles before = zvtest::FolderContents(user);

        CProgramFileSweep sweep;
        EXPECT_FALSE(sweep.Sweep(Str(user), ProgramFolder::kUserData));
        EXPECT_FALSE(sweep.IsComplete());
        EXPECT_EQ(zvtest::FolderContents(user), before);
        EXPECT_TRUE(fs::exists(user / "ZorvikanDatabase.zdb") || std::string(c.what) == "missing");
        ASSERT_EQ(sweep.UnreadableFolders().size(), 1u);
        EXPECT_EQ(sweep.UnreadableFolders()[0].folder.Std(), Str(user).Std());
        EXPECT_EQ(sweep.UnreadableFolders()[0].database.Std(), JoinPath(Str(user), "ZorvikanDatabase.zdb").Std());
        // Moved nowhere either.
        EXPECT_FALSE(sweep.MoveOut(Str(user), ProgramFolder::kUserData, Str(m_root / "archive")));
        EXPECT_EQ(zvtest::FolderContents(user), before);
        EXPECT_FALSE(fs::exists(m_root / "archive"));
    }
    // Within the data root too: the rest of the root goes, that folder stays.
    const fs::path root = Root();
    WriteDatabase(root / "ann", {1}, {});
    m_root.WriteFile("Zorvikan/ann/Files/1.zfa", kBlocks);
    m_root.WriteFile("Zorvikan/ann/ZorvikanDatabase.zdb", "damaged beyond reading");
    m_root.WriteFile("Zorvikan/Preferences/Preferences.ini", "[ann]");
    CProgramFileSweep sweep;
    EXPECT_FALSE(sweep.Sweep(Str(root), ProgramFolder::kDataRoot));
    EXPECT_EQ(zvtest::FolderContents(root), (zvtest::FolderFiles{{"ann/ZorvikanDatabase.zdb", "damaged beyond reading"},
                                                                 {"ann/Files/1.zfa", kBlocks}}));
    ASSERT_EQ(sweep.UnreadableFolders().size(), 1u);

    // No database and nothing that needs one: swept, empty folders and all.
    const fs::path empty = m_root / "never-used";
    fs::create_directories(empty / "Files" / "Cut");
    fs::create_directories(empty / "Icons");
    m_root.WriteFile("never-used/letter.doc", "the user's");
    CProgramFileSweep clean;
    EXPECT_TRUE(clean.Sweep(Str(empty), ProgramFolder::kUserData));
    EXPECT_TRUE(clean.UnreadableFolders().empty());
    EXPECT_EQ(zvtest::FolderContents(empty), (zvtest::FolderFiles{{"letter.doc", "the user's"}}));
    EXPECT_FALSE(fs::exists(empty / "Files"));
}

// A folder the sweep is told never to enter stays whole however its path
// is spelled, and is not counted as the user's: the data root inside the
// documents folder a user chose as hers.
TEST_F(ProgramFileSweep, AFolderNeverEnteredStaysWholeHoweverSpelled)
{
    const fs::path documents = m_root / "Documents";
    WriteDatabase(documents, {1}, {});
    m_root.WriteFile("Documents/Files/1.zfa", kBlocks);
    WriteDatabase(documents / "Corvantide" / "Zorvikan" / "bob", {1}, {});
    m_root.WriteFile("Documents/Corvantide/Zorvikan/bob/Files/1.zfa", kBlocks);
    m_root.WriteFile("Documents/Corvantide/Zorvikan/Preferences/Preferences.ini", "[bob]");
    const zvtest::FolderFiles root = zvtest::FolderContents(documents / "Corvantide");
    // Spelled through a link of its own, with a trailing separator.
    ASSERT_TRUE(zvtest::MakeLink(m_root / "spelled", documents / "Corvantide"));
    CProgramFileSweep sweep;
    sweep.NeverEnter(Str(m_root / "spelled") + "\\");
    EXPECT_TRUE(sweep.Sweep(Str(documents), ProgramFolder::kUserData));
    EXPECT_EQ(zvtest::FolderContents(documents / "Corvantide"), root);
    EXPECT_FALSE(fs::exists(documents / "ZorvikanDatabase.zdb"));
    EXPECT_FALSE(fs::exists(documents / "Files"));
    EXPECT_TRUE(sweep.KeptFolders().empty());
    EXPECT_EQ(sweep.KeptEntries(), 0);
    EXPECT_TRUE(zvtest::RemoveLink(m_root / "spelled"));
}

// An archive moves what the program made to the same places below the
// archive, and leaves the user's own files where they are.
TEST_F(ProgramFileSweep, AMoveOutTakesOnlyTheProgramsFilesToTheArchive)
{
    const fs::path documents = m_root / "Documents";
    WriteDatabase(documents, {0x1f}, {2000});
    const std::string database = zvtest::ReadFileBytes(documents / "ZorvikanDatabase.zdb");
    m_root.WriteFile("Documents/Files/1f.zfa", kBlocks);
    m_root.WriteFile("Documents/Icons/2000.png", kPng);
    m_root.WriteFile("Documents/Icons/12.png", kPng);
    m_root.WriteFile("Documents/Files/0001f.zfa", kBlocks);
    CProgramFileSweep sweep;
    EXPECT_TRUE(sweep.MoveOut(Str(documents), ProgramFolder::kUserData, Str(m_root / "archive" / "Documents")));
    EXPECT_EQ(zvtest::FolderContents(documents),
              (zvtest::FolderFiles{{"Icons/12.png", kPng}, {"Files/0001f.zfa", kBlocks}}));
    EXPECT_EQ(zvtest::FolderContents(m_root / "archive"),
              (zvtest::FolderFiles{{"Documents/ZorvikanDatabase.zdb", database},
                                   {"Documents/Files/1f.zfa", kBlocks},
                                   {"Documents/Icons/2000.png", kPng}}));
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
