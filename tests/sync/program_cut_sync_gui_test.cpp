// A cut meets the syncs in the program itself (its tests' build, a child
// process on a scratch data root), each record with an attachment of its
// own compared byte for byte, each file read back as any reader of it would:
// - another database file synced both ways ("Syncronize") at every exit,
//   with or without a handheld that syncs in mode 2 (played over loopback as
//   the handheld application does, keeping the file the desktop sends it
//   and sending it back as it is) while the cut waits: cut, exit, start,
//   exit (the end clears the clipboard), start (the records are put back,
//   said once), exit, start. Every record stays live in the user's
//   database, in the other file and on the handheld.
// - a start-up sync "Remote To Current" from an older copy of the data
//   that holds older versions of some of the cut records (renamed since,
//   given attachments since, an attachment of other bytes), then the paste:
//   the versions cut, each once, the user told; and so they stay.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/prefs/ProfileFile.h"
#include "core/store/DatabaseObj.h"
#include "sync/files/SyncFileRecord.h"
#include "sync/handheld/SQLiteDBWrapper.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"
#include "tests/support/WindowTexts.h"
#include "tests/sync/HandheldTestLists.h"
#include "tests/sync/SocketHandheld.h"

namespace fs = std::filesystem;

namespace {

// The commands as the Edit and File menus send them.
constexpr UINT kSelectAll = 32802;
constexpr UINT kCut = 57635;
constexpr UINT kPaste = 57637;
constexpr UINT kExit = 0xE141;
constexpr int kRecordList = 5000;
const char kSection[] = "User-Standalone-_Standalone_-Standalone";
const char kPutBack[] = "record(s) you cut and had not pasted are back where they were";
const char kReplaced[] = "A sync had brought back an older version of ";

// One record as a reader finds it: its second field, its attachment's bytes
// (none: empty), and how many live records have its title.
struct Held {
    std::string value;
    std::string bytes;
    int count = 0;
    bool operator==(const Held& other) const
    {
        return value == other.value && bytes == other.bytes && count == other.count;
    }
};
using Holdings = std::map<std::string, Held>;

void PrintTo(const Held& held, std::ostream* os)
{
    *os << "{" << held.value << ", " << held.bytes.size() << " bytes, " << held.count << "x}";
}

BOOL CALLBACK FindList(HWND hWnd, LPARAM lParam)
{
    if (::GetDlgCtrlID(hWnd) != kRecordList) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

int FreePort()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        int size = sizeof address;
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    closesocket(s);
    WSACleanup();
    return port;
}

// Whether a socket listens on the TCP port, as the system's tables show it:
// no connection is made, so the program starts no session for it.
bool Listening(int port)
{
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (const char* table : {"Z:\\proc\\net\\tcp", "Z:\\proc\\net\\tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (local.size() >= 5 && local.compare(local.size() - 5, 5, wanted) == 0 && state == "0A") return true;
        }
    }
    return false;
}

class ProgramCutSync : public zvtest::ProgramTest {
protected:
    ProgramCutSync() : ProgramTest("zvcutsync") {}
    void SetUp() override
    {
        ProgramTest::SetUp();
        m_port = FreePort();
        ASSERT_NE(m_port, 0);
        ::SetEnvironmentVariableA("ZV_SYNC_PORT", std::to_string(m_port).c_str());
        // The user's section as the first start makes it, before settings of
        // its own go in.
        zvini::WriteText(Ini(), kSection, "DisplayName", "Standalone");
        EmptyClipboard();
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableA("ZV_SYNC_PORT", nullptr);
        ProgramTest::TearDown();
        EmptyClipboard();
    }

    fs::path User() const { return m_root / "_Standalone_"; }
    fs::path Database() const { return User() / "ZorvikanDatabase.zdb"; }
    CString Ini() const { return zvtest::WinPath(ProgramTest::Ini()); }

