// The event log, the smart lists and the search history as users' machines
// leave their files: three bytes changed in the middle, cut short, torn in
// the last write over the end tag. Wherever the damage, the file's bytes are
// kept beside it before anything is written in its place, what stood whole
// before the damage is read back and goes on from there, and the user is
// told once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/history/SearchHistoryMgr.h"
#include "app/history/SmartTypesSerializer.h"
#include "app/xml/SetAsideFiles.h"
#include "tests/app/AppTestUsers.h"
#include "tests/app/HistoryOwners.h"
#include "tests/app/XmlTestSupport.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TimeZone.h"

namespace {

using Entries = std::vector<std::string>;

// One of the three files, read and written through its owner.
struct HistoryFile {
    const char* name;
    // The end tag of one entry, and the whole file's entries in file order.
    const char16_t* entryEnd;
    Entries entries;  // (the event log grown by two more: "Record 7" and "Record 8")
    // What the owner reads back from the file at path; it then records one
    // more entry, added, and goes, which writes the file.
    std::function<Entries(const CString& path)> readThenAddOne;
    const char* added;
};

// The log and the searches as the other tests of these files read them.
Entries ReadLogThenAdd(const CString& path) { return zvtest::ReadLogThenAdd(path, "after"); }

Entries ReadSmartTypesThenAdd(const CString& path)
{
    CSmartTypesSerializer file(path);
    Entries read;
    for (int kind : {kSmartRecentlyAdded, kSmartRecentlyViewed, kSmartRecentlyModified, kSmartMostViewed}) {
        CDWordArray ids;
        file.GetIds(kind, ids);
        for (INT_PTR i = 0; i < ids.GetSize(); ++i) read.push_back(std::to_string(ids[i]));
    }
    file.AddId(kSmartMostViewed, 99);
    return read;
}

Entries ReadSearchesThenAdd(const CString& path) { return zvtest::ReadSearchesThenAdd(path, "after"); }

const std::vector<HistoryFile>& Files()
{
    static const std::vector<HistoryFile> files = {
        {"EventsLog.xml",
         u"</LogEvent>",
         {"Record 1", "Record 2", "Record 3", "Record 4", "Record 5", "Record 6", "Record 7", "Record 8"},
         ReadLogThenAdd,
         "after"},
        {"SmartTypes.xml",
         u"</Record>",
         {"11", "12", "13", "21", "22", "23", "24", "31", "41", "42"},
         ReadSmartTypesThenAdd,
         "99"},
        {"SearchHistory.xml",
         u"</Search>",
         {"text 1", "text 2", "text 3", "text 4", "text 5", "text 6", "text 7", "text 8"},
         ReadSearchesThenAdd,
         "after"},
    };
    return files;
}

Entries First(const Entries& all, size_t count) { return Entries(all.begin(), all.begin() + count); }

class DamagedHistories : public ::testing::Test {
protected:
    DamagedHistories() : zone("UTC0"), clock("2026-03-10 12:00:00")
    {
        m_previous = CSetAsideFiles::ReplaceInstance(std::make_shared<CSetAsideFiles>());
    }
    ~DamagedHistories() override { CSetAsideFiles::ReplaceInstance(m_previous); }

    static std::string Fixture(const std::string& name)
    {
        return zvtest::ReadFileBytes(zvtest::FixturePath("xml/damaged/" + name));
    }

    // Puts bytes in place as the file in a folder of the case's own, opens it
    // through its owner and checks what a damaged file must give: its bytes
    // kept beside it, the entries expected read back, one sentence for the
    // user, and the owner going on from there without telling again.
    void Check(const HistoryFile& file, const std::string& bytes, const Entries& expected, bool damaged,
               const std::string& what)
    {
        SCOPED_TRACE(std::string(file.name) + ", " + what);
        const std::filesystem::path folder = dir / ("case" + std::to_string(++m_cases));
        const std::filesystem::path target = dir.WriteFile("case" + std::to_string(m_cases) + "/" + file.name, bytes);
        const CString path = zvtest::WinPath(target);
        auto files = std::make_shared<CSetAsideFiles>();
        CSetAsideFiles::ReplaceInstance(files);

        EXPECT_EQ(file.readThenAddOne(path), expected);

        const std::filesystem::path kept = folder / (std::string(file.name) + ".damaged-2026-03-10");
        const std::vector<CString> told = files->Take();
        if (damaged) {
            EXPECT_EQ(zvtest::ReadFileBytes(kept), bytes) << "the file's bytes, kept";
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].Find(path), -1) << told[0].Std();
            EXPECT_NE(told[0].Find(zvtest::WinPath(kept)), -1) << told[0].Std();
        } else {
            EXPECT_FALSE(std::filesystem::exists(kept));
            EXPECT_TRUE(told.empty());
        }
        // What was read back, and the entry recorded after it, are the file now.
        Entries again = expected;
        again.push_back(file.added);
        EXPECT_EQ(file.readThenAddOne(path), again);
        EXPECT_TRUE(files->Take().empty()) << "told once";
        if (damaged) EXPECT_EQ(zvtest::ReadFileBytes(kept), bytes);
    }

    zvtest::ScratchDir dir{"damagedhist"};
    zvtest::PinnedTimeZone zone;
    zvtest::FixedClock clock;
    std::shared_ptr<CSetAsideFiles> m_previous;
    int m_cases = 0;
};

