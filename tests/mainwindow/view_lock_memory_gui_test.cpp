// While locked nothing decrypted stays in memory: the Lock command saves the
// records, frees them with their values wiped and reads them back from the
// file at the unlock (filters, sort and selection kept); a save that fails
// keeps them and says so. Whatever opens the database again lets go of what
// pointed into the old records (the smart lists). In the program's main
// window on a scratch data root.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/logon/LogonRes.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/os/ChangeNotify.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/HeldOpenFile.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace {

const char kPassword[] = "Mem-Pw-5150";
// A short value lives inside its record; a long one in a block of its own.
const char kShortValue[] = "Qz7-pin-8841";
const char kLongValue[] = "Qz7-a-long-account-number-4111-2222-3333";

bool HoldsBytes(const void* data, size_t size, const char* text)
{
    const size_t length = std::strlen(text);
    if (!data || size < length) return false;
    const char* bytes = static_cast<const char*>(data);
    for (size_t i = 0; i + length <= size; ++i)
        if (bytes[i] == text[0] && std::memcmp(bytes + i, text, length) == 0) return true;
    return false;
}

// Every heap of the process: where the text is found, in blocks in use of
// any heap and in every block (used or free) of the heap that holds the
// record at 'item'.
std::vector<std::string> FindInHeaps(const void* item, const char* text)
{
    std::vector<std::string> found;
    std::vector<HANDLE> heaps(256);
    const DWORD count = ::GetProcessHeaps((DWORD)heaps.size(), heaps.data());
    heaps.resize(count < heaps.size() ? count : heaps.size());
    for (size_t h = 0; h < heaps.size(); ++h) {
        ::HeapLock(heaps[h]);
        PROCESS_HEAP_ENTRY entry{};
        std::vector<std::pair<const void*, size_t>> blocks;
        bool itemHeap = false;
        while (::HeapWalk(heaps[h], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_REGION) continue;
            const bool busy = (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0;
            const char* start = static_cast<const char*>(entry.lpData);
            if (busy && item >= start && item < start + entry.cbData) itemHeap = true;
            blocks.emplace_back(entry.lpData, busy ? entry.cbData : ~(size_t)entry.cbData);
        }
        for (const auto& block : blocks) {
            const bool busy = (block.second >> (sizeof(size_t) * 8 - 1)) == 0;
            const size_t size = busy ? block.second : ~block.second;
            if ((busy || itemHeap) && HoldsBytes(block.first, size, text))
                found.push_back(std::string(itemHeap ? "item heap " : "heap ") + std::to_string(h) +
                                (busy ? " used" : " free"));
        }
        ::HeapUnlock(heaps[h]);
    }
    return found;
}

class ViewLockMemory : public zvtest::AppWindowTest {
protected:
    ViewLockMemory() : AppWindowTest("zvlockmemory") {}
    CUserItem* User() { return App().GetCurrentUser(); }
    CRecord* AddRecord(const char* title, const char* value = "")
    {
        CDatabaseObj& db = m_view->GetDatabase();
        CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, title);
        record->SetField(1, value);
        db.GetRecords().Add(record);
        return record;
    }
    void OpenProtected()
    {
        OpenWindow();
        ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString(kPassword), m_view->GetDatabase()));
        CAppPrefMgr::GetInstance()->GetPrefs()->SetAutoLock(User(), 0);
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        CRecordListCtrl& list = m_view->GetRecordList();
        for (int row = 0; row < list.GetItemCount(); ++row) rows.emplace_back(list.GetRecordAt(row)->GetField(0));
        return rows;
    }
    static void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
    // A data root of its own, with its users read from it, as the fixture's
    // own is set up: nothing an earlier window left (its database, its
    // smart lists) is there.
    void UseFreshDataRoot()
    {
        m_freshRoots.push_back(std::make_unique<zvtest::ScratchDir>("zvlockmemory"));
        CAppPrefMgr::ReplaceInstance(
            std::make_shared<CAppPrefMgr>(CString(m_freshRoots.back()->Path().string().c_str())));
        App().SetCurrentUser(nullptr);
        App().GetUsers().DeleteAll();
        App().GetUsers().LoadUsers("Zorvikan", "software\\corvantide\\zorvikan desktop\\iPhone - ");
        App().SetCurrentUser(App().GetUsers().FindByKeyNameOrFirst(""));
        ASSERT_NE(nullptr, App().GetCurrentUser());
        CLogEvents::ReplaceInstance(nullptr);
    }
    // Outlive the tear-down, which puts the first manager back.
    std::vector<std::unique_ptr<zvtest::ScratchDir>> m_freshRoots;
};

