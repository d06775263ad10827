// The event log and its file: reading the file's events, the exact bytes
// written for new ones, pruning by age under an injected clock, and every
// event of the run reaching the file when it happens.
#include <gtest/gtest.h>

#include "app/services/ComputerName.h"
#include "app/history/EventViewerRows.h"
#include "app/history/LogEvents.h"
#include "app/history/LogEventsSerializer.h"
#include "tests/app/XmlTestSupport.h"
#include "core/os/ProcessSeams.h"
#include "core/store/GrowingFile.h"
#include "tests/support/FailingFile.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"
#include "tests/support/TimeZone.h"

namespace {

const char16_t kDecl[] = u"<?xml version='1.0' encoding='utf-16'?>\r\n";

std::u16string U16(const CString& s) { return ZvUtf16FromAnsi(s); }

// One hand-written "LogEvent" element.
std::u16string EventXml(const char16_t* name, const char16_t* date, const char16_t* description)
{
    std::u16string x = u"<LogEvent><Name>" + std::u16string(name) + u"</Name><Action>act</Action>";
    if (description) x += u"<Description>" + std::u16string(description) + u"</Description>";
    if (date) x += u"<Date>" + std::u16string(date) + u"</Date>";
    return x + u"</LogEvent>";
}

std::string LogFile(const std::u16string& events)
{
    return Utf16File(kDecl + (u"<LogEvents>" + events + u"</LogEvents>\r\n"));
}

// Descriptions of the events the file at path holds, in file order.
std::vector<std::string> DescriptionsInFile(const CString& path)
{
    CLogEvents log(path);
    log.Load();
    std::vector<std::string> out;
    for (const auto& e : log.GetEvents()) out.push_back(e->GetDescription().Std());
    return out;
}

class EventLogTest : public ::testing::Test {
protected:
    EventLogTest() : zone("UTC0"), clock("2026-03-20 12:00:00") {}
    CString PathOf(const char* name) const { return zvtest::WinPath(dir / name); }

    zvtest::ScratchDir dir{"eventlog"};
    zvtest::PinnedTimeZone zone;
    zvtest::FixedClock clock;
};

TEST_F(EventLogTest, FixtureFileLoadsEveryEventWithItsFields)
{
    dir.WriteFile("EventsLog.xml", zvtest::ReadFileBytes(zvtest::FixturePath("xml/EventsLog.xml")));
    CLogEvents log(PathOf("EventsLog.xml"));
    log.Load();
    const auto events = log.GetEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]->GetName(), "Add record");
    EXPECT_EQ(events[0]->GetAction(), "Record added");
    EXPECT_EQ(events[0]->GetDescription(), "Bank");
    EXPECT_EQ(events[0]->GetDate().FormatTimestamp(), "2026-03-01 12:00:00 +0000");
    EXPECT_EQ(events[0]->GetUserName(), "Alice");
    EXPECT_EQ(events[0]->GetNewValue(), "Bank");
    EXPECT_EQ(events[0]->GetSystemName(), "DESK-1") << "the computer the event happened on";
    EXPECT_EQ(events[0]->IsNew(), 0);
    EXPECT_EQ(events[1]->GetAction(), "Log on Failed");
    EXPECT_EQ(events[1]->GetDescription(), "");
    EXPECT_EQ(events[1]->GetDate().FormatTimestamp(), "2026-03-02 08:30:15 +0000");
    EXPECT_EQ(events[2]->GetDescription(), "Mail & more");
    EXPECT_EQ(events[2]->GetSystemName(), GetThisComputerName()) << "no stored name: this computer's";
}

TEST_F(EventLogTest, NewEventIsWrittenAtOnceInTheFileLayout)
{
    clock.Set("2026-03-10 09:08:07");
    CLogEvents log(PathOf("EventsLog.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "EventsLog.xml"));
    log.AddEvent("Add record", "Record added", "Alice", "Bank", "", "Bank");
    log.AddEvent("Log on", "Log on Failed", "Bob");
    const CString host = GetThisComputerName();
    const std::u16string system = host.IsEmpty() ? u"" : u"<SystemName>" + U16(host) + u"</SystemName>";
    const std::string expected =
        LogFile(u"<LogEvent><Name>Add record</Name><Action>Record added</Action><Description>Bank</Description>"
                u"<Date>2026-03-10 09:08:07 +0000</Date><UserName>Alice</UserName><NewValue>Bank</NewValue>" +
                system +
                u"</LogEvent>"
                u"<LogEvent><Name>Log on</Name><Action>Log on Failed</Action>"
                u"<Date>2026-03-10 09:08:07 +0000</Date><UserName>Bob</UserName>" +
                system + u"</LogEvent>");
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "EventsLog.xml"), expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "EventsLog.xml.tmp"));
    log.SaveAll();
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "EventsLog.xml"), expected) << "saving again adds nothing twice";
}

