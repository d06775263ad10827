/*
 * Forwards each set-aside notice to the view as a posted message, and joins the sentences taken
 * for the handler into one text.
 */
#include "mainwindow/data/SetAsideTeller.h"

#include "app/xml/SetAsideFiles.h"
#include "mainwindow/MainWindowIds.h"

void StartTellingSetAsideFiles(HWND view)
{
    CSetAsideFiles::GetInstance()->SetListener([view] { ::PostMessageA(view, WM_TELL_SET_ASIDE_FILES, 0, 0); });
}

void StopTellingSetAsideFiles() { CSetAsideFiles::GetInstance()->SetListener(nullptr); }

CString TakeSetAsideText()
{
    CString text;
    for (const CString& sentence : CSetAsideFiles::GetInstance()->Take()) {
        // A blank line goes between sentences and none before the first.
        if (!text.IsEmpty()) text += "\r\n\r\n";
        text += sentence;
    }
    return text;
}
