/*
 * Exercises the helpers that start an installer and wait for it, and the prompts through which
 * CAppPrefMgr offers to install Bonjour and the web-update software. Each installer is a copy of a
 * peer executable, made under a chosen name in a scratch folder; Ran looks for the ".ran" file
 * beside the copy to tell whether it ran. ScriptedModal takes answers for message boxes and file
 * dialogs before the call under test and records what was shown, so answers must be queued in the
 * order the prompts appear.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/prefs/AppPrefMgr.h"
#include "core/winui/InstallerPrompts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"

namespace fs = std::filesystem;

namespace {

// Exact question texts the prompts must show, compared with the texts the scripted modal records.
const char kBonjourQuestion[] = "Bonjour service is not installed to the system, would like to install it now?";
const char kWebUpdateQuestion[] =
    "Webupdate software not installed to update the application, Would you like to install it now?";

CString Str(const fs::path& p) { return CString(p.string().c_str()); }

fs::path PeerPath() { return zvtest::SiblingExe("installer_peer.exe"); }

// A copy of the stand-in installer under the given name.
fs::path Installer(const zvtest::ScratchDir& dir, const std::string& name)
{
    fs::path target = dir.Path() / name;
    // Overwrites so a name can be reused; the copy, under its own name, is what runs and what Ran
    // checks.
    fs::copy_file(PeerPath(), target, fs::copy_options::overwrite_existing);
    return target;
}

bool Ran(const fs::path& installer) { return fs::exists(installer.string() + ".ran"); }

// A timer procedure gets no user pointer, so ticks are counted in a global that the test resets
// first.
int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

class Installers : public testing::Test {
protected:
    zvtest::ScratchDir m_dir{"installers"};
    zvtest::ScriptedModal m_modal;
};

TEST_F(Installers, RunsByExtensionInAnyCaseAndWaitsForTheEnd)
{
    struct Case {
        const char* name;
        bool runs;
    } cases[] = {
        {"setup.exe", true},  {"SETUP2.EXE", true},  // capitals run too
        {"setup3.Exe", true}, {"setup.exe.txt", false}, {"noextension", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path installer = Installer(m_dir, c.name);
        // Only names ending in .exe, in any mix of case, are run; ".exe.txt" and a name with no
        // extension are refused and start nothing.
        EXPECT_EQ(RunInstallerAndWait(Str(installer)), c.runs);
        // When the call returns the installer has ended.
        EXPECT_EQ(Ran(installer), c.runs);
    }
    // An empty path and a missing file both return false.
    EXPECT_FALSE(RunInstallerAndWait(""));
    EXPECT_FALSE(RunInstallerAndWait(Str(m_dir.Path() / "missing.exe")));
}

TEST_F(Installers, ShellOpenWaitsAndRefusesOverlongPaths)
{
    fs::path installer = Installer(m_dir, "viaShell.exe");
    EXPECT_TRUE(ShellOpenAndWait(Str(installer)));
    EXPECT_TRUE(Ran(installer));
    // A name longer than MAX_PATH is refused.
    EXPECT_FALSE(ShellOpenAndWait(CString('a', MAX_PATH + 5) + ".msi"));
    EXPECT_FALSE(ShellOpenAndWait(""));
}

TEST_F(Installers, WaitingKeepsHandlingMessages)
{
    fs::path installer = Installer(m_dir, "slow.exe");
    g_ticks = 0;
    // A thread timer with no window calls its procedure only when the thread's message loop
    // dispatches WM_TIMER, so any tick shows the wait dispatched messages.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, &CountTick);
    ASSERT_NE(timer, 0u);
    EXPECT_TRUE(RunProcessAndWait(Str(installer)));
    KillTimer(nullptr, timer);
    EXPECT_TRUE(Ran(installer));
    EXPECT_GT(g_ticks, 0) << "the thread's messages were handled while the installer ran";
}

// No, Enter, Esc and the close button start nothing.
TEST_F(Installers, AnsweringNoStartsNothing)
{
    CAppPrefMgr env(Str(m_dir.Path()));
    fs::path installer = Installer(m_dir, "never.exe");
    for (auto how : zvtest::ScriptedModal::kRefusals) {
        zvtest::ScriptedModal modal;
        // One refusal queued for each of the two prompts in this round.
        modal.RefuseMessageBox(how);
        modal.RefuseMessageBox(how);
        EXPECT_EQ(env.OfferBonjourInstall(nullptr, Str(installer)), 0);
        EXPECT_EQ(env.OfferWebUpdateInstall(nullptr, Str(installer)), 0);
        EXPECT_FALSE(Ran(installer)) << zvtest::ScriptedModal::NameOf(how);
        ASSERT_EQ(modal.MessageBoxes().size(), 2u);
        EXPECT_EQ(modal.MessageBoxes()[0].text, kBonjourQuestion);
        // MB_DEFBUTTON2 makes No the default button, so Enter declines like the other refusals.
        EXPECT_EQ(modal.MessageBoxes()[0].type, UINT(MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2));
        EXPECT_EQ(modal.MessageBoxes()[1].text, kWebUpdateQuestion);
        // A refusal never leads on to a file dialog.
        EXPECT_TRUE(modal.FileDialogTitles().empty());
    }
}

TEST_F(Installers, YesRunsTheGivenInstaller)
{
    CAppPrefMgr env(Str(m_dir.Path()));
    fs::path installer = Installer(m_dir, "wuwinstaller.exe");
    m_modal.AnswerMessageBox(IDYES);
    EXPECT_EQ(env.OfferWebUpdateInstall(nullptr, Str(installer)), 1);
    EXPECT_TRUE(Ran(installer));
    // A file that is no installer is not run.
    fs::path text = m_dir.WriteFile("readme.txt", "text");
    m_modal.AnswerMessageBox(IDYES);
    // Yes on a text file returns 0, since it is not an installer.
    EXPECT_EQ(env.OfferBonjourInstall(nullptr, Str(text)), 0);
}

TEST_F(Installers, ChoosingTheFileUsesAnOpenDialog)
{
    CAppPrefMgr env(Str(m_dir.Path()));
    fs::path installer = Installer(m_dir, "chosen.exe");
    m_modal.AnswerMessageBox(IDYES);
    m_modal.AnswerFileName(Str(installer));
    // With an empty path, Yes is followed by an Open dialog that asks for the file.
    EXPECT_EQ(env.OfferWebUpdateInstall(nullptr, ""), 1);
    EXPECT_TRUE(Ran(installer));
    ASSERT_EQ(m_modal.FileDialogTitles().size(), 1u);
    EXPECT_EQ(m_modal.FileDialogTitles()[0], "Please select the webupdate installer file to install the applcation");
    // FileDialogsOpen records that the dialog was an Open dialog.
    EXPECT_TRUE(m_modal.FileDialogsOpen()[0]);

    // Cancelling the dialog after Yes: nothing runs, 0.
    m_modal.AnswerMessageBox(IDYES);
    m_modal.AnswerFileName(nullptr);
    EXPECT_EQ(env.OfferBonjourInstall(nullptr, ""), 0);
    ASSERT_EQ(m_modal.FileDialogTitles().size(), 2u);
    EXPECT_EQ(m_modal.FileDialogTitles()[1], "Select the Bonjour installer file");
    EXPECT_TRUE(m_modal.FileDialogsOpen()[1]);
}

TEST_F(Installers, RemovableDiskTakesItsOwnInstallersWithoutADialog)
{
    // Built with a second argument of 1, the environment looks in its own Installers folder
    // instead of asking for a file.
    CAppPrefMgr disk(Str(m_dir.Path()), 1);
    EXPECT_EQ(disk.LocateBonjourInstaller(nullptr), "") << "no Installers folder yet";
    fs::create_directories(m_dir.Path() / "Installers");
    m_dir.WriteFile("Installers/Bonjour.msi", "msi");
    Installer(m_dir, "Installers/wuwinstaller.exe");
    EXPECT_EQ(disk.LocateBonjourInstaller(nullptr), Str(m_dir.Path() / "Installers" / "Bonjour.msi"));
    m_modal.AnswerMessageBox(IDYES);
    EXPECT_EQ(disk.OfferWebUpdateInstall(nullptr, ""), 1);
    EXPECT_TRUE(Ran(m_dir.Path() / "Installers" / "wuwinstaller.exe"));
    EXPECT_TRUE(m_modal.FileDialogTitles().empty());
    // The single queued Yes was used, and no file dialog answer was needed.
    EXPECT_TRUE(m_modal.Unanswered().empty());
}

}  // namespace
