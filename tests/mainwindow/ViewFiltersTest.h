#pragma once
// The fixture of the main view's filter combo tests, on a scratch data root:
// the frame's type and category combos over a small database, the type and
// category editors stood in for. Windows build only.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/options/PrefSettingPS.h"
#include "app/res/ShellDialogsRes.h"
#include "core/items/FilterKeys.h"
#include "core/items/TypeItem.h"
#include "core/link/LinkChangeCounts.h"
#include "core/link/WebLoginLink.h"
#include "core/os/ChangeNotify.h"
#include "core/os/ProcessSeams.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/users/Platform.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/models/RecordColumns.h"
#include "mainwindow/models/RecordFilter.h"
#include "mainwindow/view/ItemCombo.h"
#include "mainwindow/view/ItemEditorSeam.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/RecordBuilder.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/menus/BCMenu.h"

// One class for the test files that share it: no anonymous namespace here.
using zvtest::TestKey;

inline std::vector<std::pair<uint32_t, int32_t>> g_posted;
inline void RecordPost(uint32_t wParam, int32_t lParam) { g_posted.push_back({wParam, lParam}); }
inline int AlwaysActive(const char*, const char*, int) { return 1; }

inline int g_databaseSaves = 0;
inline int CountDatabaseSaves(const CString&, const CString& target)
{
    if (target.Right(20).CompareNoCase("ZorvikanDatabase.zdb") == 0) ++g_databaseSaves;
    return 0;
}
inline void* WithIsActive(PlatformLibrary library, const char* name)
{
    if (library == PlatformLibrary::Manager && std::strcmp(name, "IsPlatformUserActive") == 0)
        return reinterpret_cast<void*>(&AlwaysActive);
    return nullptr;
}

// Stands in for the editors: notes each call and the plug-in link's busy
// flag meanwhile; a new type gets a name and the scripted answer.
class FakeEditors : public IItemEditorSeam {
public:
    INT_PTR EditItems(CZorvikanDesktopView& view, CDatabaseObj& db, CObjectList& items) override
    {
        editedLists.push_back(&items == &db.GetTypes() ? "types" : &items == &db.GetCategories() ? "categories" : "?");
        busyMeanwhile.push_back(view.GetPluginLink().GetBusy());
        return IDOK;
    }
    INT_PTR DefineType(CZorvikanDesktopView&, CDatabaseObj&, CTypeItem& type, bool isNew) override
    {
        definedNew.push_back(isNew);
        type.SetName(newTypeName);
        return answer;
    }
    std::vector<std::string> editedLists;
    std::vector<int> busyMeanwhile;
    std::vector<bool> definedNew;
    const char* newTypeName = "Licences";
    INT_PTR answer = IDOK;
};

inline std::vector<std::string> ComboTexts(HWND combo)
{
    std::vector<std::string> texts;
    const int count = (int)::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ::SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
        texts.push_back(text);
    }
    return texts;
}

inline std::vector<uint8_t> Key(const uint8_t* key) { return std::vector<uint8_t>(key, key + kUniqueKeySize); }

class ViewFilters : public zvtest::AppWindowTest {
protected:
    ViewFilters() : AppWindowTest("zvfilters") {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        m_previousEditors = SetItemEditorSeam(&m_editors);
        g_posted.clear();
        m_resolver = SetPlatformExportResolver(&WithIsActive);
        m_poster = SetDatabaseNotifyPoster(&RecordPost);
    }
    void TearDown() override
    {
        AppWindowTest::TearDown();
        SetDatabaseNotifyPoster(m_poster);
        SetPlatformExportResolver(m_resolver);
        SetItemEditorSeam(m_previousEditors);
    }

