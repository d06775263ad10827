#pragma once
// The event log, the smart lists and the search history through their
// owners, for the tests of their files: each reads the file, records one
// entry and goes, which writes it; and a fixture of a folder per case, a
// fixed date and a fresh holder of what the user is told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/history/SearchHistoryMgr.h"
#include "app/history/SmartTypesSerializer.h"
#include "app/xml/SetAsideFiles.h"
#include "tests/app/AppTestUsers.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TimeZone.h"

namespace zvtest {

using Entries = std::vector<std::string>;

// One of the three files through its owner: what it reads from the file at
// path; it then records the entry and goes, which writes the file.
struct Owner {
    const char* name;
    std::function<Entries(const CString& path, const char* entry)> readThenAdd;
};

inline Entries LogEntries(CLogEvents& log)
{
    Entries read;
    for (const auto& e : log.GetEvents()) read.push_back(e->GetDescription().Std());
    return read;
}

inline Entries ReadLogThenAdd(const CString& path, const char* entry)
{
    CLogEvents log(path);
    log.Load();
    const Entries read = LogEntries(log);
    log.AddEvent("Lock application", "Application locked", "Alice", entry);
    return read;
}

inline Entries ReadSmartTypesThenAdd(const CString& path, const char* entry)
{
    CSmartTypesSerializer file(path);
    CDWordArray ids;
    file.GetIds(kSmartMostViewed, ids);
    Entries read;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) read.push_back(std::to_string(ids[i]));
    file.AddId(kSmartMostViewed, (DWORD)std::atoi(entry));
    return read;
}

inline Entries ReadSearchesThenAdd(const CString& path, const char* entry)
{
    auto user = MakeTestUser("alice");
    CSearchHistoryMgr history(user.get(), [path](CUserItem*) { return path; });
    CStringArray texts;
    history.GetAll(texts);
    Entries read;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) read.push_back(texts[i].Std());
    history.Add(entry);
    return read;
}

inline const Owner kOwners[] = {
    {"EventsLog.xml", ReadLogThenAdd},
    {"SmartTypes.xml", ReadSmartTypesThenAdd},
    {"SearchHistory.xml", ReadSearchesThenAdd},
};

class HistoryFilesTest : public ::testing::Test {
protected:
    HistoryFilesTest() : zone("UTC0"), clock("2026-03-10 12:00:00")
    {
        m_previous = CSetAsideFiles::ReplaceInstance(told);
    }
    ~HistoryFilesTest() override { CSetAsideFiles::ReplaceInstance(m_previous); }

    // The file of a folder of the case's own, which the owner has given the
    // entries.
    CString FileWith(const Owner& owner, std::initializer_list<const char*> entries)
    {
        const CString path = PathOf(owner);
        for (const char* entry : entries) owner.readThenAdd(path, entry);
        return path;
    }
    // The file's path in a folder of the case's own (its name there in
    // name).
    CString PathOf(const Owner& owner, std::string* name = nullptr)
    {
        const std::string relative = "case" + std::to_string(++m_cases) + "/" + owner.name;
        std::filesystem::create_directories((dir / relative).parent_path());
        if (name) *name = relative;
        return zvtest::WinPath(dir / relative);
    }

    ScratchDir dir{"unwrittenhist"};
    PinnedTimeZone zone;
    FixedClock clock;
    std::shared_ptr<CSetAsideFiles> told = std::make_shared<CSetAsideFiles>();
    std::shared_ptr<CSetAsideFiles> m_previous;
    int m_cases = 0;
};

}  // namespace zvtest
