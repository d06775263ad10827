// An import through the real main view, as the program does it when started
// with an exchange file on its command line and the question "Do you want to
// import the file ...?" answered Yes: from the answer to a filled list (the
// view's import, its one save, the event log and smart lists, the combos and
// the list, then every message the work left queued). The view is made by the
// document template as the program makes it, over a scratch data root under
// the system's temporary folder, in list mode with all types shown.
// The file: a version 4.0 ZkvFile of N records with notes and labels, no
// password. Beside it, for scale, the exchange layer's own import of the same
// file into a database object (read, add, save), no window involved.
// Windows build, on a display (Xvfb), under Wine:
//   xvfb-run -a wine build/windows/bin/view_import_bench.exe [N ...]   (default 10000 100000)
// Add "-existing K" before the sizes to import into a database that already
// holds K records.
// With "-paste K" before the sizes, the list's own commands instead, over a
// database of N records: Edit > Paste of K records put on the clipboard as
// exchange text (from the command to the re-sorted list, every message the
// work left queued included), Delete of those K rows, selected where they
// landed, and Delete of every tenth row of the N, the question answered Yes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/frame/ZorvikanDesktopDoc.h"
#include "app/res/Resource.h"
#include "app/services/ExchangeService.h"
#include "app/services/RecordClipboardText.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "bench/BenchRecords.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindow.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "exchange/dialogs/ExchangeService.h"
#include "exchange/import/ExchangeImport.h"
#include "exchange/writers/ExportWriter.h"
#include "framework/DocTemplate.h"
#include "framework/ModalSeam.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/WindowTexts.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

CExchangeService g_exchange;
CRecordClipboardExchange g_clipboardText;

