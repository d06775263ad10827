// A cut in the program itself (a child process on a scratch data root),
// ended by a kill at some moment of the cut or of its paste, as a crash or a
// power cut would, or by the program's own end: started again with the
// cut's text still on the clipboard, and pasted by the user where the
// records are missing (a message that they came back by themselves answered,
// and one that the kill left the event log damaged), the program's file holds
// every record once, each with its attachment file byte for byte, and
// nothing of the cut is left beside it.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"
#include "tests/support/WindowTexts.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 300;
// The commands as the Edit menu sends them.
constexpr UINT kSelectAll = 32802;
constexpr UINT kCut = 57635;
constexpr UINT kPaste = 57637;
constexpr int kRecordList = 5000;

std::string Title(int n) { return "Account " + std::to_string(n); }
std::string Bytes(int n) { return "the scan of account " + std::to_string(n) + std::string(n % 7 * 100, 'x'); }

BOOL CALLBACK FindList(HWND hWnd, LPARAM lParam)
{
    if (::GetDlgCtrlID(hWnd) != kRecordList) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

class ProgramCut : public zvtest::ProgramTest {
protected:
    ProgramCut() : ProgramTest("zvprogramcut") {}
    void TearDown() override
    {
        ProgramTest::TearDown();
        EmptyClipboard();
    }

    fs::path User() const { return m_root / "_Standalone_"; }
    fs::path Files() const { return User() / "Files"; }

    // The user's records, each with a stored attachment file of its own.
    void WriteDatabase()
    {
        fs::remove_all(User());
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CString(User().string().c_str())));
        fs::create_directories(Files());
        for (int n = 0; n < kRecords; ++n) {
            auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetField(0, Title(n).c_str());
            record->SetAttachmentName("scan.pdf");
            record->SetAttachmentKey("K3Y");
            db.GetRecords().Add(record);
            std::ofstream(Files() / record->GetAttachmentFileName().Std(), std::ios::binary) << Bytes(n);
        }
        ASSERT_EQ(0, db.Save());
    }
    static void EmptyClipboard()
    {
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    static bool ClipboardHoldsRecords() { return zvtest::ClipboardText("").compare(0, 17, "Zorvikan Zkv File") == 0; }
    static int Rows(HWND frame)
    {
        HWND list = nullptr;
        ::EnumChildWindows(frame, &FindList, reinterpret_cast<LPARAM>(&list));
        return list ? (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : -1;
    }
    static void Command(HWND frame, UINT id) { ::PostMessageA(frame, WM_COMMAND, id, 0); }

    // A message box of the program (its caption the program's name) that
    // shows: answered when it says one of the texts, else a failure. A kill
    // may cut the event log's last write short, which the next start tells
    // before its main window shows: the file is damaged and kept.
    static void AnswerBoxes(const zvtest::Program& program, const std::vector<std::string>& expected)
    {
        for (HWND box : zvtest::TopWindows(program.Pid(), "#32770")) {
            // A box shows itself once its buttons and text are settled.
            char caption[64] = {};
            ::GetWindowTextA(box, caption, sizeof(caption));
            if (!::IsWindowVisible(box) || std::strcmp(caption, "Zorvikan Desktop") != 0) continue;
            const std::string texts = zvtest::ChildTexts(box);
            bool known = texts.find("EventsLog.xml\" is damaged") != std::string::npos &&
                         texts.find("is kept as") != std::string::npos;
            for (const std::string& text : expected) known = known || texts.find(text) != std::string::npos;
            EXPECT_TRUE(known) << texts;
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    }

    // Another user, Bob, with records of his own, each with its attachment.
    fs::path Bob() const { return m_root / "bob"; }
    static std::string BobsBytes(int n) { return "bob's own scan " + std::to_string(n); }
    void WriteBobsDatabase()
    {
        ::WritePrivateProfileStringA("User-Standalone-bob-Bob", "DisplayName", "Bob", Ini().string().c_str());
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CString(Bob().string().c_str())));
        fs::create_directories(Bob() / "Files");
        for (int n = 0; n < 2; ++n) {
            auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetField(0, ("Bob's " + std::to_string(n)).c_str());
            record->SetAttachmentName("bob.pdf");
            record->SetAttachmentKey("B0B");
            db.GetRecords().Add(record);
            std::ofstream(Bob() / "Files" / record->GetAttachmentFileName().Std(), std::ios::binary) << BobsBytes(n);
        }
        ASSERT_EQ(0, db.Save());
    }
    void ExpectBobsOwnRecordsOnly()
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.Load(CString((Bob() / "ZorvikanDatabase.zdb").string().c_str()), nullptr));
        std::vector<std::string> titles, files;
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            const auto* record = static_cast<const CRecord*>(db.GetRecords().GetNext(pos));
            if (record->IsDeleted()) continue;
            const std::string title = record->GetField(0).Std();
            titles.push_back(title);
            EXPECT_EQ(zvtest::ReadFileBytes(Bob() / "Files" / record->GetAttachmentFileName().Std()),
                      BobsBytes(title.back() - '0'))
                << title;
        }
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, (std::vector<std::string>{"Bob's 0", "Bob's 1"}));
        for (const auto& entry : fs::directory_iterator(Bob() / "Files")) files.push_back(entry.path().string());
        EXPECT_EQ(files.size(), 2u);
    }
    void StartAs(const char* keyName)
    {
        ::WritePrivateProfileStringA("Preferences iPhone", "Current User", keyName, Ini().string().c_str());
    }
    // A message box of the program that says the text, answered; false when
    // none came.
    static bool Answer(const zvtest::Program& program, const std::string& text)
    {
        HWND box = program.WaitForMessageBox(text);
        if (!box) return false;
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             ::IsWindow(box) && (LONG)(end - ::GetTickCount()) > 0;)
            zvtest::PumpFor(20);
        return true;
    }

    // The program started, its records shown.
    HWND Start(zvtest::Program& program)
    {
        EXPECT_TRUE(program.Started());
        HWND frame = program.WaitForFrame(zvtest::kStartTimeout, [&] { AnswerBoxes(program, {}); });
        EXPECT_NE(frame, nullptr) << (program.Running() ? "still running" : "ended")
                                  << "; its windows: " << program.Windows();
        return frame;
    }
    // Until every record is there: a message that records came back is
    // answered, and where they are missing while the clipboard holds their
    // text, the user pastes once. False when that did not come about.
    bool BringBack(zvtest::Program& program, HWND frame)
    {
        bool pasted = false;
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             (LONG)(end - ::GetTickCount()) > 0 && program.Running(); zvtest::PumpFor(50)) {
            AnswerBoxes(program, {"are back where they were"});
            const int rows = Rows(frame);
            if (rows == kRecords) return true;
            if (rows == 0 && !pasted && ClipboardHoldsRecords()) {
                Command(frame, kPaste);
                pasted = true;
            }
        }
        return false;
    }
    void Close(zvtest::Program& program, HWND frame)
    {
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        DWORD code = 1;
        ASSERT_TRUE(program.WaitForExit(code));
    }

    // What the program's file holds, read as any reader of it would.
    void ExpectEveryRecordOnceWithItsFile()
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.Load(CString((User() / "ZorvikanDatabase.zdb").string().c_str()), nullptr));
        std::map<std::string, int> seen;
        std::vector<std::string> stored;
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            const auto* record = static_cast<const CRecord*>(db.GetRecords().GetNext(pos));
            if (record->IsDeleted()) continue;
            const std::string title = record->GetField(0).Std();
            ++seen[title];
            const int n = std::stoi(title.substr(8));
            EXPECT_EQ(record->GetAttachmentName(), CString("scan.pdf")) << title;
            EXPECT_EQ(zvtest::ReadFileBytes(Files() / record->GetAttachmentFileName().Std()), Bytes(n)) << title;
            stored.push_back(record->GetAttachmentFileName().Std());
        }
        EXPECT_EQ(seen.size(), size_t(kRecords));
        for (const auto& record : seen) EXPECT_EQ(record.second, 1) << record.first;
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(Files())) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(files, stored);
        for (const auto& entry : fs::directory_iterator(User()))
            EXPECT_EQ(entry.path().filename().string().find(".cut"), std::string::npos) << entry.path();
    }
};

