/*
 * Draws the search box from four face bitmaps, chosen by whether the box holds text and by the
 * alternate flag, scaled for the display along with the text, clear and history rectangles. Text
 * changes arrive as EN_CHANGE in OnChildNotify and go to OnTextChanged, which filters the
 * drop-down and tells the main view. Keys, clicks on the button rectangles and focus changes are
 * handled in WindowProc and reported to the view as well. Completion stays off until
 * InitAutoComplete has created the drop-down and moved the box type away from -1.
 */
#include "toolkit/editors/EditWithButton.h"

#include "core/crypto/SecureZero.h"
#include "toolkit/SecretDataExchange.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/dpi/DisplayDpi.h"
#include "toolkit/images/DpiImages.h"
#include "toolkit/toolbar/MainViewLink.h"

IMPLEMENT_DYNAMIC(CEditWithButton, CEdit)

namespace {

bool IsStepKey(UINT key)
{
    return key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN;
}

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A rectangle of the faces as drawn for 100 %, on the faces as shown.
RECT FaceRect(int left, int top, int right, int bottom)
{
    return RECT{ForDisplay(left), ForDisplay(top), ForDisplay(right), ForDisplay(bottom)};
}

}  // namespace

CEditWithButton::~CEditWithButton()
{
    // The brushes are freed before the bitmaps they were made from.
    DeleteFaceBrushes();
    for (CBitmap& face : m_faces) face.DeleteObject();
    // A window still alive is destroyed here, so it does not outlive the object that handles its
    // messages.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CEditWithButton::SetBitmaps(UINT nEmpty, UINT nText, UINT nEmptyAlt, UINT nTextAlt)
{
    const UINT ids[4] = {nEmpty, nText, nEmptyAlt, nTextAlt};
    // The old brushes go before their bitmaps are replaced. Index i matches CurrentFace's index:
    // empty, text, empty alternate, text alternate.
    DeleteFaceBrushes();
    for (int i = 0; i < 4; ++i) {
        m_faces[i].DeleteObject();
        m_faceSizes[i] = SIZE{0, 0};
        // A bitmap that cannot be loaded leaves an empty face.
        if (!m_faces[i].Attach(LoadBitmapForDisplay(ids[i]))) continue;
        BITMAP info{};
        // If a face's size cannot be read it stays 0, and FitToBitmap then leaves the window's
        // size alone.
        if (::GetObjectA((HBITMAP)m_faces[i], sizeof(info), &info)) m_faceSizes[i] = SIZE{info.bmWidth, info.bmHeight};
        m_faceBrushes[i] = ::CreatePatternBrush((HBITMAP)m_faces[i]);
    }
    return TRUE;
}

void CEditWithButton::DeleteFaceBrushes()
{
    for (HBRUSH& brush : m_faceBrushes) {
        if (brush) ::DeleteObject(brush);
        brush = nullptr;
    }
}

BOOL CEditWithButton::SetTextRect(int left, int top, int right, int bottom)
{
    // The rectangle is scaled like the faces. If there is no window yet, FitToBitmap does nothing
    // now, and PreSubclassWindow applies the rectangle later.
    m_rcText = FaceRect(left, top, right, bottom);
    FitToBitmap();
    return TRUE;
}

void CEditWithButton::SetClearButtonRect(int left, int top, int right, int bottom)
{
    m_rcClear = FaceRect(left, top, right, bottom);
}

void CEditWithButton::SetHistoryButtonRect(int left, int top, int right, int bottom)
{
    m_rcHistory = FaceRect(left, top, right, bottom);
}

HBITMAP CEditWithButton::CurrentFace(SIZE& size) const
{
    // Example: text shown in the alternate look gives 1 + 2 = 3.
    int index = HasText() ? 1 : 0;
    if (m_bAlternate) index += 2;
    size = m_faceSizes[index];
    return (HBITMAP)m_faces[index].m_hObject;
}

HBRUSH CEditWithButton::CurrentFaceBrush() const
{
    int index = HasText() ? 1 : 0;
    if (m_bAlternate) index += 2;
    return m_faceBrushes[index];
}

void CEditWithButton::FitToBitmap()
{
    // Without a window or a text rectangle, the box keeps its own size and its own formatting
    // rectangle.
    if (!m_hWnd || IsEmptyRect(m_rcText)) return;
    SIZE size{};
    CurrentFace(size);
    if (size.cx > 0 && size.cy > 0) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    // The formatting rectangle is set after the resize, and the WM_SIZE handling sets it again on
    // each later size change.
    SendMessage(EM_SETRECT, 0, (LPARAM)&m_rcText);
}

void CEditWithButton::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    FitToBitmap();
}