    static void EmptyClipboard()
    {
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    static bool ClipboardHoldsRecords() { return zvtest::ClipboardText("").compare(0, 17, "Zorvikan Zkv File") == 0; }

    // The database file and its "Files" folder, from what the records hold:
    // title, second field, attachment bytes (none: no attachment), moment.
    struct Record {
        std::string title, value, bytes;
        int32_t time;
    };
    static void WriteDatabase(const fs::path& folder, const std::vector<Record>& records)
    {
        fs::remove_all(folder);
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(zvtest::WinPath(folder)));
        fs::create_directories(folder / "Files");
        for (const Record& r : records) {
            auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetField(0, r.title.c_str());
            record->SetField(1, r.value.c_str());
            record->SetModifiedTime(r.time);
            db.GetRecords().Add(record);
            if (r.bytes.empty()) continue;
            record->SetAttachmentName((r.title + ".pdf").c_str());
            record->SetAttachmentKey("K3Y");
            std::ofstream(folder / "Files" / record->GetAttachmentFileName().Std(), std::ios::binary) << r.bytes;
        }
        ASSERT_EQ(0, db.Save());
    }
    // What a database file holds, read as any reader of it would; with
    // onlyNamedFiles, every file of its "Files" folder is one a record names.
    static Holdings Holding(const fs::path& database, bool onlyNamedFiles = true)
    {
        Holdings held;
        CDatabaseObj db;
        EXPECT_EQ(0, db.Load(zvtest::WinPath(database), nullptr)) << database;
        std::vector<std::string> named;
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            const auto* record = static_cast<const CRecord*>(db.GetRecords().GetNext(pos));
            if (record->IsDeleted()) continue;
            Held& h = held[record->GetField(0).Std()];
            h.value = record->GetField(1).Std();
            ++h.count;
            if (!record->HasAttachment()) continue;
            const fs::path file = database.parent_path() / "Files" / record->GetAttachmentFileName().Std();
            h.bytes = zvtest::ReadFileBytes(file);
            named.push_back(file.filename().string());
        }
        if (!onlyNamedFiles) return held;
        std::vector<std::string> files;
        if (fs::exists(database.parent_path() / "Files"))
            for (const auto& entry : fs::directory_iterator(database.parent_path() / "Files"))
                files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        std::sort(named.begin(), named.end());
        EXPECT_EQ(files, named) << database;
        return held;
    }
    static Holdings Expected(const std::vector<Record>& records)
    {
        Holdings held;
        for (const Record& r : records) held[r.title] = Held{r.value, r.bytes, 1};
        return held;
    }

    // The user's list of files to sync with: one file.
    void SyncWith(const fs::path& database, const char* mode, const char* rule, bool onStartup, bool onExit)
    {
        const SyncFileRecord record = MakeSyncFileRecord(zvtest::WinPath(database), mode, rule,
                                                         onStartup ? "Yes" : "No", onExit ? "Yes" : "No", true);
        zvini::WriteInt(Ini(), kSection, "SyncFileCount", 1);
        ASSERT_TRUE(zvini::WriteBlock(Ini(), kSection, "SyncFile1", &record, sizeof record));
    }
    void ClearClipboardOnExit(bool clear) { zvini::WriteInt(Ini(), kSection, "ClearClipboardOnExit", clear ? 1 : 0); }