TEST_F(ViewLockMemory, WhileLockedNoFieldValueNorThePasswordIsInTheProcesssHeaps)
{
    OpenProtected();
    const void* item = AddRecord(kShortValue, kLongValue);
    AddRecord("other");
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    m_view->FillRecordList();
    ASSERT_FALSE(FindInHeaps(item, kShortValue).empty()) << "the search finds a record's value";

    zvtest::ScriptedModal modal;
    std::vector<std::string> shortFound, longFound, passwordFound;
    int records = -1;
    modal.OnModal([&](CWnd& dlg) {
        EXPECT_TRUE(WaitForLetGo());
        records = m_view->GetDatabase().GetRecords().GetCount();
        shortFound = FindInHeaps(item, kShortValue);
        longFound = FindInHeaps(item, kLongValue);
        passwordFound = FindInHeaps(item, kPassword);
        Unlock(dlg);
    });
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_LOCK_APP, 0);
    EXPECT_EQ(0, records);
    EXPECT_TRUE(shortFound.empty()) << ::testing::PrintToString(shortFound);
    EXPECT_TRUE(longFound.empty()) << ::testing::PrintToString(longFound);
    EXPECT_TRUE(passwordFound.empty()) << ::testing::PrintToString(passwordFound);
    // Read back at the unlock.
    EXPECT_EQ((std::vector<std::string>{"other", kShortValue}), Rows());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The Lock command's unlock reads the records back and keeps the type
// filter, the sort and the selected record.
TEST_F(ViewLockMemory, TheLockCommandsUnlockReadsBackWithTheFiltersSortAndSelection)
{
    OpenProtected();
    for (const char* title : {"alpha", "beta", "gamma"}) AddRecord(title);
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    m_view->FillRecordList();
    CRecordListCtrl& list = m_view->GetRecordList();
    HDITEMA hd{};
    NMHEADERA nm{};
    nm.hdr.hwndFrom = list.GetHeaderCtrl()->m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(nm.hdr.hwndFrom);
    nm.hdr.code = HDN_ITEMCLICKA;
    nm.iItem = 3;
    nm.pitem = &hd;
    ::SendMessageA(m_view->m_hWnd, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    const uint32_t sortKey = m_view->GetViewState().sortKey;
    ASSERT_EQ((std::vector<std::string>{"gamma", "beta", "alpha"}), Rows());
    list.SelectItem(1, TRUE);
    const std::vector<uint8_t> filter(m_view->GetViewState().typeFilter,
                                      m_view->GetViewState().typeFilter + kUniqueKeySize);
    const CRecord* before = m_view->GetSelectedRecord();
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd& dlg) {
        EXPECT_TRUE(WaitForLetGo());
        Unlock(dlg);
    });
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_LOCK_APP, 0);
    EXPECT_EQ(sortKey, m_view->GetViewState().sortKey);
    EXPECT_EQ((std::vector<std::string>{"gamma", "beta", "alpha"}), Rows());
    ASSERT_NE(nullptr, m_view->GetSelectedRecord());
    EXPECT_EQ(std::string("beta"), std::string(m_view->GetSelectedRecord()->GetField(0)));
    EXPECT_NE(before, m_view->GetSelectedRecord()) << "read back from the file";
    EXPECT_EQ(filter, std::vector<uint8_t>(m_view->GetViewState().typeFilter,
                                           m_view->GetViewState().typeFilter + kUniqueKeySize));
}

