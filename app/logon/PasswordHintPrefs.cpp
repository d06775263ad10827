// The stored side of the password hint: the user's section of the program's
// preferences.
#include "app/logon/PasswordHint.h"

#include <windows.h>

#include <memory>

#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "framework/Wnd.h"

namespace {

// A fresh shared pointer is fetched on each call, so every method below works on whatever
// preferences object the manager holds at that moment.
std::shared_ptr<CAppPrefs> Prefs() { return CAppPrefMgr::GetInstance()->GetPrefs(); }

// An empty buffer is passed as a null pointer with length 0, the same pair ClearHint hands the
// setters to remove a stored buffer.
void StoreBuffer(void (CAppPrefs::*setter)(CUserItem*, const BYTE*, int), CUserItem* user,
                 const std::vector<BYTE>& buffer)
{
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    ((*prefs).*setter)(user, buffer.empty() ? nullptr : buffer.data(), (int)buffer.size());
}

}  // namespace

// There are two stored forms. With a question (index 1 or more and an answer), the answer encrypts
// the question's text as the check buffer and also keys the hint. Without one, the answer must be
// empty and the hint non-empty; the question buffer is cleared and the hint is keyed with
// kFallbackKey. For example, index 0, an empty answer and hint "x" stores number 0, no check and
// "x" under the fallback key.
bool CPasswordHint::SetHint(int questionIndex, const CSecretString& answer, const CString& hint)
{
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    CSecretString key;
    if (questionIndex >= 1 && !answer.IsEmpty()) {
        prefs->SetHintQuestionNumber(m_pUser, questionIndex);
        CString question = GetHintQuestionText(questionIndex);
        if (question.IsEmpty()) return false;
        StoreBuffer(&CAppPrefs::SetHintQuestionBuffer, m_pUser, EncryptText(answer, question));
        key = answer;
    } else {
        if (!answer.IsEmpty() || hint.IsEmpty()) return false;
        prefs->SetHintQuestionNumber(m_pUser, questionIndex);
        prefs->SetHintQuestionBuffer(m_pUser, nullptr, 0);
        key = kFallbackKey;
    }
    StoreBuffer(&CAppPrefs::SetHintBuffer, m_pUser, EncryptText(key, hint));
    return true;
}

void CPasswordHint::ClearHint()
{
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    prefs->SetHintQuestionNumber(m_pUser, 0);
    prefs->SetHintBuffer(m_pUser, nullptr, 0);
    prefs->SetHintQuestionBuffer(m_pUser, nullptr, 0);
}

// A stored question number takes precedence over the hint buffer, so a question-backed hint is
// never reported as a plain one.
int CPasswordHint::GetHintState()
{
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    if (prefs->GetHintQuestionNumber(m_pUser) > 0) return kHintBehindQuestion;
    CAppPrefs::HeldBuffer hint(prefs->GetHintBuffer(m_pUser));
    return hint.length > 0 ? kHintWithoutQuestion : kHintNone;
}

CString CPasswordHint::GetQuestionText() { return GetHintQuestionText(Prefs()->GetHintQuestionNumber(m_pUser)); }

// The answer is right when it decrypts the check buffer back to the question's current text, the
// reverse of what SetHint stored.
bool CPasswordHint::CheckAnswer(const CSecretString& answer)
{
    if (answer.IsEmpty()) return false;
    std::shared_ptr<CAppPrefs> prefs = Prefs();
    int number = prefs->GetHintQuestionNumber(m_pUser);
    if (number < 1) return false;
    CString question = GetHintQuestionText(number);
    if (question.IsEmpty()) return false;
    CAppPrefs::HeldBuffer check(prefs->GetHintQuestionBuffer(m_pUser));
    if (check.length < 1) return false;
    return DecryptText(answer, check.buffer, check.length) == question;
}

// In kHintKeyAnswer mode the key must first pass CheckAnswer; in any other mode it decrypts the
// hint as given. A wrong key therefore yields whatever DecryptText returns.
CString CPasswordHint::GetHint(const CSecretString& key, int mode)
{
    if (key.IsEmpty()) return CString();
    if (mode == kHintKeyAnswer && !CheckAnswer(key)) return CString();
    CAppPrefs::HeldBuffer hint(Prefs()->GetHintBuffer(m_pUser));
    if (hint.length <= 0) return CString();
    return DecryptText(key, hint.buffer, hint.length);
}

// Items 0 through kHintQuestionCount are inserted at their own index, so a selection index is the
// question number that TakeHint stores. Selecting item 0 means no question.
void FillHintQuestionCombo(CWnd& combo)
{
    for (int i = 0; i <= kHintQuestionCount; ++i) {
        CString text = GetHintQuestionText(i);
        combo.SendMessage(CB_INSERTSTRING, (WPARAM)i, (LPARAM)text.GetString());
    }
    combo.SendMessage(CB_SETCURSEL, 0);
}
