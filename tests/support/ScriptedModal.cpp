/*
 * Stands in for every modal UI the framework shows while a test runs. The constructor installs
 * this object with AfxSetModalSeam and the destructor puts back the seam it replaced, so objects
 * nest in scope order. Tests queue answers per kind of dialog, plus steps for other modal windows.
 * Each call records what was asked and takes the front answer of its queue. When that queue is
 * empty, the call notes the request in m_unanswered and acts as a cancel. PendingAnswers counts
 * answers never used, and the pump helpers run messages while a test waits.
 */
#include "tests/support/ScriptedModal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace zvtest {

namespace {

// What the system's save dialog adds to a name typed without an extension:
// with a default extension set, the chosen filter's first pattern's
// extension when it has no wildcard, else the default one; nothing without
// a default extension.
std::string SavedExtension(const OPENFILENAMEA& ofn)
{
    // Without a default extension, the real dialog adds nothing, so neither does this.
    if (!ofn.lpstrDefExt) return std::string();
    std::string extension = ofn.lpstrDefExt;
    const char* filter = ofn.lpstrFilter;
    // The filter holds description and pattern pairs, and index 0 counts as 1. With
    // "Text\0*.txt\0All\0*.*\0\0", index 2 skips one pair and lands on "All".
    for (DWORD index = ofn.nFilterIndex ? ofn.nFilterIndex : 1; filter && *filter && index > 1; --index)
        filter += strlen(filter) + 1, filter += strlen(filter) + 1;
    if (filter && *filter) {
        std::string pattern = filter + strlen(filter) + 1;
        // Only the first of a semicolon-separated list of patterns counts. "*.txt" gives "txt",
        // while "*.*" has a wildcard after the dot and keeps the default extension.
        pattern = pattern.substr(0, pattern.find(';'));
        const size_t dot = pattern.find('.');
        if (dot != std::string::npos && pattern.find_first_of("*?", dot) == std::string::npos)
            extension = pattern.substr(dot + 1);
    }
    return extension.empty() ? std::string() : "." + extension;
}

}  // namespace

ScriptedModal::ScriptedModal() : m_previous(AfxSetModalSeam(this)) {}

ScriptedModal::~ScriptedModal() { AfxSetModalSeam(m_previous); }

void ScriptedModal::AnswerMessageBox(int button)
{
    EXPECT_GT(button, 0) << "a message box's buttons have ids from IDOK up";
    m_boxAnswers.push_back(button);
}

void ScriptedModal::PressEnterOnMessageBox() { m_boxAnswers.push_back(kEnter); }

void ScriptedModal::EscapeMessageBox() { m_boxAnswers.push_back(kEscape); }

void ScriptedModal::CloseMessageBox() { m_boxAnswers.push_back(kClose); }

// Lists each way of refusing a box, so a test can loop over all four; NameOf labels each one in
// failure text.
const ScriptedModal::Refusal ScriptedModal::kRefusals[4] = {Refusal::ClickNo, Refusal::Enter, Refusal::Escape,
                                                            Refusal::Close};

const char* ScriptedModal::NameOf(Refusal how)
{
    switch (how) {
    case Refusal::ClickNo: return "No";
    case Refusal::Enter: return "Enter";
    case Refusal::Escape: return "Esc";
    case Refusal::Close: return "the close button";
    }
    return "";
}

void ScriptedModal::RefuseMessageBox(Refusal how)
{
    switch (how) {
    case Refusal::ClickNo: AnswerMessageBox(IDNO); break;
    case Refusal::Enter: PressEnterOnMessageBox(); break;
    case Refusal::Escape: EscapeMessageBox(); break;
    case Refusal::Close: CloseMessageBox(); break;
    }
}

// This list is only checked for membership, so its order does not matter. An unknown type gives no
// buttons, so any clicked answer then fails.
std::vector<int> ScriptedModal::ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDCANCEL, IDYES, IDNO};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDCANCEL, IDRETRY};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {};
    }
}