void CEditWithButton::InitAutoComplete()
{
    // If the drop-down cannot be made, the box type stays -1 and every completion path returns
    // early.
    if (!m_dropDown.CreateFor(this)) return;
    char name[33] = {};
    ::GetClassNameA(m_hWnd, name, 32);
    // Only a box of the Edit class gets type 1 and is attached; any other class keeps -1.
    if (lstrcmpiA(name, "Edit") == 0) m_nBoxType = 1;
    if (m_nBoxType != -1) m_dropDown.Attach(this);
}

void CEditWithButton::SetWordSeparators(const CString& separators, char prefix)
{
    if (m_nBoxType == -1) InitAutoComplete();
    m_separators = separators;
    m_cPrefix = prefix;
    m_dropDown.SetPrefixChar(prefix);
    // The mode switches to word-at-caret even when the box type stayed -1; OnTextChanged still
    // returns early in that case.
    m_nMode = kCompleteWordAtCaret;
}

void CEditWithButton::SetAutoCompleteList(const CStringArray& words)
{
    if (m_nBoxType == -1) return;
    m_dropDown.SetWords(words);
}

void CEditWithButton::ForgetText()
{
    // The text is overwritten inside the box first, then the kept copy is wiped.
    if (m_hWnd) WipeSecretWindowText(m_hWnd);
    SecureWipe(m_lastText);
    m_dropDown.Hide();
}

void CEditWithButton::NotifyView(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* view = FindMainView()) view->SendMessage(message, wParam, lParam);
}

void CEditWithButton::OnTextChanged()
{
    // The repaint comes first, because the face differs between an empty box and one holding text.
    Invalidate();
    if (m_nBoxType == -1) return;
    GetWindowText(m_lastText);
    // m_bBusy is set while TakeWord writes the text, so the box's own change does not filter the
    // drop-down again.
    if (!m_bBusy) {
        if (m_nMode & kCompleteWordAtCaret) {
            POINT caret{};
            ::GetCaretPos(&caret);
            // The caret's pixel position is turned into a character index (low word), and the word
            // search starts from there.
            const int index = LOWORD(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(caret.x, caret.y)));
            int start = 0, end = 0;
            FindWordAtCaret(m_lastText, index, m_separators, m_cPrefix, start, end);
            m_dropDown.FilterAndShow(0, m_lastText.Mid(start, end - start));
        } else {
            m_dropDown.FilterAndShow(0, m_lastText);
        }
    }
    // Once completion is set up, the view hears of every change, even one made while busy.
    NotifyView(WM_SEARCHBOX_UPDATE, ZV_SEARCHBOX_CHANGED, (LPARAM)GetDlgCtrlID());
}

void CEditWithButton::TakeWord(UINT nKey, BOOL bFromClick)
{
    m_bBusy = 1;
    CString text;
    GetWindowText(text);
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    int start = 0, end = 0;
    // The end of the selection is taken as the caret. After an earlier TakeWord the chosen word is
    // selected, so its end marks the word to replace.
    FindWordAtCaret(text, selEnd, m_separators, m_cPrefix, start, end);
    const CString word = bFromClick ? m_dropDown.GetSelectedWord() : m_dropDown.StepSelection(nKey);
    if (bFromClick) m_dropDown.ScrollToShow(m_dropDown.GetWords().GetSelection(), FALSE);
    // Example: with text "ab cd", start 3, end 5 and the word "xyz", the text becomes "ab xyz" and
    // 3..6 is selected.
    const CString replaced = text.Left(start) + word + text.Mid(end);
    SetWindowText(replaced);
    SetSel(start, start + word.GetLength());
    SetModify(TRUE);
    SendMessage(EM_SCROLLCARET);
    m_bBusy = 0;
}

BOOL CEditWithButton::HandleKey(UINT nKey)
{
    // Enter and Escape both commit to the view and close the drop-down. Returning TRUE makes the
    // WM_KEYDOWN handling return 0.
    if (nKey == VK_RETURN || nKey == VK_ESCAPE) {
        NotifyView(WM_SEARCHBOX_UPDATE, ZV_SEARCHBOX_COMMIT, (LPARAM)GetDlgCtrlID());
        m_dropDown.Hide();
        return TRUE;
    }
    // The step keys pick a word only while the drop-down shows in word-at-caret mode; otherwise
    // they move the caret as usual.
    if (IsStepKey(nKey) && m_dropDown.m_hWnd && m_dropDown.IsWindowVisible() && (m_nMode & kCompleteWordAtCaret)) {
        TakeWord(nKey, FALSE);
        return TRUE;
    }
    return FALSE;
}

