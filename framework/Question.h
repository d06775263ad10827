#pragma once
// The one way the program asks a person a question. The answer comes back
// typed, and only an explicit click on Yes gives the answer that acts
// (deletes, replaces, erases, overwrites, imports, installs, mails, goes on):
// No, Esc and the close button of the box, which under Wine ends even a
// Yes/No box with IDCANCEL, all give the safe answer, and so does Enter, for
// No is the default button of every Yes/No question. The box shows through
// the modal seam, where a test answers it by any of its buttons, by Enter,
// by Esc or by its close button. Nothing else in the program reads the
// button ids a message box returns.
#include <windows.h>

#include "framework/CString.h"

// The answer to a Yes/No question. No is also Esc and the close button.
enum class Answer { No, Yes };

// The answer to a Yes/No/Cancel question: Cancel is also Esc and the close
// button, so that it, not No, is the answer of a box dismissed.
enum class AnswerOrCancel { Cancel, No, Yes };

class CQuestion {
public:
    explicit CQuestion(LPCSTR text);
    // A text of the string table.
    explicit CQuestion(UINT textId);

    // The icon of the box (MB_ICONQUESTION unless told).
    CQuestion& Icon(UINT icon);
    // A caption of its own (else the application's name) and an owner of
    // its own (else the window the person works in).
    CQuestion& Caption(LPCSTR caption);
    CQuestion& Owner(HWND owner);

    // A box with Yes and No, No the default button.
    [[nodiscard]] Answer Ask() const;
    // A box with Yes, No and Cancel, Yes the default button: the one
    // question of this kind, "Save changes?", keeps what was done on Enter.
    [[nodiscard]] AnswerOrCancel AskWithCancel() const;

private:
    int Show(UINT buttons, UINT defaultButton) const;

    CString m_text;
    CString m_caption;
    HWND m_owner = nullptr;
    UINT m_icon = MB_ICONQUESTION;
};