// The process's processor time (user and kernel) in milliseconds.
double CpuMs()
{
    FILETIME created, ended, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    auto ms = [](const FILETIME& t) { return (((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

// Every question is answered Yes; nothing else modal is expected.
class CAnswerYes : public CModalSeam {
public:
    int ShowMessageBox(HWND, LPCSTR text, LPCSTR, UINT) override
    {
        ++m_asked;
        if (std::strncmp(text, "Do you want to import", 21) != 0 &&
            std::strncmp(text, "Are you really sure you want to delete", 38) != 0)
            Print("unexpected message: %s\n", text);
        return IDYES;
    }
    int m_asked = 0;
};

// Records whose field 0 sorts apart from their order of insertion, numbered
// from first.
void Fill(CDatabaseObj& db, int count, int first)
{
    BenchFill fill;
    fill.first = first;
    fill.scatteredAccounts = true;
    FillRecords(db, count, fill);
}

// The exchange file of n records; its path.
std::filesystem::path WriteExchangeFile(const std::filesystem::path& folder, int n)
{
    CDatabaseObj db;
    Fill(db, n, 1000000);
    const std::filesystem::path target = folder / "import";
    if (WriteExportFile(db, kFormatZkv4, CollectAllRecords(db), false, CString(target.string().c_str()), nullptr,
                        CString()) != 0)
        Print("export failed\n");
    return target / "import";
}

// The exchange layer alone: read, add, save.
double ExchangeOnly(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    CDatabaseObj db;
    db.SetFilePath(CString((folder / "alone.zdb").string().c_str()));
    const Clock::time_point start = Clock::now();
    IExchangeService::ImportFile read = g_exchange.ReadImportFile(CString(file.string().c_str()), 13, nullptr);
    std::vector<CRecord*> added;
    g_exchange.ImportText(db, read.format, read.text, nullptr, CString(file.string().c_str()), CString(), nullptr,
                          added);
    db.Save();
    return MsSince(start);
}

// The text as the clipboard's only content.
void PutOnClipboard(const std::string& text)
{
    if (!zvtest::PutClipboardText(text)) Print("clipboard not set\n");
}

// A command of the view's, as a menu sends it, and every message it left
// queued; the milliseconds it took.
double TimeCommand(CZorvikanDesktopView& view, UINT id)
{
    const Clock::time_point begin = Clock::now();
    ::SendMessageA(view.m_hWnd, WM_COMMAND, id, 0);
    Pump();
    return MsSince(begin);
}

// The scratch root's first user, current, with a database of that many
// records, in list mode; false (said) when there is no user.
bool OpenUserWithRecords(const std::filesystem::path& root, int records)
{
    CUserItem* user = OpenScratchUser(root);
    if (!user) {
        Print("no user\n");
        return false;
    }
    CDatabaseObj start;
    if (start.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(user)) == 0) {
        Fill(start, records, 1);
        start.Save();
    }
    CAppPrefMgr::GetInstance()->GetPrefs()->SetLatestView(user, 0);
    return true;
}

void BenchPasteDelete(int n, int pasted)
{
    const std::filesystem::path root = ScratchRoot("zv-paste-bench-" + std::to_string(n));
    if (!OpenUserWithRecords(root, n)) return;
    CDatabaseObj source;
    Fill(source, pasted, 1000000);
    const std::vector<const CRecord*> copied = CollectAllRecords(source);
    PutOnClipboard(g_clipboardText.WriteRecords(source, copied));

    const auto docTemplate = MainWindowTemplate();
    CZorvikanDesktopView* view = OpenMainView(*docTemplate);
    if (!view) return;
    CMainFrame* frame = theApp.GetMainFrame();
    CRecordListCtrl& list = view->GetRecordList();
    CAnswerYes yes;
    CModalSeam* previous = AfxSetModalSeam(&yes);

    const int rowsBefore = list.GetItemCount();
    const double paste = TimeCommand(*view, ID_EDIT_PASTE);
    const int rowsPasted = list.GetItemCount();
    const int selected = (int)list.GetSelectedCount();
    Print("%7d records: Edit > Paste of %d         %8.1f ms, list rows %d -> %d, %d selected\n", n, pasted, paste,
          rowsBefore, rowsPasted, selected);

    const double deletePasted = TimeCommand(*view, ID_DELETE_ITEM);
    Print("%7d records: Delete of the %d pasted    %8.1f ms, list rows %d -> %d\n", n, pasted, deletePasted, rowsPasted,
          list.GetItemCount());

    list.SetItemState(-1, 0, LVIS_SELECTED);
    const int rows = list.GetItemCount();
    for (int row = 0; row < rows; row += 10) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    Pump();
    const int tenth = (int)list.GetSelectedCount();
    const double deleteTenth = TimeCommand(*view, ID_DELETE_ITEM);
    Print("%7d records: Delete of every tenth (%d) %8.1f ms, list rows %d -> %d\n", n, tenth, deleteTenth, rows,
          list.GetItemCount());

    AfxSetModalSeam(previous);
    CloseMainWindow(frame->m_hWnd, root);
}

void Bench(int n, int existing)
{
    const std::filesystem::path root = ScratchRoot("zv-import-bench-" + std::to_string(n));
    if (!OpenUserWithRecords(root, existing)) return;
    std::filesystem::create_directories(root / "files");
    const std::filesystem::path file = WriteExchangeFile(root / "files", n);
    const double alone = ExchangeOnly(file, root / "files");

    const auto docTemplate = MainWindowTemplate();
    CZorvikanDesktopView* view = OpenMainView(*docTemplate);
    if (!view) return;
    CMainFrame* frame = theApp.GetMainFrame();
    const int rowsBefore = view->GetRecordList().GetItemCount();

    CAnswerYes yes;
    CModalSeam* previous = AfxSetModalSeam(&yes);
    const double cpuStart = CpuMs();
    const Clock::time_point begin = Clock::now();
    view->ImportFileAsk(CString(file.string().c_str()), TRUE);
    const double imported = MsSince(begin);
    Pump();
    const double filled = MsSince(begin);
    const double cpu = CpuMs() - cpuStart;
    AfxSetModalSeam(previous);
    const int rows = view->GetRecordList().GetItemCount();
    Print("%7d records into %d: through the view %8.1f ms (cpu %.1f; the call %.1f, queued messages %.1f), "
          "list rows %d -> %d; the exchange layer alone %.1f ms\n",
          n, existing, filled, cpu, imported, filled - imported, rowsBefore, rows, alone);

    CloseMainWindow(frame->m_hWnd, root);
}

}  // namespace

int main(int argc, char** argv)
{
    SetExchangeService(&g_exchange);
    SetRecordClipboardText(&g_clipboardText);
    std::vector<int> sizes;
    int existing = 0;
    int pasted = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-existing") == 0 && i + 1 < argc)
            existing = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "-paste") == 0 && i + 1 < argc)
            pasted = std::atoi(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {10000, 100000};
    for (int n : sizes) {
        if (pasted > 0)
            BenchPasteDelete(n, pasted);
        else
            Bench(n, existing);
    }
    return 0;
}
