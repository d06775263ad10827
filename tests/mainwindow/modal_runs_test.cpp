// The main view's modal runs: what a lock or a close that comes due under
// open dialogs ends first, and when it goes on.
#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/locking/ModalRuns.h"

namespace {

using Due = CModalRuns::Due;
using Kind = CModalRuns::Kind;
using Step = CModalRuns::Step;
using Window = CModalRuns::Window;

TEST(ModalRuns, NothingIsDoneWhileNothingIsDue)
{
    CModalRuns runs;
    runs.Begin(Kind::Other);
    for (Window window : {Window::None, Window::RecordEditor, Window::Other})
        EXPECT_EQ(Step::Nothing, runs.Next(window));
}

// An expired countdown never starts again beneath an open dialog: every
// window is ended, innermost first, and the lock follows the last run's
// return. Rows: the innermost window seen at each step, the runs still on
// their way back, and the step expected.
TEST(ModalRuns, ADueLockEndsEveryOpenDialogThenLocks)
{
    const struct Seen {
        Window innermost;
        int runsOpen;
        Step expected;
    } nothingOpen[] = {{Window::None, 0, Step::Lock}},
      messageBox[] = {{Window::Other, 0, Step::Cancel}, {Window::None, 0, Step::Lock}},
      sheet[] = {{Window::Other, 1, Step::Cancel}, {Window::None, 1, Step::Wait}, {Window::None, 0, Step::Lock}},
      editor[] = {{Window::RecordEditor, 1, Step::PressOk}, {Window::None, 0, Step::Lock}},
      // The record editor holding the icon chooser or the generator.
        editorWithChild[] = {{Window::Other, 1, Step::Cancel},
                             {Window::RecordEditor, 1, Step::PressOk},
                             {Window::None, 1, Step::Wait},
                             {Window::None, 0, Step::Lock}},
      // Its OK refused with a message of its own: the message, then the
        // editor are cancelled.
        editorRefusing[] = {{Window::RecordEditor, 1, Step::PressOk},
                            {Window::Other, 1, Step::Cancel},
                            {Window::RecordEditor, 1, Step::Cancel},
                            {Window::None, 0, Step::Lock}},
      // Options over which its font dialog is open.
        sheetWithFont[] = {
            {Window::Other, 1, Step::Cancel}, {Window::Other, 1, Step::Cancel}, {Window::None, 0, Step::Lock}};
    const std::vector<std::vector<Seen>> cases = {{std::begin(nothingOpen), std::end(nothingOpen)},
                                                  {std::begin(messageBox), std::end(messageBox)},
                                                  {std::begin(sheet), std::end(sheet)},
                                                  {std::begin(editor), std::end(editor)},
                                                  {std::begin(editorWithChild), std::end(editorWithChild)},
                                                  {std::begin(editorRefusing), std::end(editorRefusing)},
                                                  {std::begin(sheetWithFont), std::end(sheetWithFont)}};
    for (size_t c = 0; c < cases.size(); ++c) {
        CModalRuns runs;
        runs.Ask(Due::Lock);
        for (size_t i = 0; i < cases[c].size(); ++i) {
            const Seen& seen = cases[c][i];
            while (runs.Depth() > seen.runsOpen) runs.End();
            while (runs.Depth() < seen.runsOpen) runs.Begin(Kind::Other);
            EXPECT_EQ(seen.expected, runs.Next(seen.innermost)) << "case " << c << " step " << i;
        }
        EXPECT_EQ(Due::Nothing, runs.GetDue()) << "case " << c;
        EXPECT_EQ(Step::Nothing, runs.Next(Window::None)) << "the lock is given once, case " << c;
    }
}

TEST(ModalRuns, ACloseOutranksALockAndEndsTheDialogsTheSameWay)
{
    CModalRuns runs;
    runs.Begin(Kind::RecordEditor);
    runs.Ask(Due::Lock);
    runs.Ask(Due::Close);
    EXPECT_EQ(Due::Close, runs.GetDue());
    runs.Ask(Due::Lock);
    EXPECT_EQ(Due::Close, runs.GetDue());
    EXPECT_EQ(Step::PressOk, runs.Next(Window::RecordEditor));
    EXPECT_EQ(Step::Wait, runs.Next(Window::None));
    runs.End();
    EXPECT_EQ(Step::Close, runs.Next(Window::None));
    EXPECT_EQ(Due::Nothing, runs.GetDue());
}

TEST(ModalRuns, TheEditorIsAskedForItsOkOncePerDue)
{
    CModalRuns runs;
    runs.Ask(Due::Lock);
    EXPECT_EQ(Step::PressOk, runs.Next(Window::RecordEditor));
    EXPECT_EQ(Step::Lock, runs.Next(Window::None));
    // The next lock asks the next editor for its OK again.
    runs.Ask(Due::Lock);
    EXPECT_EQ(Step::PressOk, runs.Next(Window::RecordEditor));
}

TEST(ModalRuns, RunsAreCountedByKindAndNesting)
{
    CModalRuns runs;
    EXPECT_EQ(0, runs.Depth());
    runs.Begin(Kind::Other);
    runs.Begin(Kind::RecordEditor);
    EXPECT_EQ(2, runs.Depth());
    EXPECT_TRUE(runs.IsRunning(Kind::RecordEditor));
    runs.End();
    EXPECT_FALSE(runs.IsRunning(Kind::RecordEditor));
    EXPECT_TRUE(runs.IsRunning(Kind::Other));
    runs.End();
    runs.End();  // one end too many changes nothing
    EXPECT_EQ(0, runs.Depth());
}

TEST(ModalRuns, ARunThatOutlivesTheViewSeesItGone)
{
    std::shared_ptr<const bool> alive;
    {
        CModalRuns runs;
        alive = runs.Liveness();
        EXPECT_TRUE(*alive);
    }
    EXPECT_FALSE(*alive);
}

}  // namespace