// Every record of the user cut, the program ended, and the cut pasted at the
// next start; then the same cut held by the tests' build at each moment of
// its work and killed there, and the same paste, and the put-back of a cut
// whose text the system's restart took away, each held and killed at each
// of their moments. Started again, every record comes back once, whole.
TEST_F(ProgramCut, AKillOrTheEndAtAnyMomentOfACutOrItsPasteLosesNoRecordNorBringsOneTwice)
{
    const fs::path sign = m_root / "held";
    // The program, held at the moment (none: not held).
    auto startHeld = [&](const char* moment) {
        fs::remove(sign);
        const std::string hold = moment ? std::string(moment) + ":" + sign.string() : std::string();
        ::SetEnvironmentVariableA("ZV_CUT_HOLD_AT", moment ? hold.c_str() : nullptr);
        auto program = std::make_unique<zvtest::Program>("");
        ::SetEnvironmentVariableA("ZV_CUT_HOLD_AT", nullptr);
        return program;
    };
    // Until the program holds at its moment (what its start says answered);
    // then it is killed there.
    auto killWhenHeld = [&](zvtest::Program& program, const char* moment) {
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             !fs::exists(sign) && program.Running() && (LONG)(end - ::GetTickCount()) > 0; zvtest::PumpFor(20))
            AnswerBoxes(program, {});
        EXPECT_TRUE(fs::exists(sign)) << moment << " never came; " << program.Windows();
        program.Kill();
    };
    // Every record cut, with another program's text on the clipboard before
    // it; held at the moment and killed there, or when none, until the list
    // is empty and the text on the clipboard (the program's own sign that
    // it is done), then ended by its close when end, else killed.
    auto cut = [&](const char* moment, bool end) {
        WriteDatabase();
        ASSERT_TRUE(zvtest::PutClipboardText("another program's text"));
        auto program = startHeld(moment);
        HWND frame = Start(*program);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Rows(frame), kRecords);
        ::SendMessageA(frame, WM_COMMAND, kSelectAll, 0);
        Command(frame, kCut);
        if (moment) {
            killWhenHeld(*program, moment);
            return;
        }
        for (DWORD until = ::GetTickCount() + zvtest::kStartTimeout;
             (Rows(frame) != 0 || !ClipboardHoldsRecords()) && (LONG)(until - ::GetTickCount()) > 0;)
            zvtest::PumpFor(5);
        EXPECT_EQ(Rows(frame), 0);
        EXPECT_TRUE(ClipboardHoldsRecords());
        if (end)
            Close(*program, frame);
        else
            program->Kill();
    };
    // The paste at the next start; held at the moment and killed there, or
    // when none, until every record is there, then closed.
    auto paste = [&](const char* moment) {
        auto program = startHeld(moment);
        HWND frame = Start(*program);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(ClipboardHoldsRecords());
        Command(frame, kPaste);
        if (moment) {
            killWhenHeld(*program, moment);
            return;
        }
        for (DWORD until = ::GetTickCount() + zvtest::kStartTimeout;
             Rows(frame) != kRecords && (LONG)(until - ::GetTickCount()) > 0;)
            zvtest::PumpFor(5);
        Close(*program, frame);
    };
    // Started again: every record there once, whole, once the user pasted
    // where they were missing.
    auto startAgain = [&] {
        zvtest::Program program("");
        HWND frame = Start(program);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(BringBack(program, frame));
        Close(program, frame);
        ExpectEveryRecordOnceWithItsFile();
    };

    cut(nullptr, true);
    paste(nullptr);
    ExpectEveryRecordOnceWithItsFile();
    for (const char* moment : {"cut-begun", "cut-file-written", "cut-deletion-saved", "cut-clipboard-emptied",
                               "cut-mark-set", "cut-text-set", "cut-done"}) {
        SCOPED_TRACE(std::string("a kill of the cut at ") + moment);
        cut(moment, false);
        startAgain();
    }
    for (const char* moment : {"paste-begun", "paste-given-back", "paste-saved", "paste-done"}) {
        SCOPED_TRACE(std::string("a kill of the paste at ") + moment);
        cut(nullptr, false);
        paste(moment);
        startAgain();
    }
    // A restart of the system takes the text away: the next start puts the
    // records back by itself.
    for (const char* moment : {"paste-given-back", "paste-saved", "paste-done"}) {
        SCOPED_TRACE(std::string("a kill of the put-back at ") + moment);
        cut(nullptr, false);
        EmptyClipboard();
        auto program = startHeld(moment);
        killWhenHeld(*program, moment);
        startAgain();
    }
}

