// The static that paints its icon.
#include "mainwindow/icons/IconStatic.h"

namespace {
constexpr int kIconBorder = 6;
}  // namespace

void CIconStatic::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    // The background the dialog gives its statics.
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageA(
        ::GetParent(m_hWnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hWnd)));
    ::FillRect(dc, &client, brush ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
    client.DeflateRect(kIconBorder, kIconBorder);
    if (m_drawer) m_drawer(CDC::FromHandle(dc), client);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CIconStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: return 1;  // the painting fills it
    default: return CStatic::WindowProc(message, wParam, lParam);
    }
}
