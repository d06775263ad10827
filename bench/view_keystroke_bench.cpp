// What the user waits for in the real main view over N records (the bench's
// logins over the default types, shown in list mode), each timed from the
// message as the window receives it until the list is painted again and the
// message queue is idle:
// - a search keystroke: "number 7" typed into the tool bar's search box one
//   character at a time (WM_CHAR to the box), then taken out again with
//   Backspace, the last one a refill of every record;
// - a type filter switch: the first type's entry chosen in the type combo,
//   then all types again;
// - a list refill: the search box's clear button clicked with "7" typed;
// - the first refill of the list (FillRecordList, every record) after an
//   edit, an add and a deletion made as the record editor and the Delete
//   command make them (saved, not timed), beside the next refill after
//   each and a refill after none.
// Each line gives the mean and the slowest of the rounds' figures, the list's
// paints and the rows drawn per step, and the milliseconds those paints took.
// Windows build, on a display (Xvfb), under Wine:
//   xvfb-run -a scripts/wine-run.sh build/windows/bin/view_keystroke_bench.exe [N ...]   (default 10000 100000)
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/frame/ZorvikanDesktopDoc.h"
#include "app/res/Resource.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "bench/BenchRecords.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindow.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "framework/DocTemplate.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/os/ChangeNotify.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/records/RecordChangeSequence.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/ToolkitIds.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

constexpr int kRounds = 5;
// The search box's clear button, in its client coordinates.
constexpr POINT kClearButton{117, 10};

// The list's paints, its header's and the rows drawn, seen through window
// procedures put in front of the list's, the header's and the view's (which
// is sent the rows' WM_DRAWITEM); not through SetWindowSubclass, whose
// window property is fetched from the server for every message.
struct PaintCount {
    HWND list = nullptr;
    int paints = 0;
    int headerPaints = 0;
    int rows = 0;
    double paintMs = 0;
};
PaintCount g_count;
WNDPROC g_listProc = nullptr;
WNDPROC g_headerProc = nullptr;
WNDPROC g_viewProc = nullptr;

LRESULT CALLBACK CountListPaints(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT) return ::CallWindowProcA(g_listProc, hwnd, message, wParam, lParam);
    const Clock::time_point start = Clock::now();
    const LRESULT result = ::CallWindowProcA(g_listProc, hwnd, message, wParam, lParam);
    ++g_count.paints;
    g_count.paintMs += MsSince(start);
    return result;
}

LRESULT CALLBACK CountHeaderPaints(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) ++g_count.headerPaints;
    return ::CallWindowProcA(g_headerProc, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CountRows(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM && reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem == g_count.list)
        ++g_count.rows;
    return ::CallWindowProcA(g_viewProc, hwnd, message, wParam, lParam);
}

WNDPROC PutInFront(HWND hwnd, WNDPROC proc) { return (WNDPROC)::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)proc); }

struct Figures {
    std::vector<double> ms;
    int paints = 0;
    int headerPaints = 0;
    int rows = 0;
    double paintMs = 0;
};

void PrintFigures(const char* what, const Figures& f)
{
    if (f.ms.empty()) return;
    double sum = 0;
    for (double ms : f.ms) sum += ms;
    const double steps = (double)f.ms.size();
    Print("  %-22s mean %6.1f ms, slowest %6.1f ms (%3d steps); per step: list paints %.2f (%5.1f ms), rows %.1f, "
          "header paints %.2f\n",
          what, sum / steps, *std::max_element(f.ms.begin(), f.ms.end()), (int)f.ms.size(), f.paints / steps,
          f.paintMs / steps, f.rows / steps, f.headerPaints / steps);
}

// The records written to the scratch root's first user; false (said) when
// there is none.
bool OpenUserWithRecords(const std::filesystem::path& root, int records)
{
    CUserItem* user = OpenScratchUser(root);
    if (!user) {
        Print("no user\n");
        return false;
    }
    CDatabaseObj db;
    if (db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(user)) == 0) {
        BenchFill fill;
        fill.scatteredAccounts = true;
        FillRecords(db, records, fill);
        db.Save();
    }
    CAppPrefMgr::GetInstance()->GetPrefs()->SetLatestView(user, 0);
    return true;
}

