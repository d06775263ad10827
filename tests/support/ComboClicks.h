#pragma once
// A click on a combo box's last entry in its dropped list, as the mouse
// gives it (the list dropped, the entry scrolled into view, pressed and let
// go over its middle).
#include <windows.h>

namespace zvtest {

inline void ClickLastEntryOfDroppedList(HWND combo)
{
    ::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ::GetComboBoxInfo(combo, &info);
    const int last = (int)::SendMessageA(info.hwndList, LB_GETCOUNT, 0, 0) - 1;
    ::SendMessageA(info.hwndList, LB_SETTOPINDEX, last, 0);
    RECT item{};
    ::SendMessageA(info.hwndList, LB_GETITEMRECT, last, (LPARAM)&item);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageA(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(info.hwndList, WM_LBUTTONUP, 0, at);
}

}  // namespace zvtest