// The fixtures as users' machines leave them.
TEST_F(DamagedHistories, EachFileDamagedInTheMiddleCutOrTornGivesBackItsWholeEntries)
{
    const HistoryFile& log = Files()[0];
    const HistoryFile& smart = Files()[1];
    const HistoryFile& searches = Files()[2];
    struct Case {
        const HistoryFile& file;
        const char* fixture;
        size_t wholeEntries;
        bool damaged;
    } cases[] = {
        {log, "EventsLog.xml", 6, false},
        {log, "EventsLog-middle.xml", 3, true},
        {log, "EventsLog-cut.xml", 4, true},
        {log, "EventsLog-torn.xml", 6, true},
        {log, "EventsLog-grown.xml", 8, false},
        {smart, "SmartTypes.xml", 10, false},
        // The sections after the damage are lost with it.
        {smart, "SmartTypes-middle.xml", 5, true},
        {smart, "SmartTypes-cut.xml", 6, true},
        {smart, "SmartTypes-torn.xml", 10, true},
        {searches, "SearchHistory.xml", 8, false},
        {searches, "SearchHistory-middle.xml", 4, true},
        {searches, "SearchHistory-cut.xml", 6, true},
        {searches, "SearchHistory-torn.xml", 8, true},
    };
    for (const Case& c : cases)
        Check(c.file, Fixture(c.fixture), First(c.file.entries, c.wholeEntries), c.damaged, c.fixture);
}

// Cut short anywhere in the last entry (at every byte of its end and of the
// end tags after it): the entries whose end tag stands whole before the cut
// come back. Only a cut that leaves the root's end tag and nothing but a line
// break is no damage.
TEST_F(DamagedHistories, ACutInTheLastEntryOrTheEndTagsGivesBackTheWholeEntries)
{
    for (const HistoryFile& file : Files()) {
        const std::string whole = Fixture(file.name);
        const std::string entryEnd = Utf16LeBytes(file.entryEnd);
        std::vector<size_t> ends;
        for (size_t at = whole.find(entryEnd); at != std::string::npos; at = whole.find(entryEnd, at + 1))
            ends.push_back(at + entryEnd.size());
        ASSERT_LE(ends.size(), file.entries.size());
        const size_t rootEnd = whole.size() - 4;  // before its CR LF
        const size_t from = ends[ends.size() - 2];
        const size_t everyByte = ends.back() - 2 * entryEnd.size();
        for (size_t cut = from; cut <= whole.size(); cut += cut < everyByte ? 5 : 1) {
            size_t complete = 0;
            while (complete < ends.size() && ends[complete] <= cut) ++complete;
            const bool damaged = cut < rootEnd || cut % 2 == 1;
            Check(file, whole.substr(0, cut), First(file.entries, complete), damaged, "cut at " + std::to_string(cut));
        }
    }
}

// The event log grows at its end: two more events go past the old end tag,
// then their first bytes over it in one last write of its length. A power
// cut during that write tears it after any of its bytes: the events before
// the tear come back, and the log goes on from there.
TEST_F(DamagedHistories, AnEventLogTornAtEveryByteOfItsLastWriteGivesBackTheEventsBeforeIt)
{
    const HistoryFile& file = Files()[0];
    const std::string old = Fixture(file.name);
    const std::string tail = Utf16LeBytes(u"</LogEvents>\r\n");
    // The two events' bytes, as the write that went through put them.
    const std::string grown = Fixture("EventsLog-grown.xml");
    const std::string kept = old.substr(0, old.size() - tail.size());
    const std::string events = grown.substr(kept.size(), grown.size() - kept.size() - tail.size());
    ASSERT_GT(events.size(), tail.size());
    for (size_t torn = 0; torn <= tail.size(); ++torn) {
        const std::string bytes = kept + events.substr(0, torn) + tail.substr(torn) + events.substr(tail.size()) + tail;
        // Its last byte is the one the old end tag already held.
        const bool whole = bytes == grown;
        EXPECT_EQ(whole, torn >= tail.size() - 1);
        Check(file, bytes, First(file.entries, whole ? 8 : 6), !whole, "torn after " + std::to_string(torn) + " bytes");
    }
}

// A damaged file whose copy cannot be kept is not written over: the owner
// goes on in memory, and the user is told that no copy could be kept.
TEST_F(DamagedHistories, WithoutRoomForTheCopyTheDamagedFileIsNotWrittenOver)
{
    const std::string bytes = Fixture("SearchHistory-cut.xml");
    const std::filesystem::path target = dir.WriteFile("SearchHistory.xml", bytes);
    // The copy's name is taken by folders, so no copy can be made.
    std::filesystem::create_directories(dir / "SearchHistory.xml.damaged-2026-03-10" / "x");
    for (int n = 2; n <= 999; ++n)
        std::filesystem::create_directories(dir / ("SearchHistory.xml.damaged-2026-03-10-" + std::to_string(n)) / "x");
    auto files = std::make_shared<CSetAsideFiles>();
    CSetAsideFiles::ReplaceInstance(files);
    EXPECT_EQ(ReadSearchesThenAdd(zvtest::WinPath(target)), First(Files()[2].entries, 6));
    EXPECT_EQ(zvtest::ReadFileBytes(target), bytes) << "never written over";
    const std::vector<CString> told = files->Take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].Find("could not be kept"), -1) << told[0].Std();
}

}  // namespace
