#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sync/session/SyncSessionFolder.h"
#include "tests/support/FolderLink.h"
#include "tests/support/ScratchDir.h"

namespace {

using zvtest::ScratchDir;

std::string Base(const ScratchDir& dir)
{
    // The program's paths use backslashes; the host maps them.
    std::string path = dir.Path().string();
#ifndef _WIN32
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
#endif
    return path;
}

size_t EntriesBelow(const std::filesystem::path& folder)
{
    size_t count = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        ++count;
    }
    return count;
}

TEST(SyncSessionFolder, EachSessionHasItsOwnFolderAndLeavesNothingBehind)
{
    ScratchDir dir("hhsession");
    {
        CSyncSessionFolder first, second;
        ASSERT_EQ(first.Create(Base(dir)), 0);
        ASSERT_EQ(second.Create(Base(dir)), 0);
        EXPECT_NE(first.Path(), second.Path());
        const uint8_t bytes[] = {1, 2, 3};
        for (const auto& file :
             {std::make_pair(SyncBatch::kDatabase, "ZorvikanDataBase.db"),
              std::make_pair(SyncBatch::kAttachments, "1a.zfa"), std::make_pair(SyncBatch::kIcons, "1000.png")}) {
            auto writer = first.CreateFile(file.first, file.second);
            ASSERT_TRUE(writer) << file.second;
            EXPECT_TRUE(writer->Write(bytes, sizeof bytes));
            EXPECT_TRUE(writer->Close());
            auto reader = OpenSyncFileReader(first.PathFor(file.first, file.second));
            ASSERT_TRUE(reader) << file.second;
            EXPECT_EQ(reader->Size(), 3);
        }
        EXPECT_EQ(EntriesBelow(dir.Path()), 9u);  // two folders and their marks, two sub-folders, three files
    }
    EXPECT_EQ(EntriesBelow(dir.Path()), 0u);
}

TEST(SyncSessionFolder, RefusedNamesGetNoPathAndNoFile)
{
    ScratchDir dir("hhsession");
    CSyncSessionFolder folder;
    ASSERT_EQ(folder.Create(Base(dir)), 0);
    const std::pair<SyncBatch, const char*> refused[] = {
        {SyncBatch::kIcons, "..\\ZorvikanDatabase.zdb"},
        {SyncBatch::kAttachments, "..\\..\\1.zfa"},
        {SyncBatch::kDatabase, "ZorvikanDatabase.zdb"},
        {SyncBatch::kIcons, "1.zfa"},
    };
    for (const auto& name : refused) {
        EXPECT_EQ(folder.PathFor(name.first, name.second), "") << name.second;
        EXPECT_FALSE(folder.CreateFile(name.first, name.second)) << name.second;
    }
    EXPECT_EQ(EntriesBelow(dir.Path()), 2u);  // the folder and its mark
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SyncSessionFolder, ASweepTakesWhatEndedRunsLeftAndNothingElse)
{
    ScratchDir dir("hhsweep");
    // Folders of runs that ended without removing them: with their mark (a
    // kill), and a mark whose folder went before it; and what is not a
    // session's: a folder of the same form without a mark (nothing shows it
    // is the program's), other names near the program's.
    dir.WriteFile("ZvSync-1-0/TempAttachments/700.zfa", "stranger's bytes");
    dir.WriteFile("ZvSync-1-0/Icons/1000.png", "stranger's picture");
    dir.WriteFile("ZvSync-1-0.lock", "");
    dir.WriteFile("ZvSync-2-0/ZorvikanDataBase.db", "the user's own folder of that name");
    dir.WriteFile("ZvSync-3-0.lock", "");
    dir.WriteFile("Other-1/kept.txt", "not a session's");
    dir.WriteFile("ZvSync-4-0.txt", "not a session's either");
    dir.WriteFile("ZvSync-mine/notes.txt", "the user's");
    dir.WriteFile("ZvSync-mine.lock", "the user's");
    EXPECT_EQ(CSyncSessionFolder::SweepLeftovers(Base(dir)), 1);
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::vector<std::string>{"Other-1", "ZvSync-2-0", "ZvSync-4-0.txt", "ZvSync-mine", "ZvSync-mine.lock"}));
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "ZvSync-2-0" / "ZorvikanDataBase.db"), "the user's own folder of that name");
    // Nothing to sweep, or no folder at all: nothing happens.
    EXPECT_EQ(CSyncSessionFolder::SweepLeftovers(Base(dir)), 0);
    EXPECT_EQ(CSyncSessionFolder::SweepLeftovers(Base(dir) + "\\no such folder"), 0);
}

