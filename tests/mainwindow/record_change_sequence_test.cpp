// What follows a record change: the order of the steps, which changes reach
// the application's record hooks, and what a failed save leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/os/ChangeNotify.h"
#include "mainwindow/records/RecordChangeSequence.h"

namespace {

// Writes down every step it is asked for.
class FakeSteps : public IRecordChangeSteps {
public:
    // Logs the step as "save" and keeps a copy of the records passed in, so a test can read them
    // after Run returns. A null pointer is kept as one null entry, which lets the expectations
    // tell "told no records" apart from "told an empty list". The saveResult it returns is what
    // Run hands back.
    int SaveDatabase(const std::vector<CRecord*>* recordsAlone) override
    {
        calls.push_back("save");
        savedRecordsAlone = recordsAlone ? std::vector<CRecord*>(*recordsAlone) : std::vector<CRecord*>{nullptr};
        return saveResult;
    }
    void CallRecordHook(RecordHook hook, CRecord* record) override
    {
        // Indexed by the hook's enum value, so the order has to follow RecordHook: kNone, kAdded,
        // kEdited, kDeleted. The record is dereferenced; the tests only reach this with a record,
        // since RecordHookOf gives kNone for a null one.
        static const char* const kNames[] = {"none", "added", "edited", "deleted"};
        calls.push_back(std::string("hook ") + kNames[(int)hook] + " " + std::to_string(record->GetId()));
    }
    void PostNotice(const RecordChange& change) override
    {
        // The expectations read added as 2, modified 3, deleted 4, and record as 0, type 1,
        // category 2. So "notice 2/0/7" is an added record with id 7.
        calls.push_back("notice " + std::to_string(change.operation) + "/" + std::to_string(change.itemClass) + "/" +
                        std::to_string(change.itemId));
    }
    void SignalPlugin() override { calls.push_back("signal"); }