// Each write puts the whole file in place; the events already in it keep
// their bytes exactly, through reading, adding, pruning and clearing.
TEST_F(EventLogTest, EveryWriteGivesTheWholeFileInItsExactLayout)
{
    clock.Set("2026-03-10 09:08:07");
    const std::string fixture = zvtest::ReadFileBytes(zvtest::FixturePath("xml/EventsLog.xml"));
    dir.WriteFile("EventsLog.xml", fixture);
    const std::string closing = Utf16LeBytes(u"</LogEvents>\r\n");
    ASSERT_EQ(fixture.substr(fixture.size() - closing.size()), closing);
    const std::string stored = fixture.substr(0, fixture.size() - closing.size());
    const CString host = GetThisComputerName();
    const std::u16string system = host.IsEmpty() ? u"" : u"<SystemName>" + U16(host) + u"</SystemName>";
    const char16_t first[] = u"2026-03-10 09:08:07 +0000", later[] = u"2026-03-12 18:00:00 +0000";
    auto event = [&](const char16_t* description, const char16_t* date) {
        return Utf16LeBytes(u"<LogEvent><Name>Lock application</Name><Action>Application locked</Action>"
                            u"<Description>" +
                            std::u16string(description) +
                            u"</Description>"
                            u"<Date>" +
                            std::u16string(date) + u"</Date><UserName>A</UserName>" + system + u"</LogEvent>");
    };
    const auto file = [&]() { return zvtest::ReadFileBytes(dir / "EventsLog.xml"); };

    CLogEvents log(PathOf("EventsLog.xml"));
    log.Load();
    log.AddEvent("Lock application", "Application locked", "A", "one");
    EXPECT_EQ(file(), stored + event(u"one", first) + closing) << "after reading the file";
    log.AddEvent("Lock application", "Application locked", "A", "two");
    EXPECT_EQ(file(), stored + event(u"one", first) + event(u"two", first) + closing);
    clock.Set("2026-03-12 18:00:00");  // only the first stored event has expired
    log.SaveAll();
    const std::string kept = Utf16LeBytes(u"<LogEvent><Name>Log on</Name>");
    const size_t second = stored.find(kept);
    ASSERT_NE(second, std::string::npos);
    const std::string opening = Utf16File(std::u16string(kDecl) + u"<LogEvents>");
    const std::string pruned = opening + stored.substr(second);
    EXPECT_EQ(file(), pruned + event(u"one", first) + event(u"two", first) + closing) << "after pruning";
    log.AddEvent("Lock application", "Application locked", "A", "three");
    EXPECT_EQ(file(), pruned + event(u"one", first) + event(u"two", first) + event(u"three", later) + closing);
    log.Clear();
    log.AddEvent("Lock application", "Application locked", "A", "four");
    EXPECT_EQ(file(), opening + event(u"four", later) + closing) << "after clearing";
}

// Markup characters, line ends and letters beyond ASCII (through the code
// page) in an event's texts are written as the document writes a text
// element, and read back whole.
TEST_F(EventLogTest, TextsWithMarkupAndAccentsAreWrittenAsTheDocumentWritesThem)
{
    const CString path = PathOf("EventsLog.xml");
    auto param = std::make_shared<CLogEventParam>(1);
    param->SetName("Add record").SetAction("Record added").SetSystemName("");
    param->SetDescription("a & b < c > d\r\ne \"q\"\t'x'").SetNewValue("Caf\xE9");
    {
        CLogEvents log(path);
        log.Add(std::make_shared<CLogEvent>(param));
    }
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "EventsLog.xml"),
              LogFile(u"<LogEvent><Name>Add record</Name><Action>Record added</Action>"
                      u"<Description>a &amp; b &lt; c &gt; d&#13;\ne \"q\"\t'x'</Description>"
                      u"<Date>2026-03-20 12:00:00 +0000</Date><NewValue>" +
                      U16("Caf\xE9") + u"</NewValue></LogEvent>"));
    CLogEvents again(path);
    again.Load();
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_EQ(again.GetEvents()[0]->GetDescription(), "a & b < c > d\r\ne \"q\"\t'x'");
    EXPECT_EQ(again.GetEvents()[0]->GetNewValue(), XmlText(U16("Caf\xE9"))) << "as the code page has it";
}