    static int Rows(HWND frame)
    {
        HWND list = nullptr;
        ::EnumChildWindows(frame, &FindList, reinterpret_cast<LPARAM>(&list));
        return list ? (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : -1;
    }
    static void Command(HWND frame, UINT id) { ::PostMessageA(frame, WM_COMMAND, id, 0); }

    // The program's message boxes that show: each answered when it says one
    // of the texts (counted in told), else a failure.
    void AnswerBoxes(const zvtest::Program& program, const std::vector<std::string>& expected)
    {
        m_answered.erase(std::remove_if(m_answered.begin(), m_answered.end(), [](HWND h) { return !::IsWindow(h); }),
                         m_answered.end());
        for (HWND box : zvtest::TopWindows(program.Pid(), "#32770")) {
            char caption[64] = {};
            ::GetWindowTextA(box, caption, sizeof(caption));
            if (!::IsWindowVisible(box) || std::strcmp(caption, "Zorvikan Desktop") != 0) continue;
            // Answered already: it shows until the program takes the answer.
            if (std::find(m_answered.begin(), m_answered.end(), box) != m_answered.end()) continue;
            m_answered.push_back(box);
            const std::string texts = zvtest::ChildTexts(box);
            bool known = false;
            for (const std::string& text : expected) {
                if (texts.find(text) == std::string::npos) continue;
                known = true;
                m_told.push_back(texts);
            }
            EXPECT_TRUE(known) << texts;
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    }
    // Until the message saying the text has shown and was answered.
    bool WaitForTold(const zvtest::Program& program, const std::string& text)
    {
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             (LONG)(end - ::GetTickCount()) > 0 && program.Running(); zvtest::PumpFor(50)) {
            AnswerBoxes(program, {text});
            for (const std::string& told : m_told)
                if (told.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // The program's main window, once it shows and its sync server listens;
    // meanwhile the messages that say one of the texts are answered.
    HWND Start(zvtest::Program& program, const std::vector<std::string>& expected = {})
    {
        EXPECT_TRUE(program.Started());
        m_answered.clear();
        HWND frame = program.WaitForFrame(zvtest::kStartTimeout, [&] { AnswerBoxes(program, expected); });
        EXPECT_NE(frame, nullptr) << (program.Running() ? "still running" : "ended")
                                  << "; its windows: " << program.Windows();
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             frame && (LONG)(end - ::GetTickCount()) > 0 && program.Running() && !Listening(m_port);)
            zvtest::PumpFor(20);
        EXPECT_TRUE(Listening(m_port));
        return frame;
    }
    // Until the list shows that many rows, nothing asked meanwhile.
    bool WaitForRows(const zvtest::Program& program, HWND frame, int rows)
    {
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             (LONG)(end - ::GetTickCount()) > 0 && program.Running(); zvtest::PumpFor(50)) {
            AnswerBoxes(program, {});
            if (Rows(frame) == rows) return true;
        }
        ADD_FAILURE() << Rows(frame) << " rows, not " << rows << "; its windows: " << program.Windows();
        return false;
    }
    void CutAll(zvtest::Program& program, HWND frame)
    {
        ::SendMessageA(frame, WM_COMMAND, kSelectAll, 0);
        Command(frame, kCut);
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             (LONG)(end - ::GetTickCount()) > 0 && (Rows(frame) != 0 || !ClipboardHoldsRecords());)
            zvtest::PumpFor(20);
        EXPECT_EQ(Rows(frame), 0);
        EXPECT_TRUE(ClipboardHoldsRecords());
    }
    // File > Exit: the exit's syncs run, the program ends.
    void Exit(zvtest::Program& program, HWND frame)
    {
        Command(frame, kExit);
        DWORD code = 1;
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             (LONG)(end - ::GetTickCount()) > 0 && program.Running(); zvtest::PumpFor(50))
            AnswerBoxes(program, {});
        ASSERT_TRUE(program.WaitForExit(code)) << program.Windows();
        // Its listener goes with it, moments later under Wine: the next
        // start must find the port free.
        for (DWORD end = ::GetTickCount() + zvtest::kStartTimeout;
             (LONG)(end - ::GetTickCount()) > 0 && Listening(m_port);)
            zvtest::PumpFor(20);
    }

    // The handheld's file for the user, holding no record yet: it takes the
    // user's at its first session.
    std::string EmptyHandheld()
    {
        zvtest::HandheldDatabaseFor(m_root.Path().string(), "Standalone", "_Standalone_");
        const fs::path file = m_root / "handheld-_Standalone_.db";
        {
            CSQLiteDBWrapper db(file.string().c_str(), SQLITE_OPEN_READWRITE);
            EXPECT_EQ(SQLITE_OK, db.Exec("DELETE FROM RECORDSTABLE; DELETE FROM CUSTOMTYPESTABLE; DELETE FROM "
                                         "DELETEDRECORDSTABLE; DELETE FROM EDITEDRECORDSTABLE;"));
            db.Close();
        }
        return zvtest::ReadFileBytes(file);
    }
    // A handheld session in mode 2 with the file the handheld holds; it then
    // holds what the desktop sent back, and the attachment files the desktop
    // sent join its own.
    void HandheldSession()
    {
        zvtest::SocketHandheld handheld(m_port, 60000);
        ASSERT_TRUE(handheld.SucceedingSession(2, m_handheld)) << handheld.Error();
        const auto& received = handheld.Received();
        const auto database = received.find("ZorvikanDataBase.db");
        ASSERT_NE(database, received.end());
        m_handheld = database->second;
        for (const auto& file : received)
            if (file.first != "ZorvikanDataBase.db" && file.first.size() > 4 &&
                file.first.compare(file.first.size() - 4, 4, ".zfa") == 0)
                m_handheldFiles[file.first] = file.second;
    }
    // What the handheld holds: title to the bytes of the attachment file it
    // was sent for the record (its id's name), or "" without one.
    Holdings HandheldHolding()
    {
        const fs::path file = m_root / "handheld.db";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << m_handheld;
        zvtest::HandheldLists lists;
        EXPECT_EQ(0, zvtest::ReadFile(file.string(), lists));
        Holdings held;
        for (POSITION pos = lists.records.GetHeadPosition(); pos;) {
            const auto* record = static_cast<const CRecord*>(lists.records.GetNext(pos));
            Held& h = held[record->GetField(0).Std()];
            h.value = record->GetField(1).Std();
            ++h.count;
            if (record->HasAttachment()) {
                const auto sent = m_handheldFiles.find(record->GetAttachmentFileName().Std());
                h.bytes = sent == m_handheldFiles.end() ? "<not sent>" : sent->second;
            }
        }
        return held;
    }

