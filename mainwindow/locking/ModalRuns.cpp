#include "mainwindow/locking/ModalRuns.h"

#include <algorithm>

CModalRuns::CModalRuns() : m_alive(std::make_shared<bool>(true)) {}

CModalRuns::~CModalRuns() { *m_alive = false; }

void CModalRuns::Begin(Kind kind) { m_runs.push_back(kind); }

void CModalRuns::End()
{
    if (!m_runs.empty()) m_runs.pop_back();
}

bool CModalRuns::IsRunning(Kind kind) const { return std::find(m_runs.begin(), m_runs.end(), kind) != m_runs.end(); }

void CModalRuns::Ask(Due due)
{
    if (due == Due::Close || m_due == Due::Nothing) m_due = due;
}

void CModalRuns::ClearDue()
{
    m_due = Due::Nothing;
    m_editorAskedOk = false;
}

CModalRuns::Step CModalRuns::Next(Window innermost)
{
    if (m_due == Due::Nothing) return Step::Nothing;
    switch (innermost) {
    case Window::RecordEditor:
        if (!m_editorAskedOk) {
            m_editorAskedOk = true;
            return Step::PressOk;
        }
        return Step::Cancel;
    case Window::Other: return Step::Cancel;
    case Window::None: break;
    }
    // No window is open, but a run has not yet returned to its caller (its
    // window has gone, the code after it still runs): that run's end goes on.
    if (!m_runs.empty()) return Step::Wait;
    const Due due = m_due;
    ClearDue();
    return due == Due::Close ? Step::Close : Step::Lock;
}