int ScriptedModal::DefaultButtonOf(UINT type)
{
    // The buttons from left to right; a default beyond the last is the first.
    std::vector<int> shown;
    switch (type & MB_TYPEMASK) {
    case MB_OK: shown = {IDOK}; break;
    case MB_OKCANCEL: shown = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: shown = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: shown = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: shown = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: shown = {IDRETRY, IDCANCEL}; break;
    case MB_CANCELTRYCONTINUE: shown = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
    // An unknown box type falls back to IDOK.
    default: return IDOK;
    }
    // MB_DEFBUTTON2 (0x100) gives index 1, so MB_YESNO with it answers IDNO. MB_OK with
    // MB_DEFBUTTON3 gives index 2, which is past the only button, so the answer is IDOK.
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < shown.size() ? shown[index] : shown[0];
}

// A null path queues a cancel, which returns FALSE without being logged as unanswered.
void ScriptedModal::AnswerFileName(const char* path) { m_fileAnswers.push_back({path != nullptr, path ? path : ""}); }

void ScriptedModal::AnswerFont(const LOGFONTA& font) { m_fontAnswers.push_back(font); }

void ScriptedModal::AnswerColor(COLORREF color) { m_colorAnswers.push_back(color); }

void ScriptedModal::AnswerFolder(const char* path) { m_folderAnswers.push_back({path != nullptr, path ? path : ""}); }

void ScriptedModal::AnswerPrintDialog(bool print) { m_printAnswers.push_back(print); }

void ScriptedModal::OnModal(ModalStep step) { m_steps.push_back(std::move(step)); }

void ScriptedModal::PressButton(CWnd& wnd, int nID)
{
    HWND hButton = ::GetDlgItem(wnd.m_hWnd, nID);
    ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)hButton);
}

std::vector<std::string> ScriptedModal::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const auto& call : m_messageBoxes) texts.push_back(call.text);
    return texts;
}

// Answers and steps still queued; nonzero after a test means the program asked for less than was
// scripted.
size_t ScriptedModal::PendingAnswers() const
{
    return m_boxAnswers.size() + m_fileAnswers.size() + m_fontAnswers.size() + m_colorAnswers.size() +
           m_folderAnswers.size() + m_printAnswers.size() + m_steps.size();
}

// Every box is recorded, even an unanswered one, so MessageTexts lists all that were shown.
int ScriptedModal::ShowMessageBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    const std::string text = lpszText ? lpszText : "";
    m_messageBoxes.push_back({text, lpszCaption ? lpszCaption : "", nType, hOwner});
    if (m_boxAnswers.empty()) {
        m_unanswered.push_back("message box: " + text);
        return kMessageBoxDismissed;
    }
    const int answer = m_boxAnswers.front();
    m_boxAnswers.pop_front();
    // Esc and the close button give the same result, as on a real box.
    if (answer == kEscape || answer == kClose) return kMessageBoxDismissed;
    if (answer == kEnter) return DefaultButtonOf(nType);
    const std::vector<int> buttons = ButtonsOf(nType);
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
        ADD_FAILURE() << "the message box \"" << text << "\" shows no button " << answer;
        return kMessageBoxDismissed;
    }
    return answer;
}

BOOL ScriptedModal::GetFileName(OPENFILENAMEA& ofn, BOOL bOpen)
{
    // The title and open/save kind are recorded before the queue is checked, so unanswered dialogs
    // are listed too.
    m_fileTitles.push_back(ofn.lpstrTitle ? ofn.lpstrTitle : "");
    m_fileOpen.push_back(bOpen != FALSE);
    if (m_fileAnswers.empty()) {
        m_unanswered.push_back("file dialog");
        return FALSE;
    }
    Optional answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    if (!answer.given) return FALSE;
    std::string path = answer.text;
    size_t slash = path.find_last_of("\\/");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A name saved without an extension gets one, as the real dialog adds it.
    if (!bOpen && path.find('.', nameStart) == std::string::npos) path += SavedExtension(ofn);
    // A path that does not fit with its terminator fails like a cancel. With nMaxFile 10, a path
    // of 9 characters still fits.
    if (!ofn.lpstrFile || path.size() + 1 > ofn.nMaxFile) return FALSE;
    memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    // Where the name starts and its extension, as the real dialog reports.
    ofn.nFileOffset = (WORD)nameStart;
    size_t dot = path.find_last_of('.');
    // For "x\report.txt" the offset is 2 and the extension starts at 9. A dot only in a folder
    // name, as in "a.b\file", gives 0.
    ofn.nFileExtension = (WORD)(dot == std::string::npos || dot < ofn.nFileOffset ? 0 : dot + 1);
    return TRUE;
}