TEST_F(EventLogTest, FailedLogOnFollowedByQuitIsInTheFile)
{
    const CString path = PathOf("EventsLog.xml");
    {
        auto log = std::make_shared<CLogEvents>(path);
        auto previous = CLogEvents::ReplaceInstance(log);
        log.reset();
        // The log-on dialog's failure, then the program ends: no main view,
        // so nothing else ever saves the log.
        CLogEvents::GetInstance()->AddEvent("Log on", "Log on Failed", "Bob");
        CLogEvents::ReplaceInstance(previous);
    }
    CLogEvents next(path);
    next.Load();
    const auto events = next.GetEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->GetName(), "Log on");
    EXPECT_EQ(events[0]->GetAction(), "Log on Failed");
    EXPECT_EQ(events[0]->GetUserName(), "Bob");
}

TEST_F(EventLogTest, EventsAfterTheViewsSaveStillReachTheFile)
{
    const CString path = PathOf("EventsLog.xml");
    CLogEvents log(path);
    log.AddEvent("Add record", "Record added", "A", "one");
    log.SaveAll();
    log.AddEvent("Lock application", "Application locked", "A", "two");
    EXPECT_EQ(DescriptionsInFile(path), (std::vector<std::string>{"one", "two"}));
}

TEST_F(EventLogTest, AgeRuleUnderAnInjectedClock)
{
    // The clock stands at 2026-03-20 12:00:00 (UTC, so no daylight saving).
    struct Case {
        const char16_t* date;
        bool kept;
    } cases[] = {
        {u"2026-03-09 13:00:00 +0000", true},   // 10 days 23 hours
        {u"2026-03-09 12:00:01 +0000", true},   // one second short of 11 days
        {u"2026-03-09 12:00:00 +0000", false},  // 11 days
        {u"2026-02-01 00:00:00 +0000", false},
        {u"2026-03-25 00:00:00 +0000", true},   // in the future
        {u"1899-12-31 00:00:00 +0000", false},  // before 1900: the calendar origin
        {u"garbage", false},
    };
    std::u16string events;
    std::vector<std::string> expected;
    int i = 0;
    for (const Case& c : cases) {
        const std::u16string d = u"e" + std::u16string(1, (char16_t)(u'0' + i++));
        events += EventXml(u"Add record", c.date, d.c_str());
        if (c.kept) expected.push_back(std::string(d.begin(), d.end()));
    }
    events += EventXml(u"Log on", nullptr, u"nodate");  // read back with the time of reading
    expected.push_back("nodate");
    dir.WriteFile("EventsLog.xml", LogFile(events));
    const CString path = PathOf("EventsLog.xml");
    {
        CLogEvents log(path);
        log.Load();
        ASSERT_EQ(log.GetCount(), 8);
        log.SaveAll();
        EXPECT_EQ(log.GetCount(), 8) << "pruned events stay in memory";
    }
    EXPECT_EQ(DescriptionsInFile(path), expected);
}

TEST_F(EventLogTest, PruningRemovesTheExpiredEventsOwnElementNotAnotherOfTheSameName)
{
    // The file is not in time order: the recent "Add record" comes first.
    dir.WriteFile("EventsLog.xml", LogFile(EventXml(u"Add record", u"2026-03-19 10:00:00 +0000", u"recent") +
                                           EventXml(u"Add record", u"2026-01-01 10:00:00 +0000", u"old") +
                                           EventXml(u"Add record", u"2026-03-18 10:00:00 +0000", u"later")));
    const CString path = PathOf("EventsLog.xml");
    {
        CLogEvents log(path);
        log.Load();
        log.SaveAll();
    }
    EXPECT_EQ(DescriptionsInFile(path), (std::vector<std::string>{"recent", "later"}));
}

