#pragma once
// CRecordClipboard: the records on the clipboard: Copy, Cut and Paste of the
// selected records (the Edit menu, the list's keys and popup), and what
// becomes of a cut until its paste (the one owner of it: CPendingCut,
// mainwindow/records/PendingCut.h). Beside a cut's exchange text the
// clipboard carries the cut's token, in a format of the program's own, and
// nothing that opens the cut; the text itself stays as every reader (and a
// Copy) has it.
// The concern listens to the clipboard while a cut waits, settles the cuts
// of the user's data at every opening, and puts back the records of a cut
// whose text the program itself took off the clipboard (the lock, the
// clearing, the end, a kill) as soon as the database is open and unlocked
// and no dialog is up, telling the user once.
#include <set>
#include <string>
#include <vector>

#include "mainwindow/records/PendingCut.h"
#include "mainwindow/view/ViewConcern.h"

class CCmdUI;

class CRecordClipboard : public CViewConcern {
public:
    explicit CRecordClipboard(CZorvikanDesktopView& view);
    ~CRecordClipboard() override;

    // Puts the selected records on the clipboard as exchange text: 0, or -1
    // when the clipboard was left as it was.
    int CopySelectionToClipboard();
    // WM_CLIPBOARDUPDATE: the user's own change ends a waiting cut.
    void OnClipboardUpdate();
    // The program takes its text off the clipboard (the clipboard is open):
    // the cut's part goes overwritten with it, and its records come back.
    void TakeOffClipboard(HANDLE cutData);
    // The user's data was opened, unlocked: the cuts beside it settled.
    void SettleCuts();
    // Records to be put back go back now, or once no dialog is up.
    void PutBackWhenFree();
    LRESULT OnPutBackDue(WPARAM, LPARAM);
    void OnTimer(UINT_PTR id);
    // The clipboard's format of a cut.
    static UINT CutFormat();
    CPendingCut& Pending() { return m_cut; }

protected:
    void OnEditCut();
    void OnEditCopy();
    void OnUpdateEditCutCopy(CCmdUI* pCmdUI);
    void OnEditPaste();
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // Adds the records of an exchange text, as the paste does (source: the
    // cut the text is of, whose records take what it keeps); the report of
    // what did not come as it was, and how many records came.
    CString BringIn(const std::string& text, CutSource* source, int& count);
    // The views after records came in.
    void RefreshAfterBringingIn();
    // A paste of the cut of that token was asked for and could not be made:
    // the cut stays the user's move, never a deletion, also at the next
    // start while the clipboard holds it. Empty, or the words that say the
    // clipboard could not keep that.
    CString NotePasteAsked(const uint8_t token[kCutTokenSize]);
    // What a paste of a cut that waits beside that database, and that the
    // program cannot open yet, tells the user.
    CString CutWaitsText(const CString& database);
    // Hears of clipboard changes while a cut waits.
    void WatchClipboard();
    // The cut token on the clipboard: 1 read, 0 none, -1 the clipboard
    // could not be opened; pasteAsked, when given: whether a paste of it was
    // asked for where the program could not open it yet.
    int ReadClipboardToken(uint8_t token[kCutTokenSize], bool* pasteAsked = nullptr);

    CPendingCut m_cut;
    bool m_bWatchingClipboard = false;
    bool m_bPutBackTimer = false;
    // The clipboard changed while the program was locked and could not be
    // read then: looked at once it is unlocked.
    bool m_bChangedWhileLocked = false;
    // Files of cuts that could not be read, told once each.
    std::vector<CString> m_unreadable;
    std::set<std::string> m_toldUnreadable;
    // That a cut whose paste could not be made before can be now, to tell.
    CString m_waitingTold;
};