    // Opens the window with types "bank", "Cards", "Web" (keys 1 to 3) and
    // categories "Home", "Work" (11, 12); the records of the table below.
    void OpenWithRecords()
    {
        OpenWindow();
        zvtest::PumpPendingMessages();  // the tool bar binds its controls
        CDatabaseObj& db = m_view->GetDatabase();
        // A new database starts with the default types and categories.
        db.Clear(false);
        auto addType = [&](const char* name, uint8_t key) {
            CTypeItem* type = static_cast<CTypeItem*>(db.GetTypes().NewItem());
            type->SetName(name);
            type->SetKey(TestKey(key).b);
            type->SetId(key);
            db.GetTypes().Add(type);
        };
        auto addCategory = [&](const char* name, uint8_t key) {
            // The list's own kind of item, which the file stores.
            CCategory* category = static_cast<CCategory*>(db.GetCategories().NewItem());
            category->SetName(name);
            category->SetKey(TestKey(key).b);
            category->SetId(key);
            db.GetCategories().Add(category);
        };
        auto addRecord = [&](uint8_t type, uint8_t category, const char* first, bool deleted = false) {
            CRecord* record = new CRecord;
            record->SetKey(TestKey((uint8_t)(100 + db.GetRecords().GetCount())).b);
            record->SetId((int32_t)(1000 + db.GetRecords().GetCount()));
            record->SetTypeKey(TestKey(type).b);
            record->SetCategoryKey(TestKey(category).b);
            record->SetField(0, first);
            if (deleted) record->SetDeleted(true);
            db.GetRecords().Add(record);
        };
        addType("Web", 3);
        addType("bank", 1);
        addType("Cards", 2);
        addCategory("Work", 12);
        addCategory("Home", 11);
        addRecord(1, 11, "Savings");
        addRecord(1, 12, "Payroll");
        addRecord(2, 11, "Visa");
        addRecord(3, 12, "Intranet");
        addRecord(3, 0, "Forum");
        addRecord(0, 0, "Loose note");
        addRecord(3, 11, "Gone", true);
        m_view->RefillTypeCombo();
        m_view->RefillCategoryCombo();
    }

    HWND Combo(int id) const { return ::GetDlgItem(m_frame->GetDialogToolbar().m_hWnd, id); }
    int Selected(int id) const { return (int)::SendMessageA(Combo(id), CB_GETCURSEL, 0, 0); }

    // A person picking the entry: the combo selects it and tells its parent,
    // the tool bar, as the control does.
    void Pick(int id, int index)
    {
        const HWND combo = Combo(id);
        ::SendMessageA(combo, CB_SETCURSEL, index, 0);
        ::SendMessageA(::GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
    }

    // The data column of each of the record list's header items, in order.
    std::vector<int> HeaderIds()
    {
        std::vector<int> ids;
        CHeaderCtrl* header = m_view->GetRecordList().GetHeaderCtrl();
        for (int i = 0; header && i < header->GetItemCount(); ++i) {
            HDITEMA item{};
            item.mask = HDI_LPARAM;
            header->GetItem(i, &item);
            ids.push_back((int)item.lParam);
        }
        return ids;
    }
    static bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    CShowColumns StoredAllTypesColumns()
    {
        return CAppPrefMgr::GetInstance()->GetPrefs()->GetShowColumns(CZorvikanDesktopApp::GetPrefsSection(),
                                                                      App().GetCurrentUser());
    }

    // The text an update handler gives a plain menu item of the command.
    std::string MenuTextOf(UINT command)
    {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, command, "?");
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nID = command;
        state.m_nIndex = 0;
        state.m_nIndexMax = 1;
        state.DoUpdate(m_view, FALSE);
        char text[128] = {};
        ::GetMenuStringA(menu.m_hMenu, command, text, sizeof text, MF_BYCOMMAND);
        menu.DestroyMenu();
        return text;
    }

    FakeEditors m_editors;
    IItemEditorSeam* m_previousEditors = nullptr;
    PlatformExportResolver m_resolver = nullptr;
    DatabaseNotifyPoster m_poster = nullptr;
};