// Links lead out of the temporary folder: a session's folder that is a link,
// or a link inside a marked folder, is never followed, and what lies at
// their ends stays whole.
TEST(SyncSessionFolder, ASweepNeverGoesThroughALink)
{
    ScratchDir outside("hhoutside");
    outside.WriteFile("letter.doc", "the user's letter");
    outside.WriteFile("Pictures/holiday.png", "the user's picture");
    const zvtest::FolderFiles before = zvtest::FolderContents(outside.Path());
    ScratchDir dir("hhsweep");
    // A marked folder that is a link, and a marked folder holding links
    // beside what a killed session left.
    ASSERT_TRUE(zvtest::MakeLink(dir / "ZvSync-5-0", outside.Path()));
    dir.WriteFile("ZvSync-5-0.lock", "");
    dir.WriteFile("ZvSync-6-0/ZorvikanDataBase.db", "left by a killed run");
    dir.WriteFile("ZvSync-6-0.lock", "");
    std::filesystem::create_directories(dir / "ZvSync-6-0" / "TempAttachments");
    ASSERT_TRUE(zvtest::MakeLink(dir / "ZvSync-6-0" / "TempAttachments" / "Pictures", outside / "Pictures"));
    ASSERT_TRUE(zvtest::MakeLink(dir / "ZvSync-6-0" / "letter.doc", outside / "letter.doc"));
    // A mark that is a link is not the program's mark either.
    dir.WriteFile("ZvSync-7-0/ZorvikanDataBase.db", "not shown to be the program's");
    ASSERT_TRUE(zvtest::MakeLink(dir / "ZvSync-7-0.lock", outside / "letter.doc"));
    EXPECT_EQ(CSyncSessionFolder::SweepLeftovers(Base(dir)), 0);
    EXPECT_EQ(zvtest::FolderContents(outside.Path()), before);
    // The session's own file went; the links stay, with the folders that
    // hold them and the mark that shows whose they are.
    EXPECT_FALSE(std::filesystem::exists(dir / "ZvSync-6-0" / "ZorvikanDataBase.db"));
    EXPECT_TRUE(std::filesystem::exists(dir / "ZvSync-6-0.lock"));
    EXPECT_EQ(NamesIn(dir / "ZvSync-6-0"), (std::vector<std::string>{"TempAttachments", "letter.doc"}));
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "ZvSync-7-0" / "ZorvikanDataBase.db"), "not shown to be the program's");
}

TEST(SyncSessionFolder, ASweepKeepsTheFoldersOfLivingSessions)
{
    ScratchDir dir("hhsweep");
    CSyncSessionFolder living;
    ASSERT_EQ(living.Create(Base(dir)), 0);
    auto writer = living.CreateFile(SyncBatch::kDatabase, "ZorvikanDataBase.db");
    ASSERT_TRUE(writer);
    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_TRUE(writer->Write(bytes, sizeof bytes));
    ASSERT_TRUE(writer->Close());
    dir.WriteFile("ZvSync-1-0/ZorvikanDataBase.db", "left by a killed run");
    dir.WriteFile("ZvSync-1-0.lock", "");
    EXPECT_EQ(CSyncSessionFolder::SweepLeftovers(Base(dir)), 1);
    auto reader = OpenSyncFileReader(living.DatabasePath());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Size(), 3);
    reader.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "ZvSync-1-0"));
    // Its end still takes all it made.
    living.Remove();
    EXPECT_EQ(EntriesBelow(dir.Path()), 0u);
}

TEST(SyncSessionFolder, AMissingFileHasNoReader) { EXPECT_FALSE(OpenSyncFileReader("no such file at all")); }

}  // namespace