BOOL CEditWithButton::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are taken here, before normal dispatch, but only while the drop-down is
    // visible.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) && m_dropDown.m_hWnd &&
        m_dropDown.IsWindowVisible()) {
        HandleKey((UINT)pMsg->wParam);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

BOOL CEditWithButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // An edit control may fill its ground in its own painting, not only when
    // erased: it gets the face as its brush, the text drawn over it.
    if ((message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) && CurrentFaceBrush()) {
        ::SetBkMode((HDC)wParam, TRANSPARENT);
        // The brush stays owned by the box; the edit only paints with it.
        if (pResult) *pResult = (LRESULT)CurrentFaceBrush();
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        OnTextChanged();
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CEditWithButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        SIZE size{};
        HBITMAP face = CurrentFace(size);
        // With no face loaded nothing is drawn, yet TRUE still reports the ground as erased.
        if (face) {
            HDC mem = ::CreateCompatibleDC((HDC)wParam);
            HGDIOBJ old = ::SelectObject(mem, face);
            ::BitBlt((HDC)wParam, 0, 0, size.cx, size.cy, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
        }
        return TRUE;
    }
    case WM_SIZE:
    case WM_SETFONT: {
        // The edit handles the size or font change first. On a font change the box is also
        // refitted to its face.
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (message == WM_SETFONT)
            FitToBitmap();
        else if (!IsEmptyRect(m_rcText))
            SendMessage(EM_SETRECT, 0, (LPARAM)&m_rcText);
        return result;
    }
    case WM_SETCURSOR: {
        POINT pt{};
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        // The hand cursor shows over the history button always, and over the clear button only
        // when there is text. An empty box's clear area shows the arrow rather than the edit's own
        // cursor.
        if (::PtInRect(&m_rcHistory, pt) || (::PtInRect(&m_rcClear, pt) && HasText())) {
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        if (::PtInRect(&m_rcClear, pt)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        break;
    }
    case WM_LBUTTONUP: {
        // The signed casts keep coordinates left of or above the client area negative.
        const POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
        // Clear acts on an empty box only with m_bClearWhenEmpty. The click still reaches the edit
        // through the break.
        if (::PtInRect(&m_rcClear, pt) && (HasText() || m_bClearWhenEmpty)) {
            NotifyView(m_nClearMessage, 0, 0);
            m_dropDown.Hide();
        } else if (::PtInRect(&m_rcHistory, pt)) {
            NotifyView(m_nHistoryMessage, 0, 0);
            m_dropDown.Hide();
        }
        break;
    }
    case WM_SETFOCUS: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (HWND parent = ::GetParent(m_hWnd)) {
            // The cue is hidden while the box has focus, and shown again when focus leaves an
            // empty box.
            if (HWND cue = ::GetDlgItem(parent, IDC_TOOLBAR_SEARCH_CUE)) ::ShowWindow(cue, SW_HIDE);
        }
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        m_dropDown.Hide();
        if (!HasText()) {
            if (HWND parent = ::GetParent(m_hWnd)) {
                if (HWND cue = ::GetDlgItem(parent, IDC_TOOLBAR_SEARCH_CUE)) ::ShowWindow(cue, SW_SHOW);
            }
        }
        NotifyView(WM_SEARCHBOX_LEAVE, 0, 0);
        return result;
    }
    case WM_KEYDOWN:
        if (HandleKey((UINT)wParam)) return 0;
        break;
    case WM_CHAR:
        // The box is one line of text: the characters of Enter and Escape,
        // already handled as keys, are not typed into it.
        if (wParam == '\r' || wParam == '\n' || wParam == 27) return 0;
        break;
    case WM_SEARCHBOX_UPDATE:
        // The drop-down reports a click with its own list id. The clicked word replaces the word
        // at the caret, then the view gets the same commit as for Enter.
        if (wParam == ZV_SEARCHBOX_COMMIT && lParam == ZV_IDC_AUTOCOMPLETE_LIST) {
            TakeWord(VK_DOWN, TRUE);
            NotifyView(WM_SEARCHBOX_UPDATE, ZV_SEARCHBOX_COMMIT, (LPARAM)GetDlgCtrlID());
            return 0;
        }
        break;
    default: break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