    int m_port = 0;
    std::string m_handheld;
    std::map<std::string, std::string> m_handheldFiles;
    std::vector<std::string> m_told;
    std::vector<HWND> m_answered;
};

std::string Bytes(int n) { return "%PDF-1.4 scan of account " + std::to_string(n) + std::string(n * 300, 'x'); }

// Cut, exit, start (the cut waits), exit with the end clearing the
// clipboard, start (the records are put back, said once), exit, start:
// - with "Syncronize" at every exit, every record live in the user's
//   database and in the other file;
// - with a handheld that synced before the cut and while it waited, and
//   syncs after the put-back, sending back the file it was sent: every
//   record in the user's database and on the handheld;
// - with both.
TEST_F(ProgramCutSync, ARecordPutBackStaysThroughTheExitsSyncAndTheHandhelds)
{
    const struct {
        const char* name;
        bool fileSync, handheld;
    } cases[] = {
        {"the other file at the exit", true, false}, {"a handheld in mode 2", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path other = m_root / "other";
        std::vector<Record> records;
        for (int n = 0; n < 6; ++n)
            records.push_back({"Account " + std::to_string(n), "Pw-" + std::to_string(n * 7919),
                               n == 3 ? std::string() : Bytes(n), 1600000000 + n});
        WriteDatabase(User(), records);
        fs::remove_all(other);
        fs::copy(User(), other, fs::copy_options::recursive);
        if (c.fileSync) {
            SyncWith(other / "ZorvikanDatabase.zdb", "Syncronize", "Latest Wins", false, true);
        } else {
            zvini::WriteInt(Ini(), kSection, "SyncFileCount", 0);
            zvini::WriteText(Ini(), kSection, "SyncFile1", nullptr);
        }
        ::WritePrivateProfileStringA("Preferences iPhone", "Sync Direction", "2", ProgramTest::Ini().string().c_str());
        ClearClipboardOnExit(false);
        m_handheld = EmptyHandheld();
        m_handheldFiles.clear();
        m_told.clear();
        EmptyClipboard();

        const Holdings expected = Expected(records);
        {
            zvtest::Program program("");
            HWND frame = Start(program);
            ASSERT_NE(frame, nullptr);
            ASSERT_TRUE(WaitForRows(program, frame, 6));
            if (c.handheld) {
                // The handheld takes the user's records.
                HandheldSession();
                EXPECT_EQ(HandheldHolding(), expected);
            }
            CutAll(program, frame);
            Exit(program, frame);
        }
        // The exit's sync carried the cut's deletion to the other file.
        if (c.fileSync) EXPECT_TRUE(Holding(other / "ZorvikanDatabase.zdb", false).empty());
        ClearClipboardOnExit(true);
        {
            zvtest::Program program("");
            HWND frame = Start(program);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(Rows(frame), 0);
            ASSERT_TRUE(ClipboardHoldsRecords());
            // The handheld syncs while the cut waits: it deletes its copies.
            if (c.handheld) {
                HandheldSession();
                EXPECT_TRUE(HandheldHolding().empty());
            }
            Exit(program, frame);
        }
        EXPECT_FALSE(ClipboardHoldsRecords());
        ClearClipboardOnExit(false);
        // The records come back, said once; then the syncs.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "the start that puts them back" : "the start after");
            zvtest::Program program("");
            HWND frame = Start(program, {kPutBack});
            ASSERT_NE(frame, nullptr);
            if (run == 0) EXPECT_TRUE(WaitForTold(program, kPutBack));
            EXPECT_TRUE(WaitForRows(program, frame, static_cast<int>(expected.size())));
            if (c.handheld) HandheldSession();
            Exit(program, frame);
            EXPECT_EQ(Holding(Database()), expected);
            if (c.fileSync) EXPECT_EQ(Holding(other / "ZorvikanDatabase.zdb"), expected);
            if (c.handheld) EXPECT_EQ(HandheldHolding(), expected);
        }
        EXPECT_EQ(m_told.size(), 1u) << ::testing::PrintToString(m_told);
    }
}

