#pragma once
// CDetailsConcern: the details pane of the main view: its window with the
// copy buttons, the drawing of the selected record into it and its links,
// the attachment download with the decrypted copies it opens, and the Copy
// commands for the selected record's category, fields and note.
#include <vector>

#include "mainwindow/details/DetailsPaneHost.h"
#include "mainwindow/details/DetailsPainter.h"
#include "mainwindow/details/ZorvikanDetailView.h"
#include "mainwindow/view/ViewConcern.h"

class CDetailsConcern : public CViewConcern, public IDetailsPaneHost {
public:
    using CViewConcern::CViewConcern;

    CZorvikanDetailView& Pane() { return m_pane; }
    // Field index (0-9) of a copy command; -1 for another id.
    static int CopyFieldOfCommand(UINT nID);
    // The field's real text (masking off) to the clipboard.
    void CopyField(int field);

    // IDetailsPaneHost
    CRecord* SelectedRecord() override;
    void ShowSelectedRecord() override;
    int DrawPane(HDC dc, const RECT& client, int scrollY) override;
    const CString* LinkAt(POINT point) const override;
    void CopyText(const CString& text) override;
    CString CategoryNameOf(const CRecord& record) override;
    void SaveAttachment(CRecord* record) override;
    void EditRecord(CRecord* record) override;

    // When the decrypted copies of opened attachments go.
    enum class CopiesMoment { Start, Reset, End, SessionEnd };
    // Removes every copy the program opened for a viewer (COpenedCopies).
    // Those another program still holds are told with where they are: at the
    // start once the window's messages run, at the reset and the end at
    // once; while the program runs they are tried again until they are gone.
    // At the Windows session's end nobody is left to read it: they stay
    // recorded, and the next start removes them. True when none is left.
    bool RemoveOpenedCopies(CopiesMoment moment);
    // The lock's removal: what to tell of the copies another program still
    // holds (empty when none), for the lock's prompt to tell once it is up;
    // they are tried again meanwhile.
    CString RemoveOpenedCopiesAtLock();
    // The view's timers: the copies tried again.
    void OnTimer(UINT_PTR id);

protected:
    void OnCopyCategory();
    void OnUpdateCopyCategory(CCmdUI* pCmdUI);
    void OnCopyField(UINT nID);
    void OnUpdateCopyField(CCmdUI* pCmdUI);
    void OnCopyNote();
    void OnUpdateCopyNote(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    // The pane: the selected record drawn, its links and copy buttons.
    CZorvikanDetailView m_pane{*this};
    CDetailsPainter m_painter;

private:
    void TellHeldCopies(const std::vector<CString>& held, bool atEnd);
    static CString HeldCopiesText(const std::vector<CString>& held, bool atEnd);
    // Tries the held copies again every so often until they are gone.
    void RetryHeldCopies();
    // The held copies still to be told of.
    std::vector<CString> m_heldToTell;
    bool m_copiesTimer = false;
};
