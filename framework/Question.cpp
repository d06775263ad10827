#include "framework/Question.h"

#include "framework/ModalSeam.h"
#include "framework/WinApp.h"

CQuestion::CQuestion(LPCSTR text) : m_text(text) {}

CQuestion::CQuestion(UINT textId) { m_text.LoadString(textId); }

CQuestion& CQuestion::Icon(UINT icon)
{
    m_icon = icon;
    return *this;
}

CQuestion& CQuestion::Caption(LPCSTR caption)
{
    m_caption = caption;
    return *this;
}

CQuestion& CQuestion::Owner(HWND owner)
{
    m_owner = owner;
    return *this;
}

int CQuestion::Show(UINT buttons, UINT defaultButton) const
{
    const HWND owner = m_owner ? m_owner : AfxGetMessageBoxOwner();
    const CString caption = m_caption.IsEmpty() ? CString(AfxGetAppName()) : m_caption;
    return AfxGetModalSeam().MessageBox(owner, m_text, caption, buttons | m_icon | defaultButton);
}

// Only the button that acts is read: whatever else ends the box (No, Enter
// on its default No, Esc, the close button, a box the system could not
// show) is the safe answer.
Answer CQuestion::Ask() const { return Show(MB_YESNO, MB_DEFBUTTON2) == IDYES ? Answer::Yes : Answer::No; }

AnswerOrCancel CQuestion::AskWithCancel() const
{
    switch (Show(MB_YESNOCANCEL, MB_DEFBUTTON1)) {
    case IDYES: return AnswerOrCancel::Yes;
    case IDNO: return AnswerOrCancel::No;
    default: return AnswerOrCancel::Cancel;
    }
}