BOOL ScriptedModal::ChooseFont(CHOOSEFONTA& cf)
{
    if (m_fontAnswers.empty()) {
        m_unanswered.push_back("font dialog");
        return FALSE;
    }
    // A null lpLogFont still uses up the queued font.
    if (cf.lpLogFont) *cf.lpLogFont = m_fontAnswers.front();
    m_fontAnswers.pop_front();
    return TRUE;
}

BOOL ScriptedModal::ChooseColor(CHOOSECOLORA& cc)
{
    if (m_colorAnswers.empty()) {
        m_unanswered.push_back("colour dialog");
        return FALSE;
    }
    cc.rgbResult = m_colorAnswers.front();
    m_colorAnswers.pop_front();
    return TRUE;
}

BOOL ScriptedModal::BrowseForFolder(HWND, LPCSTR lpszTitle, LPCSTR, CString& rPath)
{
    m_folderTitles.push_back(lpszTitle ? lpszTitle : "");
    if (m_folderAnswers.empty()) {
        m_unanswered.push_back("folder picker");
        return FALSE;
    }
    Optional answer = m_folderAnswers.front();
    m_folderAnswers.pop_front();
    if (!answer.given) return FALSE;
    rPath = answer.text.c_str();
    return TRUE;
}

BOOL ScriptedModal::PrintDlg(PRINTDLGA& pd)
{
    // Counts every print dialog, answered or not.
    ++m_printDialogs;
    if (m_printAnswers.empty()) {
        m_unanswered.push_back("print dialog");
        return FALSE;
    }
    const bool print = m_printAnswers.front();
    m_printAnswers.pop_front();
    if (!print) return FALSE;
    // The default printer, as the dialog's OK with nothing changed gives it.
    PRINTDLGA real = pd;
    real.Flags |= PD_RETURNDEFAULT;
    real.Flags &= ~(DWORD)PD_RETURNIC;
    // PD_RETURNDEFAULT needs both handles null on input. The handles it returns pass to the
    // caller, who owns them from then on.
    real.hDevMode = nullptr;
    real.hDevNames = nullptr;
    if (!::PrintDlgA(&real)) return FALSE;
    pd.hDC = real.hDC;
    pd.hDevMode = real.hDevMode;
    pd.hDevNames = real.hDevNames;
    return TRUE;
}

BOOL ScriptedModal::ModalIdle(CWnd& wndModal)
{
    // Each call runs one queued step, in queue order, against the modal window that is idle.
    if (!m_steps.empty()) {
        ModalStep step = std::move(m_steps.front());
        m_steps.pop_front();
        step(wndModal);
        return TRUE;
    }
    char title[256] = {};
    ::GetWindowTextA(wndModal.m_hWnd, title, sizeof(title));
    m_unanswered.push_back(std::string("modal window: ") + title);
    // Cancel as a person would; a window that refuses is ended anyway.
    ::SendMessageA(wndModal.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   (LPARAM)::GetDlgItem(wndModal.m_hWnd, IDCANCEL));
    // If the window stayed in its modal loop after IDCANCEL, its loop is ended here with IDCANCEL.
    if (wndModal.ContinueModal()) wndModal.EndModalLoop(IDCANCEL);
    return TRUE;
}

void PumpPendingMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;  // a test's main window closing
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void PumpPendingMessagesPreTranslated()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        // Lets the framework take the message first, as the program's own loop does, for example
        // for accelerators. A message it handles is not dispatched again.
        if (AfxPreTranslateMessage(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs)
{
    const DWORD start = ::GetTickCount();
    while (!done()) {
        // The unsigned difference stays correct across a tick-count wrap. On timeout, done is
        // checked once more so a condition met during the last pump still counts.
        if (::GetTickCount() - start > timeoutMs) return done();
        PumpPendingMessagesPreTranslated();
        ::Sleep(10);
    }
    return true;
}

}  // namespace zvtest