TEST_F(EventLogTest, EventRecordedBeforeLoadComesFirstAndIsNotReadTwice)
{
    dir.WriteFile("EventsLog.xml", LogFile(EventXml(u"Add record", u"2026-03-19 10:00:00 +0000", u"stored")));
    const CString path = PathOf("EventsLog.xml");
    CLogEvents log(path);
    log.AddEvent("Log on", "Log on succeeded", "A", "logon");
    log.Load();
    const auto events = log.GetEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->GetDescription(), "logon");
    EXPECT_EQ(events[0]->IsNew(), 1);
    EXPECT_EQ(events[1]->GetDescription(), "stored");
    log.SaveAll();
    EXPECT_EQ(DescriptionsInFile(path), (std::vector<std::string>{"stored", "logon"})) << "the file keeps time order";
}

TEST_F(EventLogTest, ClearEmptiesMemoryAndFileAndLaterEventsAreKept)
{
    dir.WriteFile("EventsLog.xml", LogFile(EventXml(u"Add record", u"2026-03-19 10:00:00 +0000", u"stored")));
    const CString path = PathOf("EventsLog.xml");
    {
        CLogEvents log(path);
        log.Load();
        log.AddEvent("Add record", "Record added", "A", "before");
        log.Clear();
        EXPECT_EQ(log.GetCount(), 0);
        EXPECT_EQ(zvtest::ReadFileBytes(dir / "EventsLog.xml"), Utf16File(std::u16string(kDecl) + u"<LogEvents/>\r\n"));
        log.AddEvent("Add record", "Record added", "A", "after");
        log.SaveAll();
    }
    EXPECT_EQ(DescriptionsInFile(path), (std::vector<std::string>{"after"}));
}

TEST_F(EventLogTest, EmptyTextsGetNoElementAndNullEventsAreDropped)
{
    const CString path = PathOf("EventsLog.xml");
    CLogEvents log(path);
    log.Add(nullptr);
    EXPECT_EQ(log.GetCount(), 0);
    auto param = std::make_shared<CLogEventParam>(1);
    param->SetName("Lock application").SetAction("Application locked").SetSystemName("");
    log.Add(std::make_shared<CLogEvent>(param));
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "EventsLog.xml"),
              LogFile(u"<LogEvent><Name>Lock application</Name><Action>Application locked</Action>"
                      u"<Date>2026-03-20 12:00:00 +0000</Date></LogEvent>"));
    CLogEvents again(path);
    again.Load();
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_EQ(again.GetEvents()[0]->GetDescription(), "");
}

// A field of white space alone is a value: it reads back as it was written.
TEST_F(EventLogTest, FieldsOfWhiteSpaceAloneReadBackAsWritten)
{
    const CString path = PathOf("EventsLog.xml");
    {
        CLogEvents log(path);
        log.AddEvent("Edit record ", "Record edited", "  ", " ", "\t", "  \r\n ");
    }
    CLogEvents again(path);
    again.Load();
    ASSERT_EQ(again.GetCount(), 1);
    const auto& event = *again.GetEvents()[0];
    EXPECT_EQ(event.GetUserName(), "  ");
    EXPECT_EQ(event.GetDescription(), " ");
    EXPECT_EQ(event.GetOldValue(), "\t");
    EXPECT_EQ(event.GetNewValue(), "  \r\n ");
}

