#pragma once
// What the benchmarks of real windows share (Windows build, on a display).

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// printf, flushed at once: a bench that hangs or dies under Wine still shows
// how far it got.
__attribute__((format(printf, 1, 2))) void Print(const char* format, ...);

// Dispatches every message queued for this thread.
void Pump();

class CSingleDocTemplate;
class CUserItem;
class CZorvikanDesktopView;

// A scratch data root of this run's own in the system's temporary folder
// (BenchFolder.h), its name starting with the name; empty when none could
// be made.
std::filesystem::path ScratchRoot(const std::string& name);

// Points the application at the scratch data root and makes its first user
// the current one; null if there is none.
CUserItem* OpenScratchUser(const std::filesystem::path& root);

// OpenScratchUser, the user's database then made of n of the bench's
// records (BenchRecords.h), each with a 2 KB attachment file when asked,
// and the time that took printed; null (said) when there is no user or
// the database was not written.
CUserItem* OpenUserWithDatabase(const std::filesystem::path& root, int n, bool attachments);
// The same with the records filled so.
struct BenchFill;
CUserItem* OpenUserWithDatabase(const std::filesystem::path& root, int n, bool attachments, const BenchFill& fill);

// The program's template of its main window (frame, document, view).
std::unique_ptr<CSingleDocTemplate> MainWindowTemplate();

// The main window as the program opens it from the template, shown, its
// start-up messages dispatched; its view, null (said) when there is none.
CZorvikanDesktopView* OpenMainView(CSingleDocTemplate& docTemplate);

// OpenMainView over the user in list mode, without the auto-lock, its
// database then protected by the password; null (said) when it could not
// be.
CZorvikanDesktopView* OpenProtectedMainView(CSingleDocTemplate& docTemplate, CUserItem* user, const char* password);

// Closes the main window the bench opened and leaves the application as
// before it: no main window, user or event log, the scratch data root gone.
void CloseMainWindow(HWND frame, const std::filesystem::path& root);
// The same, the scratch data root left as the program's end left it (for
// the next start: OpenScratchUser, then OpenMainView).
void EndMainWindow(HWND frame);

// Calls made with each dialog of this thread as its WM_INITDIALOG returns,
// until StopWatchingDialogs.
void WatchDialogs(std::function<void(HWND)> made);
void StopWatchingDialogs();