// Users A (the records, each with its attachment) and Bob. Everything of A
// cut, the program ended and started as Bob: the paste brings nothing in,
// says where the records wait, and leaves the cut waiting. A's next start
// says they can be pasted now; another program's copy then puts them back
// where they were, each with its attachment byte for byte. Bob keeps his
// own, and nothing of the cut is left.
TEST_F(ProgramCut, APasteOfACutWhoseUsersDataIsNotOpenYetBringsNothingAndLosesNothing)
{
    WriteDatabase();
    EmptyClipboard();
    {
        zvtest::Program program("");
        HWND frame = Start(program);
        ASSERT_NE(frame, nullptr);
        ::SendMessageA(frame, WM_COMMAND, kSelectAll, 0);
        Command(frame, kCut);
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             (Rows(frame) != 0 || !ClipboardHoldsRecords()) && (LONG)(end - ::GetTickCount()) > 0;)
            zvtest::PumpFor(20);
        ASSERT_EQ(Rows(frame), 0);
        Close(program, frame);
    }
    // Bob, a user since before; the program ended as his (User > Bob).
    WriteBobsDatabase();
    StartAs("bob");
    {
        zvtest::Program program("");
        HWND frame = Start(program);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Rows(frame), 2);
        Command(frame, kPaste);
        HWND box = program.WaitForMessageBox("Nothing was pasted");
        ASSERT_NE(box, nullptr) << program.Windows();
        const std::string told = zvtest::ChildTexts(box);
        EXPECT_NE(told.find(User().string()), std::string::npos) << told;
        EXPECT_TRUE(Answer(program, "Nothing was pasted"));
        EXPECT_EQ(Rows(frame), 2);
        Close(program, frame);
    }
    ExpectBobsOwnRecordsOnly();
    StartAs("_Standalone_");
    {
        zvtest::Program program("");
        HWND frame = Start(program);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(Answer(program, "can be pasted now")) << program.Windows();
        EXPECT_EQ(Rows(frame), 0);
        ASSERT_TRUE(zvtest::PutClipboardText("another program's text"));
        EXPECT_TRUE(Answer(program, "are back where they were")) << program.Windows();
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             Rows(frame) != kRecords && (LONG)(end - ::GetTickCount()) > 0;)
            zvtest::PumpFor(20);
        EXPECT_EQ(Rows(frame), kRecords);
        Close(program, frame);
    }
    ExpectEveryRecordOnceWithItsFile();
    ExpectBobsOwnRecordsOnly();
}

}  // namespace