TEST_F(EventLogTest, UnreadableOrUnwritableFileKeepsTheLogInMemory)
{
    dir.WriteFile("EventsLog.xml", "not xml at all");
    {
        CLogEvents log(PathOf("EventsLog.xml"));
        log.Load();
        EXPECT_EQ(log.GetCount(), 0);
    }
    CLogEvents nowhere(zvtest::WinPath(dir / "missing" / "EventsLog.xml"));
    nowhere.AddEvent("Log on", "Log on Failed", "Bob");
    nowhere.SaveAll();
    EXPECT_EQ(nowhere.GetCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace

namespace {

TEST_F(EventLogTest, BatchWritesItsEventsOnceAtTheEnd)
{
    const CString path = PathOf("EventsLog.xml");
    auto log = std::make_shared<CLogEvents>(path);
    auto previous = CLogEvents::ReplaceInstance(log);
    log->AddEvent("Log on", "Log on succeeded", "A", "before");
    const std::string afterFirst = zvtest::ReadFileBytes(dir / "EventsLog.xml");
    {
        CLogEventsBatch outer;
        {
            CLogEventsBatch inner;
            for (int i = 0; i < 3; ++i) log->AddEvent("Add record", "Record added", "A", "imported");
        }
        EXPECT_EQ(zvtest::ReadFileBytes(dir / "EventsLog.xml"), afterFirst) << "nothing written inside the batch";
    }
    EXPECT_EQ(DescriptionsInFile(path), (std::vector<std::string>{"before", "imported", "imported", "imported"}));
    CLogEvents::ReplaceInstance(previous);
}

TEST_F(EventLogTest, EventsOfABatchLeftOpenReachTheFileWhenTheLogGoes)
{
    const CString path = PathOf("EventsLog.xml");
    {
        CLogEvents log(path);
        log.BeginBatch();
        log.AddEvent("Log on", "Log on Failed", "Bob", "pending");
    }
    EXPECT_EQ(DescriptionsInFile(path), std::vector<std::string>{"pending"});
}

}  // namespace

namespace {

TEST_F(EventLogTest, TheViewerListsTheLatestEventFirstWithSortableDates)
{
    dir.WriteFile("EventsLog.xml", LogFile(EventXml(u"Add record", u"2026-03-19 10:00:00 +0000", u"stored")));
    CLogEvents log(PathOf("EventsLog.xml"));
    log.AddEvent("Log on", "Log on succeeded", "Alice", "logon");
    log.Load();
    clock.Set("2026-03-20 12:30:45");
    log.AddEvent("Edit record ", "Record edited", "Alice", "Bank");
    const std::vector<EventViewerRow> rows = EventViewerRows(log);
    ASSERT_EQ(3u, rows.size());
    // Latest first; the file's events below this run's later ones, the
    // start-up's event before the load at the bottom.
    EXPECT_EQ("Bank", std::string(rows[0][2]));
    EXPECT_EQ("stored", std::string(rows[1][2]));
    EXPECT_EQ("logon", std::string(rows[2][2]));
    const EventViewerRow& row = rows[0];
    EXPECT_EQ("2026-03-20 12:30:45 +0000", std::string(row[0]));
    EXPECT_EQ("Edit record ", std::string(row[1]));
    EXPECT_EQ("Record edited", std::string(row[3]));
    EXPECT_EQ("Alice", std::string(row[4]));
    EXPECT_EQ(std::string(GetThisComputerName()), std::string(row[5]));
    EXPECT_STREQ("Date,166;Event,90;Description,90;Action,90;User,90;Computer,90", kEventViewerHeadings);
    EXPECT_TRUE(EventViewerRows(CLogEvents("")).empty());
}

}  // namespace

namespace {

// One more event goes where the file ends. Wherever the write stops, the file
// holds its old events: a write cut short while the file grows leaves the old
// file (cut back when the program lives on; followed by bytes the log does not
// read when it dies there), and the log read from what such a death leaves
// writes the file whole at its next event.
TEST_F(EventLogTest, AnEventAtTheFilesEndLeavesItWholeWhereverTheWriteStops)
{
    const std::string old = LogFile(EventXml(u"Lock application", u"2026-03-10 09:08:07 +0000", u"one") +
                                    EventXml(u"Lock application", u"2026-03-10 09:08:08 +0000", u"two"));
    const std::string tail = Utf16LeBytes(u"</LogEvents>\r\n");
    const std::string added = Utf16LeBytes(EventXml(u"Lock application", u"2026-03-11 10:00:00 +0000", u"three"));
    const std::string grown = old.substr(0, old.size() - tail.size()) + added + tail;
    const std::string end = added + tail;             // the file's new end, from where the old tail starts
    const size_t growing = end.size() - tail.size();  // the bytes past the old end, written first
    for (size_t cut = 0; cut <= end.size(); ++cut) {
        SCOPED_TRACE("write stopped after " + std::to_string(cut) + " bytes");
        zvtest::FailingFile file(old.data(), (UINT)old.size());
        file.FailWritesAfter(cut);
        const int result = zvfile::WriteBeforeTail(file, old.size(), tail, added);
        const std::string now(file.GetContents().begin(), file.GetContents().end());
        if (cut == end.size()) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(now, grown) << "the bytes a whole write gives";
        } else if (cut < growing) {
            EXPECT_EQ(result, 112);
            EXPECT_EQ(now, old) << "cut back";
            // What the program's death at that byte leaves: the old file and
            // the new end's first bytes past it.
            dir.WriteFile("EventsLog.xml", old + end.substr(tail.size(), cut));
            CLogEvents log(PathOf("EventsLog.xml"));
            log.Load();
            EXPECT_EQ(DescriptionsInFile(PathOf("EventsLog.xml")), (std::vector<std::string>{"one", "two"}));
            clock.Set("2026-03-11 10:00:00");
            log.AddEvent("Lock application", "Application locked", "A", "four");
            EXPECT_EQ(DescriptionsInFile(PathOf("EventsLog.xml")), (std::vector<std::string>{"one", "two", "four"}));
        } else {
            // The old tail is written over in one write of its length, within
            // the file; a write refused there is reported.
            EXPECT_EQ(result, 112);
        }
    }
    // A flush that fails takes the new end back.
    zvtest::FailingFile unflushed(old.data(), (UINT)old.size());
    unflushed.FailFlush();
    EXPECT_NE(zvfile::WriteBeforeTail(unflushed, old.size(), tail, added), 0);
    EXPECT_EQ(std::string(unflushed.GetContents().begin(), unflushed.GetContents().end()), old);
    // A file not of the length or end it was left with is not written.
    for (uint64_t size : {(uint64_t)old.size() - 2, (uint64_t)old.size() + 2}) {
        zvtest::FailingFile other(old.data(), (UINT)old.size());
        EXPECT_EQ(zvfile::WriteBeforeTail(other, size, tail, added), -1);
        EXPECT_EQ(std::string(other.GetContents().begin(), other.GetContents().end()), old);
    }
    zvtest::FailingFile otherEnd(old.data(), (UINT)old.size());
    EXPECT_EQ(zvfile::WriteBeforeTail(otherEnd, old.size(), Utf16LeBytes(u"</Other>\r\n"), added), -1);
}

// The same with the bytes coming a piece at a time (the first piece shorter
// than the old end): wherever the write stops, the old file; bytes that
// would take the file past its greatest size are not kept at all.
TEST_F(EventLogTest, EventsInPiecesAtTheFilesEndLeaveItWholeWhereverTheWriteStops)
{
    const std::string old = LogFile(EventXml(u"Lock application", u"2026-03-10 09:08:07 +0000", u"one"));
    const std::string tail = Utf16LeBytes(u"</LogEvents>\r\n");
    const std::string added = Utf16LeBytes(EventXml(u"Lock application", u"2026-03-11 10:00:00 +0000", u"two") +
                                           EventXml(u"Lock application", u"2026-03-11 10:00:01 +0000", u"three"));
    const std::string grown = old.substr(0, old.size() - tail.size()) + added + tail;
    const std::vector<std::string> pieces = {added.substr(0, 6), "", added.substr(6, 40), added.substr(46)};
    auto source = [&pieces]() {
        return [&pieces, next = size_t(0)]() mutable { return next < pieces.size() ? &pieces[next++] : nullptr; };
    };
    const std::string end = added + tail;
    const size_t growing = end.size() - tail.size();
    for (size_t cut = 0; cut <= end.size(); ++cut) {
        SCOPED_TRACE("write stopped after " + std::to_string(cut) + " bytes");
        zvtest::FailingFile file(old.data(), (UINT)old.size());
        file.FailWritesAfter(cut);
        const int result = zvfile::WriteBeforeTail(file, old.size(), tail, source(), UINT64_MAX);
        const std::string now(file.GetContents().begin(), file.GetContents().end());
        if (cut == end.size()) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(now, grown);
        } else {
            EXPECT_EQ(result, 112);
            if (cut < growing) EXPECT_EQ(now, old) << "cut back";
        }
    }
    for (uint64_t maxSize : {(uint64_t)grown.size() - 1, (uint64_t)old.size() + 10}) {
        zvtest::FailingFile file(old.data(), (UINT)old.size());
        EXPECT_EQ(zvfile::WriteBeforeTail(file, old.size(), tail, source(), maxSize), zvfile::kErrorPastMaxSize);
        EXPECT_EQ(std::string(file.GetContents().begin(), file.GetContents().end()), old);
    }
    zvtest::FailingFile largest(old.data(), (UINT)old.size());
    EXPECT_EQ(zvfile::WriteBeforeTail(largest, old.size(), tail, source(), grown.size()), 0);
    EXPECT_EQ(std::string(largest.GetContents().begin(), largest.GetContents().end()), grown);
    const std::string none;
    zvtest::FailingFile untouched(old.data(), (UINT)old.size());
    bool given = false;
    EXPECT_EQ(zvfile::WriteBeforeTail(
                  untouched, old.size(), tail, [&]() { return given ? nullptr : (given = true, &none); }, UINT64_MAX),
              0);
    EXPECT_EQ(std::string(untouched.GetContents().begin(), untouched.GetContents().end()), old);
}

int RefuseReplace(const CString&, const CString&) { return 5; }

// After the file is read (or written), an event is written at its end, not as
// a new file put in place of the old one: it reaches the file though no file
// could be replaced now, with the bytes a whole write would give.
TEST_F(EventLogTest, LaterEventsReachTheFileWithoutReplacingIt)
{
    clock.Set("2026-03-10 09:08:07");
    const std::string fixture = zvtest::ReadFileBytes(zvtest::FixturePath("xml/EventsLog.xml"));
    dir.WriteFile("EventsLog.xml", fixture);
    const std::string closing = Utf16LeBytes(u"</LogEvents>\r\n");
    const CString host = GetThisComputerName();
    const std::u16string system = host.IsEmpty() ? u"" : u"<SystemName>" + U16(host) + u"</SystemName>";
    auto event = [&](const char16_t* description) {
        return Utf16LeBytes(
            u"<LogEvent><Name>Log on</Name><Action>Log on Failed</Action><Description>" + std::u16string(description) +
            u"</Description><Date>2026-03-10 09:08:07 +0000</Date><UserName>A</UserName>" + system + u"</LogEvent>");
    };
    CLogEvents log(PathOf("EventsLog.xml"));
    log.Load();
    zvtest::ScopedReplace refuse(&SetBeforeReplaceHook, &RefuseReplace);
    log.AddEvent("Log on", "Log on Failed", "A", "one");
    log.AddEvent("Log on", "Log on Failed", "A", "two");
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "EventsLog.xml"),
              fixture.substr(0, fixture.size() - closing.size()) + event(u"one") + event(u"two") + closing);
}

}  // namespace