void Bench(int n)
{
    const std::filesystem::path root = ScratchRoot("zv-keystroke-bench-" + std::to_string(n));
    if (!OpenUserWithRecords(root, n)) return;
    auto docTemplate = MainWindowTemplate();
    CZorvikanDesktopView* view = OpenMainView(*docTemplate);
    if (!view) return;
    CMainFrame* frame = theApp.GetMainFrame();
    CRecordListCtrl& list = view->GetRecordList();
    CEditWithButton& box = frame->GetDialogToolbar().m_edSearch;
    CComboBox& types = frame->GetDialogToolbar().m_cbTypes;
    box.SetFocus();
    Pump();
    Print("%7d records: %d list rows, %d shown, list style %08lx\n", n, list.GetItemCount(), list.GetCountPerPage(),
          (unsigned long)::GetWindowLongA(list.m_hWnd, GWL_STYLE));

    g_count.list = list.m_hWnd;
    HWND header = list.GetHeaderCtrl() ? list.GetHeaderCtrl()->m_hWnd : nullptr;
    g_listProc = PutInFront(list.m_hWnd, CountListPaints);
    if (header) g_headerProc = PutInFront(header, CountHeaderPaints);
    g_viewProc = PutInFront(view->m_hWnd, CountRows);

    // One step from its first message to an idle queue, its paints counted.
    auto timed = [&](Figures& into, const std::function<void()>& step) {
        g_count.paints = g_count.headerPaints = g_count.rows = 0;
        g_count.paintMs = 0;
        const Clock::time_point start = Clock::now();
        step();
        Pump();
        into.ms.push_back(MsSince(start));
        into.paints += g_count.paints;
        into.headerPaints += g_count.headerPaints;
        into.rows += g_count.rows;
        into.paintMs += g_count.paintMs;
    };
    auto type = [&](char c) { ::PostMessageA(box.m_hWnd, WM_CHAR, (WPARAM)(unsigned char)c, 1); };

    int firstType = -1;
    for (int i = 0; i < types.GetCount() && firstType < 0; ++i)
        if (types.GetItemData(i) != 0 && types.GetItemData(i) != (DWORD_PTR)CB_ERR) firstType = i;
    auto chooseType = [&](int index) {
        types.SetCurSel(index);
        ::SendMessageA(view->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TOOLBAR_TYPES, CBN_SELCHANGE), (LPARAM)types.m_hWnd);
    };

    const std::string typed = "number 7";
    Figures keys, backspaces, typeSwitch, allTypes, cleared;
    int narrowest = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (char c : typed) timed(keys, [&] { type(c); });
        narrowest = list.GetItemCount();
        for (size_t i = 0; i < typed.size(); ++i) timed(backspaces, [&] { type('\b'); });
        timed(typeSwitch, [&] { chooseType(firstType); });
        timed(allTypes, [&] { chooseType(0); });
        type('7');
        Pump();
        timed(cleared, [&] {
            ::PostMessageA(box.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kClearButton.x, kClearButton.y));
            ::PostMessageA(box.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(kClearButton.x, kClearButton.y));
        });
    }
    // Each change saved as the editor and the Delete command save it, then
    // the list filled again; a refill after no change beside them.
    Figures refill, afterEdit, afterAdd, afterDelete, next;
    CDatabaseObj& db = view->GetDatabase();
    auto refillList = [&] { view->FillRecordList(); };
    for (int round = 0; round < kRounds; ++round) {
        timed(refill, refillList);
        CRecord* edited = static_cast<CRecord*>(const_cast<CBaseItem*>(ItemAt(db.GetRecords(), 7919 * (round + 1))));
        CString title;
        title.Format("Edited account %d", round);
        edited->SetField(0, title);
        CRecordChangeSequence edit;
        edit.Add(NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, edited->GetId(), edited);
        view->CommitRecordChange(edit);
        view->ShowUpdatedRecord(edited);
        Pump();
        timed(afterEdit, refillList);
        timed(next, refillList);
        auto* added = static_cast<CRecord*>(db.GetRecords().NewItem());
        SetLoginFields(*added, n + round, 4242 + round);
        added->SetTypeKey(edited->GetTypeKey());
        db.GetRecords().Add(added);
        CRecordChangeSequence add;
        add.Add(NOTIFY_ADDED, NOTIFY_ITEM_RECORD, added->GetId(), added);
        view->CommitRecordChange(add);
        view->ShowAddedRecord(added, false);
        Pump();
        timed(afterAdd, refillList);
        timed(next, refillList);
        view->DeleteRecords({edited});
        Pump();
        timed(afterDelete, refillList);
        timed(next, refillList);
    }

    Print("  \"%s\" leaves %d rows; after clearing %d rows\n", typed.c_str(), narrowest, list.GetItemCount());
    PrintFigures("keystroke (typing)", keys);
    PrintFigures("keystroke (backspace)", backspaces);
    Figures allKeys = keys;
    allKeys.ms.insert(allKeys.ms.end(), backspaces.ms.begin(), backspaces.ms.end());
    allKeys.paints += backspaces.paints;
    allKeys.headerPaints += backspaces.headerPaints;
    allKeys.rows += backspaces.rows;
    allKeys.paintMs += backspaces.paintMs;
    PrintFigures("keystroke (all)", allKeys);
    PrintFigures("type filter to one", typeSwitch);
    PrintFigures("type filter to all", allTypes);
    PrintFigures("search cleared", cleared);
    PrintFigures("refill, no change", refill);
    PrintFigures("refill after an edit", afterEdit);
    PrintFigures("refill after an add", afterAdd);
    PrintFigures("refill after a delete", afterDelete);
    PrintFigures("the next refill", next);

    PutInFront(view->m_hWnd, g_viewProc);
    if (header) PutInFront(header, g_headerProc);
    PutInFront(list.m_hWnd, g_listProc);
    CloseMainWindow(frame->m_hWnd, root);
    docTemplate.reset();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sizes = RecordCounts(argc, argv, {10000, 100000});
    for (int n : sizes) Bench(n);
    return 0;
}