// The user changed records after an older copy of the data was made, renamed
// two and gave them attachments; cut them all and ended the program. The
// start's sync "Remote To Current" (Latest Wins) from that copy brings older
// versions of most of them back (one with an attachment of other bytes under
// the id the cut keeps its file by); the paste gives each record the version
// cut, with its attachment, once, and says which were replaced. So it stays
// at the next start, the copy as it was.
TEST_F(ProgramCutSync, APasteAfterASyncBroughtBackOlderVersionsGivesTheVersionsCut)
{
    std::vector<Record> records;
    for (int n = 0; n < 6; ++n)
        records.push_back(
            {"Account " + std::to_string(n), "New-pw-" + std::to_string(n * 31), Bytes(n), 1700000000 + n});
    WriteDatabase(User(), records);
    // The copy, made before: older passwords of 0, 1 and 2 (1's attachment of
    // other bytes), 3 and 4 under their old names without attachments, no 5.
    const fs::path older = m_root / "older";
    fs::remove_all(older);
    fs::copy(User(), older, fs::copy_options::recursive);
    {
        CDatabaseObj copy;
        ASSERT_EQ(0, copy.Load(zvtest::WinPath(older / "ZorvikanDatabase.zdb"), nullptr));
        std::vector<CRecord*> all;
        for (POSITION pos = copy.GetRecords().GetHeadPosition(); pos;)
            all.push_back(static_cast<CRecord*>(copy.GetRecords().GetNext(pos)));
        for (CRecord* record : all) {
            const int n = std::stoi(record->GetField(0).Std().substr(8));
            record->SetModifiedTime(1600000000 + n);
            if (n <= 2) {
                record->SetField(1, ("Old-pw-" + std::to_string(n)).c_str());
                if (n == 1)
                    std::ofstream(older / "Files" / record->GetAttachmentFileName().Std(),
                                  std::ios::binary | std::ios::trunc)
                        << "older scan of account 1";
            } else if (n <= 4) {
                record->SetField(0, ("Old name " + std::to_string(n)).c_str());
                fs::remove(older / "Files" / record->GetAttachmentFileName().Std());
                record->SetAttachmentName(CString());
                record->SetAttachmentKey(CString());
            } else {
                fs::remove(older / "Files" / record->GetAttachmentFileName().Std());
                copy.GetRecords().Remove(record);
            }
        }
        ASSERT_EQ(0, copy.Save(0, nullptr));
    }
    const std::string olderBytes = zvtest::ReadFileBytes(older / "ZorvikanDatabase.zdb");
    SyncWith(older / "ZorvikanDatabase.zdb", "Remote To Current", "Latest Wins", true, false);
    ClearClipboardOnExit(false);
    const Holdings expected = Expected(records);
    {
        zvtest::Program program("");
        HWND frame = Start(program);
        ASSERT_NE(frame, nullptr);
        // The start's sync: every record here is newer.
        ASSERT_TRUE(WaitForRows(program, frame, 6));
        CutAll(program, frame);
        Exit(program, frame);
    }
    EXPECT_TRUE(Holding(Database(), false).empty());
    {
        zvtest::Program program("");
        HWND frame = Start(program);
        ASSERT_NE(frame, nullptr);
        // The older versions of five came back with the start's sync.
        ASSERT_TRUE(WaitForRows(program, frame, 5));
        ASSERT_TRUE(ClipboardHoldsRecords());
        Command(frame, kPaste);
        EXPECT_TRUE(WaitForTold(program, std::string(kReplaced) + "5 of the records you cut"));
        EXPECT_TRUE(WaitForRows(program, frame, 6));
        Exit(program, frame);
    }
    EXPECT_EQ(Holding(Database()), expected);
    {
        zvtest::Program program("");
        HWND frame = Start(program);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(WaitForRows(program, frame, 6));
        Exit(program, frame);
    }
    EXPECT_EQ(Holding(Database()), expected);
    EXPECT_EQ(zvtest::ReadFileBytes(older / "ZorvikanDatabase.zdb"), olderBytes);
    EXPECT_EQ(m_told.size(), 1u) << ::testing::PrintToString(m_told);
}

}  // namespace
