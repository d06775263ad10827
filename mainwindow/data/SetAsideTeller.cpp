#include "mainwindow/data/SetAsideTeller.h"

#include "app/xml/SetAsideFiles.h"
#include "mainwindow/MainWindowIds.h"

void CSetAsideTeller::Start(HWND view)
{
    m_started = true;
    CSetAsideFiles::GetInstance()->SetListener([view] { ::PostMessageA(view, WM_TELL_SET_ASIDE_FILES, 0, 0); });
}

void CSetAsideTeller::Stop()
{
    if (!m_started) return;
    m_started = false;
    CSetAsideFiles::GetInstance()->SetListener(nullptr);
}

CString CSetAsideTeller::TakeText()
{
    CString text;
    for (const CString& sentence : CSetAsideFiles::GetInstance()->Take()) {
        if (!text.IsEmpty()) text += "\r\n\r\n";
        text += sentence;
    }
    return text;
}
