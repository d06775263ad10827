/*
 * Keeps a document's bookkeeping: the views showing it, a title taken from the file's name, a path
 * and a modified flag. AddView and RemoveView also set each view's back-pointer. OnCloseDocument
 * destroys every frame showing the document, then clears its contents and, with auto-delete set,
 * deletes it.
 */
#include "framework/Document.h"

#include <algorithm>

#include "framework/DocTemplate.h"
#include "framework/FrameWnd.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "framework/View.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

CDocument::~CDocument()
{
    // Views may outlive the document, so their back-pointers are cleared, and the template drops
    // it from its list.
    for (CView* v : m_views) v->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    DeleteContents();
    SetPathName(lpszPathName);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames destroys the views, which leave the document.
    const BOOL autoDelete = m_bAutoDelete;
    // Held off while the frames go, so any deletion comes only after every view has left and the
    // contents are cleared.
    m_bAutoDelete = FALSE;
    // Each pass removes the front view one way or another; a view with neither a live frame nor a
    // window of its own is taken out directly, so the loop ends.
    while (!m_views.empty()) {
        CView* view = m_views.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        else if (view->m_hWnd)
            view->DestroyWindow();
        else
            RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    for (CView* v : m_views)
        if (CFrameWnd* frame = v->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL)
{
    m_strPathName = lpszPathName;
    // The title is the file's name.
    CString name(lpszPathName);
    // The later of the two separators wins, and with neither ReverseFind gives -1, so Mid(0) keeps
    // the whole name: "C:\docs/a.txt" gives "a.txt".
    int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    SetTitle(name.Mid(slash + 1));
}

BOOL CDocument::IsModified() { return m_bModified; }

void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

BOOL CDocument::SaveModified()
{
    if (!IsModified()) return TRUE;
    CString name = m_strTitle.IsEmpty() ? CString("Untitled") : m_strTitle;
    CString prompt("Save changes to ");
    prompt += name;
    prompt += "?";
    switch (CQuestion(prompt).Icon(MB_ICONEXCLAMATION).AskWithCancel()) {
    case AnswerOrCancel::Cancel: return FALSE;
    case AnswerOrCancel::Yes: return OnSaveDocument(m_strPathName);
    case AnswerOrCancel::No: break;
    }
    return TRUE;
}

void CDocument::AddView(CView* pView)
{
    if (std::find(m_views.begin(), m_views.end(), pView) != m_views.end()) return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
    pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A copy, so a view that adds or removes views in its OnUpdate cannot disturb the loop.
    const std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
}