    // Zero is a successful save. Any other value is a failure that Run returns unchanged, as 5 is
    // in the failed-save test.
    int saveResult = 0;
    std::vector<std::string> calls;
    // The records the save was told of; one null when told none.
    std::vector<CRecord*> savedRecordsAlone;
};

// The returned pointer is what the changes carry to the hooks and to the save.
CRecord* MakeRecord(CRecordList& list, int32_t id)
{
    CRecord* record = new CRecord;
    record->SetId(id);
    list.Add(record);
    return record;
}

TEST(RecordChangeSequence, SavesThenTellsTheApplicationThenPostsNoticesThenSignals)
{
    CRecordList records;
    CRecord* added = MakeRecord(records, 7);
    CRecord* edited = MakeRecord(records, 8);
    CRecordChangeSequence change;
    change.Add(NOTIFY_ADDED, NOTIFY_ITEM_RECORD, 7, added);
    change.Add(NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, 8, edited);
    FakeSteps steps;

    EXPECT_EQ(0, change.Run(steps));

    // Save first. Then one hook per record change, in the order they were added. Then one notice
    // per change, in the same order. The plugin signal comes last.
    const std::vector<std::string> expected = {"save",         "hook added 7", "hook edited 8",
                                               "notice 2/0/7", "notice 3/0/8", "signal"};
    EXPECT_EQ(expected, steps.calls);
}

TEST(RecordChangeSequence, FailedSaveIsNotFollowedByNoticesOrTheSignal)
{
    CRecordList records;
    CRecord* deleted = MakeRecord(records, 9);
    CRecordChangeSequence change;
    change.Add(NOTIFY_DELETED, NOTIFY_ITEM_RECORD, 9, deleted);
    // A category change has no record, so it could only ever produce a notice; a failed save
    // leaves that out.
    change.Add(NOTIFY_ADDED, NOTIFY_ITEM_CATEGORY, 3);
    FakeSteps steps;
    steps.saveResult = 5;

    // The save's failure code comes back from Run as it is.
    EXPECT_EQ(5, change.Run(steps));

    // The change is still in memory: the log and the smart lists follow it.
    const std::vector<std::string> expected = {"save", "hook deleted 9"};
    EXPECT_EQ(expected, steps.calls);
}

TEST(RecordChangeSequence, TypesAndCategoriesGetNoticesButNoRecordHooks)
{
    CRecordChangeSequence change;
    change.Add(NOTIFY_ADDED, NOTIFY_ITEM_TYPE, 21);
    change.Add(NOTIFY_DELETED, NOTIFY_ITEM_CATEGORY, 4);
    FakeSteps steps;

    EXPECT_EQ(0, change.Run(steps));

    // "notice 2/1/21" is an added type and "notice 4/2/4" a deleted category. Neither reaches a
    // record hook, but both still get their notice after the save.
    const std::vector<std::string> expected = {"save", "notice 2/1/21", "notice 4/2/4", "signal"};
    EXPECT_EQ(expected, steps.calls);
}

TEST(RecordChangeSequence, ChangeOfNoItemStillSavesAndSignals)
{
    CRecordChangeSequence change;
    FakeSteps steps;

    // With no changes there are no hooks or notices, but the save and the signal still run.
    EXPECT_EQ(0, change.Run(steps));

    const std::vector<std::string> expected = {"save", "signal"};
    EXPECT_EQ(expected, steps.calls);
}

TEST(RecordChangeSequence, EachRecordOperationHasItsHook)
{
    CRecord record;
    // Only an add, modify or delete of a record class that carries a record pointer maps to a
    // hook.
    EXPECT_EQ(RecordHook::kAdded, RecordHookOf({NOTIFY_ADDED, NOTIFY_ITEM_RECORD, 1, &record}));
    EXPECT_EQ(RecordHook::kEdited, RecordHookOf({NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, 1, &record}));
    EXPECT_EQ(RecordHook::kDeleted, RecordHookOf({NOTIFY_DELETED, NOTIFY_ITEM_RECORD, 1, &record}));
}

TEST(RecordChangeSequence, OtherChangesHaveNoHook)
{
    CRecord record;
    EXPECT_EQ(RecordHook::kNone, RecordHookOf({NOTIFY_RELOAD, NOTIFY_ITEM_RECORD, 1, &record}));
    EXPECT_EQ(RecordHook::kNone, RecordHookOf({NOTIFY_PING, NOTIFY_ITEM_RECORD, 1, &record}));
    // Without a record pointer there is no hook, even for an operation and class that would
    // otherwise qualify.
    EXPECT_EQ(RecordHook::kNone, RecordHookOf({NOTIFY_ADDED, NOTIFY_ITEM_RECORD, 1, nullptr}));
    EXPECT_EQ(RecordHook::kNone, RecordHookOf({NOTIFY_ADDED, NOTIFY_ITEM_TYPE, 1, &record}));
    EXPECT_EQ(RecordHook::kNone, RecordHookOf({NOTIFY_MODIFIED, NOTIFY_ITEM_CATEGORY, 1, &record}));
}

// The save hears which records changed only when nothing but records did:
// the list's kept order follows those and is made again after anything else.
TEST(RecordChangeSequence, TheSaveIsToldTheRecordsOnlyWhenRecordsAloneChanged)
{
    CRecordList records;
    CRecord* a = MakeRecord(records, 7);
    CRecord* b = MakeRecord(records, 8);
    const struct {
        const char* what;
        std::vector<RecordChange> changes;
        std::vector<CRecord*> told;
    } cases[] = {
        {"added and edited",
         {{NOTIFY_ADDED, NOTIFY_ITEM_RECORD, 7, a}, {NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, 8, b}},
         {a, b}},
        {"deleted", {{NOTIFY_DELETED, NOTIFY_ITEM_RECORD, 8, b}}, {b}},
        {"with a category",
         {{NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, 7, a}, {NOTIFY_ADDED, NOTIFY_ITEM_CATEGORY, 3, nullptr}},
         {nullptr}},
        {"a type", {{NOTIFY_MODIFIED, NOTIFY_ITEM_TYPE, 3, nullptr}}, {nullptr}},
        {"a record gone", {{NOTIFY_DELETED, NOTIFY_ITEM_RECORD, 9, nullptr}}, {nullptr}},
        {"a reload", {{NOTIFY_RELOAD, NOTIFY_ITEM_RECORD, 7, a}}, {nullptr}},
        {"nothing", {}, {nullptr}},
    };
    // Each case builds a fresh sequence and fake, so nothing carries over between cases.
    // SCOPED_TRACE names the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordChangeSequence change;
        for (const RecordChange& item : c.changes) change.Add(item.operation, item.itemClass, item.itemId, item.record);
        FakeSteps steps;
        // The result is ignored because saveResult stays zero.
        change.Run(steps);
        // Only the two all-record cases expect the records themselves, in the order they were
        // added. A category, a type, a record change without its record, a reload, or no change at
        // all makes the save get null.
        EXPECT_EQ(c.told, steps.savedRecordsAlone);
    }
}

}  // namespace