namespace {

// The bytes of an import's batch, built by hand: each event's element in
// turn, its fields in the file's order, empty ones left out, markup
// characters escaped, each event's own second; many events, more than are
// made at a time. Written at the end of a file read at start-up, and as a
// whole new file.
TEST_F(EventLogTest, ABatchOfEventsIsWrittenWithTheBytesOfEachEventInTurn)
{
    const CString host = GetThisComputerName();
    const std::u16string system = host.IsEmpty() ? u"" : u"<SystemName>" + U16(host) + u"</SystemName>";
    const int count = 1500;
    auto add = [&](CLogEvents& log) {
        log.BeginBatch();
        for (int i = 0; i < count; ++i) {
            clock.Set(i < count / 2 ? "2026-03-10 09:08:07" : "2026-03-10 09:08:59");
            CString description;
            description.Format("Account %d <a&b> \r\n %s", i, std::string(200, 'x').c_str());
            log.AddEvent("Add record", "Record added", i % 3 ? "User" : "", description, i % 2 ? "old" : "",
                         description);
        }
        log.EndBatch();
    };
    std::string batch;
    for (int i = 0; i < count; ++i) {
        const std::u16string description =
            u"Account " + U16(std::to_string(i).c_str()) + u" &lt;a&amp;b&gt; &#13;\n " + std::u16string(200, u'x');
        const std::u16string date = i < count / 2 ? u"2026-03-10 09:08:07 +0000" : u"2026-03-10 09:08:59 +0000";
        batch += Utf16LeBytes(u"<LogEvent><Name>Add record</Name><Action>Record added</Action><Description>" +
                              description + u"</Description><Date>" + date + u"</Date>" +
                              (i % 3 ? u"<UserName>User</UserName>" : u"") + u"<NewValue>" + description +
                              u"</NewValue>" + (i % 2 ? u"<OldValue>old</OldValue>" : u"") + system + u"</LogEvent>");
    }
    ASSERT_GT(batch.size(), 1u << 20);

    const std::string fixture = zvtest::ReadFileBytes(zvtest::FixturePath("xml/EventsLog.xml"));
    const std::string closing = Utf16LeBytes(u"</LogEvents>\r\n");
    dir.WriteFile("EventsLog.xml", fixture);
    {
        CLogEvents log(PathOf("EventsLog.xml"));
        log.Load();
        add(log);
    }
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "EventsLog.xml"),
              fixture.substr(0, fixture.size() - closing.size()) + batch + closing);

    {
        CLogEvents log(PathOf("New.xml"));
        add(log);
    }
    EXPECT_EQ(zvtest::ReadFileBytes(dir / "New.xml"),
              Utf16File(kDecl + std::u16string(u"<LogEvents>")) + batch + closing);
}

}  // namespace
