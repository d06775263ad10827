#pragma once
// CModalRuns: the one owner of the main view's modal runs. Every dialog,
// sheet, prompt and message the view runs modally is counted here for as
// long as its run lasts, so the view knows whether one is open, and what is
// due once they have all ended: a lock (the auto-lock countdown expired under
// them) or the close of the main window (a WM_CLOSE came under them). A due
// lock or close never waits for a person: the open modals are ended, the
// innermost first, by the road a person would take (Cancel; the record
// editor by OK, so its edits are kept), and the lock or close follows once
// the last run has returned to its caller. Plain state: the view finds the
// windows and presses their buttons.
//
// The view's code after a run touches the view; the runs' liveness tells a
// run that ends after the view has gone to leave it alone.

#include <memory>
#include <vector>

class CModalRuns {
public:
    enum class Kind {
        RecordEditor,  // the record editor: ended by its OK
        Other
    };
    // What waits for the open modals to end. A close outranks a lock: the
    // exit saves the database as the lock would.
    enum class Due { Nothing, Lock, Close };
    // The innermost modal window open at this moment.
    enum class Window { None, RecordEditor, Other };
    // What the view does next.
    enum class Step {
        Nothing,  // nothing is due
        PressOk,  // the innermost window is the record editor: OK
        Cancel,   // cancel the innermost window
        Wait,     // a run is still on its way back to its caller; its end goes on
        Lock,     // every modal has ended: lock now
        Close     // every modal has ended: close the main window now
    };

    CModalRuns();
    ~CModalRuns();
    CModalRuns(const CModalRuns&) = delete;
    CModalRuns& operator=(const CModalRuns&) = delete;

    // A run of the view starts and ends (nested runs end first).
    void Begin(Kind kind);
    void End();
    int Depth() const { return static_cast<int>(m_runs.size()); }
    bool IsRunning(Kind kind) const;

    // Asks for a lock or a close once the open modals have ended.
    void Ask(Due due);
    Due GetDue() const { return m_due; }
    // Forgets what was due (the lock or close has been done, or is void).
    void ClearDue();

    // The next step towards what is due, given the innermost modal window
    // open now. The record editor is asked for its OK once per due lock or
    // close; an editor that refused (its own message came up) is cancelled.
    // Lock and Close are given once: the due is cleared with them.
    Step Next(Window innermost);

    // True while this object lives: a run that returns after the view (and
    // with it this object) has gone holds a copy and leaves the view alone.
    std::shared_ptr<const bool> Liveness() const { return m_alive; }

private:
    std::vector<Kind> m_runs;
    Due m_due = Due::Nothing;
    bool m_editorAskedOk = false;
    std::shared_ptr<bool> m_alive;
};
