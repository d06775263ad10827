/*
 * Gives each standard control a typed face over its messages. The wrappers hold no state of their
 * own: every getter asks the live control through m_hWnd, every setter changes it at once, and the
 * message result comes back cast to the method's type, error codes such as LB_ERR and CB_ERR
 * included. The using CWnd::Create lines keep the base class's Create overloads callable beside
 * each control's own, which would otherwise hide them.
 */
#pragma once
// Wrappers of the standard controls: each forwards to the control's
// messages. Owner-drawn controls receive their WM_DRAWITEM/WM_MEASUREITEM
// back from the parent (reflection) as the DrawItem/MeasureItem overridables.

#include <windows.h>
#include <commctrl.h>

#include "framework/CString.h"
#include "framework/Wnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    using CWnd::Create;
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    // STM_SETICON returns the icon shown before, null when there was none.
    HICON SetIcon(HICON hIcon) const { return (HICON)SendMessage(STM_SETICON, (WPARAM)hIcon); }
    HICON GetIcon() const { return (HICON)SendMessage(STM_GETICON); }
    HBITMAP SetBitmap(HBITMAP hBitmap) const
    {
        return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
    }
    // Returns the bitmap currently set, null when there is none.
    HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(STM_GETIMAGE, IMAGE_BITMAP); }
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    // ---- Overridables ---------------------------------------------------
    // Paints an owner-drawn button (BS_OWNERDRAW).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // ---- Operations -----------------------------------------------------
    using CWnd::Create;
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Returns 0 for unchecked, 1 for checked and 2 for indeterminate (the BST_ values); SetCheck
    // takes the same values.
    int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
    void SetCheck(int nCheck) const { SendMessage(BM_SETCHECK, (WPARAM)nCheck); }
    UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
    void SetState(BOOL bHighlight) const { SendMessage(BM_SETSTATE, (WPARAM)bHighlight); }
    // The low word of the window style holds the BS_ type and flags. The high word holds the WS_
    // bits, which are dropped here.
    UINT GetButtonStyle() const { return (UINT)GetStyle() & 0xFFFF; }
    // bRedraw travels in lParam; FALSE changes the style without repainting.
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) const { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
    // Icon and bitmap share BM_SETIMAGE, told apart by the image type in wParam. The previous
    // image of that type comes back.
    HICON SetIcon(HICON hIcon) const { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon); }
    HBITMAP SetBitmap(HBITMAP hBitmap) const
    {
        return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
    }
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    // With bCanUndo FALSE, Undo cannot take the replacement back.
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE) const
    {
        SendMessage(EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
    }
    // A limit of 0 sets the control's largest limit, not a limit of no text.
    void LimitText(int nChars = 0) const { SendMessage(EM_LIMITTEXT, (WPARAM)nChars); }
    void SetReadOnly(BOOL bReadOnly = TRUE) const { SendMessage(EM_SETREADONLY, bReadOnly); }
    // The cast goes through BYTE so a character above 127 is not sign-extended: a char of -73 is
    // sent as 183. A char of 0 shows the text plainly again.
    void SetPasswordChar(char ch) const { SendMessage(EM_SETPASSWORDCHAR, (WPARAM)(BYTE)ch); }
    // This is the control's modified flag, set when the text is edited and cleared by
    // SetModify(FALSE).
    BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
    void SetModify(BOOL bModified = TRUE) const { SendMessage(EM_SETMODIFY, bModified); }
    // Returns at least 1, even for empty text.
    int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
    void SetMargins(UINT nLeft, UINT nRight) const
    {
        // Both margins travel in one LPARAM, left in the low word and right in the high, so each
        // is cut to 16 bits: 5 and 8 give 0x00080005.
        SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
    }
    // Clear deletes the selection without touching the clipboard; Copy, Cut and Paste use it.
    void Clear() const { SendMessage(WM_CLEAR); }
    void Copy() const { SendMessage(WM_COPY); }
    void Cut() const { SendMessage(WM_CUT); }
    void Paste() const { SendMessage(WM_PASTE); }
    BOOL Undo() const { return (BOOL)SendMessage(EM_UNDO); }
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    // ---- Overridables (owner-drawn list boxes) ---------------------------
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // ---- Operations -----------------------------------------------------
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
    // Returns the new item's index, which in a sorted list is where sorting put it, or a negative
    // LB_ERR or LB_ERRSPACE.
    int AddString(LPCSTR lpszItem) const { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)lpszItem); }
    // Puts the item at nIndex without sorting; an index of -1 appends.
    int InsertString(int nIndex, LPCSTR lpszItem) const
    {
        return (int)SendMessage(LB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszItem);
    }
    // Returns the number of items left, or LB_ERR.
    int DeleteString(UINT nIndex) const { return (int)SendMessage(LB_DELETESTRING, nIndex); }
    void ResetContent() const { SendMessage(LB_RESETCONTENT); }
    // Returns LB_ERR (-1) when nothing is selected.
    int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
    int SetCurSel(int nSelect) const { return (int)SendMessage(LB_SETCURSEL, (WPARAM)nSelect); }
    int GetSel(int nIndex) const { return (int)SendMessage(LB_GETSEL, (WPARAM)nIndex); }
    // The message takes the flag in wParam and the index in lParam, the reverse of this method's
    // parameters. An index of -1 selects or clears every item.
    int SetSel(int nIndex, BOOL bSelect = TRUE) const { return (int)SendMessage(LB_SETSEL, bSelect, nIndex); }
    int GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)nIndex); }
    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)nIndex); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) const
    {
        return (int)SendMessage(LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData);
    }
    // Searches from the item after nIndexStart to the end and then wraps to the top; -1 searches
    // the whole list from the start. The match ignores case.
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const
    {
        return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind);
    }
    int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
    int SetTopIndex(int nIndex) const { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)nIndex); }
    // The height is packed into the low word, so it is cut to 16 bits.
    int SetItemHeight(int nIndex, UINT cyItemHeight) const
    {
        return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0));
    }
    // Fills lpRect in the list box's client coordinates; returns LB_ERR for a bad index.
    int GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return (int)SendMessage(LB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect);
    }
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    // ---- Overridables (owner-drawn combo boxes) ---------------------------
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // ---- Operations -----------------------------------------------------
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
    // Works as CListBox::AddString does, with CB_ERR and CB_ERRSPACE.
    int AddString(LPCSTR lpszString) const { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)lpszString); }
    int InsertString(int nIndex, LPCSTR lpszString) const
    {
        return (int)SendMessage(CB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszString);
    }
    int DeleteString(UINT nIndex) const { return (int)SendMessage(CB_DELETESTRING, nIndex); }
    void ResetContent() const { SendMessage(CB_RESETCONTENT); }
    int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
    int SetCurSel(int nSelect) const { return (int)SendMessage(CB_SETCURSEL, (WPARAM)nSelect); }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)nIndex); }
    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)nIndex); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) const
    {
        return (int)SendMessage(CB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData);
    }
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const
    {
        return (int)SendMessage(CB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind);
    }
    // Selects the first item that starts with lpszString, searching after nStartAfter and
    // wrapping. With no match it returns CB_ERR and the selection stays as it was.
    int SelectString(int nStartAfter, LPCSTR lpszString) const
    {
        return (int)SendMessage(CB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszString);
    }
    void ShowDropDown(BOOL bShowIt = TRUE) const { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
    BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
    BOOL LimitText(int nMaxChars) const { return (BOOL)SendMessage(CB_LIMITTEXT, (WPARAM)nMaxChars); }
    // The selection start is in the low word of the result and the end in the high word.
    DWORD GetEditSel() const { return (DWORD)SendMessage(CB_GETEDITSEL); }
    BOOL SetEditSel(int nStartChar, int nEndChar) const
    {
        // Start and end are packed the same way. A start of -1 clears the selection, and an end of
        // -1 runs to the end of the text.
        return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar));
    }
    int SetItemHeight(int nIndex, UINT cyItemHeight) const
    {
        return (int)SendMessage(CB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0));
    }
    // Returns the width set, or CB_ERR. The list is not made narrower than the combo box itself.
    int SetDroppedWidth(UINT nWidth) const { return (int)SendMessage(CB_SETDROPPEDWIDTH, nWidth); }
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    // Acts on the scroll bar control itself through SB_CTL, using the scroll functions rather than
    // messages.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    // Returns the position before the change.
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) const { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) const
    {
        ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
    }
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The lower bound goes in the low word and the upper in the high: SetRange(0, 100) sends
    // 0x00640000. Bounds beyond 16 bits need SetRange32.
    void SetRange(short nLower, short nUpper) const { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    // The lower bound goes in wParam and the upper in lParam, with a full 32 bits each.
    void SetRange32(int nLower, int nUpper) const { SendMessage(PBM_SETRANGE32, (WPARAM)nLower, nUpper); }
    int SetPos(int nPos) const { return (int)SendMessage(PBM_SETPOS, (WPARAM)nPos); }
    int GetPos() const { return (int)SendMessage(PBM_GETPOS); }
    // Adds nPos to the current position; like SetPos and StepIt, it returns the position before.
    int OffsetPos(int nPos) const { return (int)SendMessage(PBM_DELTAPOS, (WPARAM)nPos); }
    int SetStep(int nStep) const { return (int)SendMessage(PBM_SETSTEP, (WPARAM)nStep); }
    // Advances by the step given to SetStep; past the upper bound the position starts again from
    // the lower.
    int StepIt() const { return (int)SendMessage(PBM_STEPIT); }
    // Takes effect only on a control with PBS_MARQUEE. nInterval is the milliseconds between
    // moves, and 0 uses the control's default.
    BOOL SetMarquee(BOOL fMarqueeMode, int nInterval) const
    {
        return (BOOL)SendMessage(PBM_SETMARQUEE, fMarqueeMode, nInterval);
    }
};

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    // GDT_VALID when a date is set.
    DWORD GetTime(SYSTEMTIME* pTime) const { return (DWORD)SendMessage(DTM_GETSYSTEMTIME, 0, (LPARAM)pTime); }
    // A null pTime sends GDT_NONE, which leaves no date; the control accepts that only with the
    // DTS_SHOWNONE style.
    BOOL SetTime(const SYSTEMTIME* pTime) const
    {
        return (BOOL)SendMessage(DTM_SETSYSTEMTIME, pTime ? GDT_VALID : GDT_NONE, (LPARAM)pTime);
    }
    // The display format (null: the locale's short date).
    BOOL SetFormat(LPCSTR pszFormat) const { return (BOOL)SendMessage(DTM_SETFORMATA, 0, (LPARAM)pszFormat); }
};

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Unlike the progress bar, UDM_SETRANGE takes the upper bound in the low word and the lower in
    // the high: SetRange(0, 100) sends 0x00000064.
    void SetRange(short nLower, short nUpper) const { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
    void SetRange32(int nLower, int nUpper) const { SendMessage(UDM_SETRANGE32, (WPARAM)nLower, nUpper); }
    // The control writes both bounds through the two pointers.
    void GetRange32(int& nLower, int& nUpper) const { SendMessage(UDM_GETRANGE32, (WPARAM)&nLower, (LPARAM)&nUpper); }
    // Uses the 32-bit message, so positions outside a short work; returns the position before.
    int SetPos(int nPos) const { return (int)SendMessage(UDM_SETPOS32, 0, nPos); }
    int GetPos() const { return (int)SendMessage(UDM_GETPOS32); }
    // A null buddy detaches the current one. The buddy set before comes back through FromHandle.
    CWnd* SetBuddy(CWnd* pWndBuddy) const
    {
        return FromHandle((HWND)SendMessage(UDM_SETBUDDY, (WPARAM)(pWndBuddy ? pWndBuddy->m_hWnd : nullptr)));
    }
    CWnd* GetBuddy() const { return FromHandle((HWND)SendMessage(UDM_GETBUDDY)); }
};