// A save that failed before the lock (the file held by another program)
// costs no edit: the lock keeps the records, the user is told, and the
// unlock saves and shows them.
TEST_F(ViewLockMemory, ALockWhoseSaveFailsKeepsTheRecordsAndSaysSo)
{
    OpenProtected();
    AddRecord("saved");
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    auto held = std::make_unique<zvtest::HeldOpenFile>(std::string(m_view->GetDatabase().GetFilePath()));
    ASSERT_TRUE(held->Ok());
    // The edit's own save fails.
    AddRecord("unsaved edit");
    ASSERT_NE(0, m_view->GetDatabase().Save());
    m_view->FillRecordList();
    zvtest::ScriptedModal modal;
    int records = -1;
    modal.OnModal([&](CWnd& dlg) {
        EXPECT_TRUE(WaitForLetGo());
        records = m_view->GetDatabase().GetRecords().GetCount();
        held.reset();  // the other program lets the file go
        Unlock(dlg);
    });
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_LOCK_APP, 0);
    EXPECT_EQ(2, records);
    ASSERT_EQ(1u, modal.MessageTexts().size()) << ::testing::PrintToString(modal.MessageTexts());
    EXPECT_NE(std::string::npos, modal.MessageTexts()[0].find("could not be saved"));
    EXPECT_EQ((std::vector<std::string>{"saved", "unsaved edit"}), Rows());
    EXPECT_EQ(0, m_view->GetDatabase().Save());
}

// A record viewed, then the database opened again (by the auto-lock's
// unlock, by a reload notice), then the record deleted: it leaves "Recently
// Viewed".
TEST_F(ViewLockMemory, AfterAReopenTheSmartListsHoldOnlyTheNewRecords)
{
    const struct {
        const char* road;
        std::function<void()> reopen;
    } roads[] = {
        {"auto-lock",
         [this] {
             CAppPrefMgr::GetInstance()->GetPrefs()->SetAutoLock(User(), 1);
             zvtest::ScriptedModal modal;
             bool unlocked = false;
             modal.OnModal([&](CWnd& dlg) {
                 Unlock(dlg);
                 unlocked = true;
             });
             m_view->GetLockState().SetFixedCountdownMs(100);
             m_view->RestartAutoLockTimer();
             EXPECT_TRUE(zvtest::PumpUntil([&] { return unlocked && !m_view->IsLocked(); }, 10000));
             CAppPrefMgr::GetInstance()->GetPrefs()->SetAutoLock(User(), 0);
             m_view->RestartAutoLockTimer();
         }},
        {"reload notice",
         [this] {
             ::SendMessageA(m_hFrame, WM_Zorvikan10_DatabaseNotify, MAKEWPARAM(NOTIFY_RELOAD, NOTIFY_ITEM_RECORD), 0);
         }},
    };
    for (const auto& road : roads) {
        // The start-up shows (and so counts as viewed) the first record an
        // earlier road's window left in a shared root.
        if (&road != &roads[0]) UseFreshDataRoot();
        OpenProtected();
        AddRecord("viewed");
        AddRecord("kept");
        ASSERT_EQ(0, m_view->GetDatabase().Save());
        m_view->FillRecordList();
        CRecord* viewed = nullptr;
        for (CRecord* record : m_view->GetShownRecords())
            if (std::string(record->GetField(0)) == "viewed") viewed = record;
        ASSERT_NE(nullptr, viewed);
        App().OnRecordViewed(viewed, m_view->GetDatabase().GetRecords());
        std::vector<CRecord*> smart;
        m_view->GetSmartList(1, smart);
        ASSERT_EQ(1u, smart.size()) << road.road;

        road.reopen();

        CRecord* again = nullptr;
        for (CRecord* record : m_view->GetShownRecords())
            if (std::string(record->GetField(0)) == "viewed") again = record;
        ASSERT_NE(nullptr, again) << road.road;
        m_view->DeleteRecords({again});
        smart.clear();
        m_view->GetSmartList(1, smart);
        // Before, the list still held the old, freed record.
        EXPECT_TRUE(smart.empty()) << road.road;
        CloseWindow();
        GetMasterPwdMgr()->ClearPassword();
    }
}

}  // namespace
