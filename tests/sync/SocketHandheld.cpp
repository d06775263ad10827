/*
 * Plays the handheld side of the sync protocol over a TCP socket. Say sends a word, Expect reads
 * exactly that word's length and compares, and the session methods chain these with && so the
 * first mismatch stops everything. Fail keeps only the first error, and once one is recorded every
 * Say, Read and ReadOne returns false at once. Phases drives the mode's exchange: Batch and
 * SendFile push files, and ReceiveFolder and ReceiveOne collect the desktop's files into
 * m_received.
 */
#include "tests/sync/SocketHandheld.h"

#include <filesystem>

#include "sync/handheld/SQLiteDBWrapper.h"
#include "tests/support/ScratchDir.h"
#include "tests/sync/HandheldTestLists.h"

namespace fs = std::filesystem;

namespace zvtest {

SocketHandheld::SocketHandheld(int port, int waitMs)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    // A failed connect records "no connection", so every later exchange returns false without
    // touching the socket.
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Fail("no connection");
        return;
    }
    // Disables Nagle's delay so each short protocol word goes out at once instead of waiting to be
    // coalesced.
    const BOOL noDelay = TRUE;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    const DWORD wait = static_cast<DWORD>(waitMs);
    // Bounds each recv by waitMs, so a silent desktop ends a read with an error instead of
    // blocking the test forever.
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
}

SocketHandheld::~SocketHandheld()
{
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    WSACleanup();
}

// Returns false so callers can write "return Fail(...)"; later failures keep the first message.
bool SocketHandheld::Fail(const std::string& what)
{
    if (m_error.empty()) m_error = what;
    return false;
}

bool SocketHandheld::Say(const std::string& text)
{
    if (!m_error.empty()) return false;
    size_t sent = 0;
    while (sent < text.size()) {
        const int n = send(m_socket, text.data() + sent, static_cast<int>(text.size() - sent), 0);
        if (n <= 0) return Fail("could not send \"" + text.substr(0, 30) + "\"");
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool SocketHandheld::Read(size_t count, std::string& data)
{
    data.clear();
    if (!m_error.empty()) return false;
    char buffer[4096];
    // recv may return fewer bytes than asked, so this loops until count bytes have come; a close
    // or the receive timeout gives n <= 0.
    while (data.size() < count) {
        const int n = recv(m_socket, buffer, static_cast<int>(std::min(sizeof buffer, count - data.size())), 0);
        if (n <= 0) return Fail("the desktop said nothing more (after \"" + data.substr(0, 30) + "\")");
        data.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool SocketHandheld::ReadOne(std::string& data)
{
    data.clear();
    if (!m_error.empty()) return false;
    char buffer[1024];
    // Takes whatever one recv returns, up to 1024 bytes: used for a file name or size whose length
    // is not known beforehand.
    const int n = recv(m_socket, buffer, sizeof buffer, 0);
    if (n <= 0) return Fail("the desktop said nothing more");
    data.assign(buffer, static_cast<size_t>(n));
    return true;
}

bool SocketHandheld::Expect(const std::string& text)
{
    std::string got;
    // Reads exactly the expected length, so it never eats bytes of the following word;
    // Expect("OK") reads 2 bytes.
    if (!Read(text.size(), got)) return false;
    if (got != text) return Fail("expected \"" + text + "\", got \"" + got.substr(0, 40) + "\"");
    return true;
}

bool SocketHandheld::ExpectClose()
{
    char buffer[256];
    for (;;) {
        // Data still arriving is discarded. 0 is an orderly close; an error other than the
        // timeout, such as a reset, also counts as closed.
        const int n = recv(m_socket, buffer, sizeof buffer, 0);
        if (n == 0) return true;
        if (n < 0) return WSAGetLastError() != WSAETIMEDOUT || Fail("the desktop did not close the connection");
    }
}

bool SocketHandheld::SendFile(const std::string& name, const std::string& data)
{
    if (!Say("FileSend") || !Expect("OK") || !Say(name) || !Expect("OK") || !Say(std::to_string(data.size())) ||
        !Expect("OK"))
        return false;
    // Chunks of 4096 bytes, each acknowledged: 5400 bytes go as 4096 then 1304; empty data sends
    // no chunk.
    for (size_t at = 0; at < data.size(); at += 4096) {
        if (!Say(data.substr(at, 4096)) || !Expect("OK")) return false;
    }
    return true;
}

bool SocketHandheld::Batch(const std::vector<std::pair<std::string, std::string>>& files)
{
    for (const auto& file : files) {
        if (!SendFile(file.first, file.second)) return false;
    }
    return Say("EndOfFiles") && Expect("OK");
}

bool SocketHandheld::ReceiveOne()
{
    std::string name, sizeText, data, part;
    // Called after "FileSend" was read: that word, the name and the size are each answered with
    // "OK". A size text that is not a number makes std::stoll throw.
    if (!Say("OK") || !ReadOne(name) || !Say("OK") || !ReadOne(sizeText) || !Say("OK")) return false;
    const size_t size = static_cast<size_t>(std::stoll(sizeText));
    while (data.size() < size) {
        if (!Read(std::min<size_t>(4096, size - data.size()), part)) return false;
        data += part;
        if (!Say("OK")) return false;
    }
    m_received[name] = data;
    return true;
}

bool SocketHandheld::ReceiveFolder()
{
    for (;;) {
        std::string word, rest;
        // 8 bytes is the length of "FileSend"; "EndOfFiles" is 10, so 2 more bytes complete it.
        if (!Read(8, word)) return false;
        if (word == "FileSend") {
            if (!ReceiveOne()) return false;
            continue;
        }
        if (!Read(2, rest)) return false;
        if (word + rest != "EndOfFiles") return Fail("expected a file or \"EndOfFiles\", got \"" + word + rest + "\"");
        return Say("OK");
    }
}

bool SocketHandheld::SendDatabase(const std::string& database)
{
    return Expect("SendiPhoneDatabase") && Say("OK") && Expect("OK") && Batch({{"ZorvikanDataBase.db", database}});
}

bool SocketHandheld::FailedWith(const std::string& code)
{
    return Expect("SyncFailed") && Say("OK") && Expect(code) && Say("OK") && Expect("EndConnection") && Say("OK") &&
           ExpectClose();
}

bool SocketHandheld::SucceedingSession(int mode, const std::string& database)
{
    return Phases(mode, database) && Expect("EndConnection") && Say("OK") && ExpectClose();
}

bool SocketHandheld::SessionTheDesktopFails(int mode, const std::string& database, const std::string& code)
{
    return Phases(mode, database) && FailedWith(code);
}

bool SocketHandheld::Phases(int mode, const std::string& database)
{
    const std::vector<std::pair<std::string, std::string>> attachments = {{"3e9.zfa", std::string(5400, 'a')}};
    if (!SendDatabase(database)) return false;
    bool ok = true;
    // Modes as the desktop's words show them: 0 desktop overrides, 1 handheld overrides, 2
    // synchronization, each with its own first exchange.
    if (mode == 1) {
        ok = Expect("SyncModeIphoneOverides") && Say("OK") && Expect("OK") && Batch(attachments);
    } else if (mode == 2) {
        ok = Expect("SyncModeSynchronization") && Say("OK") && Expect("SendNewAndModifiedAttachments") &&
             Batch(attachments) && Say("OK");
    }
    if (!ok) return false;
    if (mode == 0) {
        ok = Expect("SyncModeDesktopOverides") && Say("OK") && Expect("SyncFinalize");
    } else if (mode == 1) {
        ok = Expect("SyncFinalize") && Say("SyncSuccess");
    } else {
        ok = Expect("SyncFinalize") && Say("OK") && Expect("OK");
    }
    // In mode 1 the handheld neither receives the desktop database nor asks for the desktop's
    // icons; in mode 0 it sends no icons of its own.
    if (ok && mode != 1) {
        // The desktop sends two batches in a row here, each ended by "EndOfFiles".
        ok = Say("SendDesktopDatabase") && Expect("OK") && Say("OK") && ReceiveFolder() && ReceiveFolder() &&
             Expect("OK") && Say(mode == 0 ? "SyncSuccess" : "SyncFinalize");
    }
    if (ok && mode != 0) ok = Expect("SendiPhoneCustomIcons") && Batch({{"1000.png", "\x89PNG icon"}});
    if (ok && mode != 1) ok = Say("SendDesktopCustomIcons") && ReceiveFolder();
    return ok;
}

std::string HandheldDatabaseFor(const std::string& folder, const std::string& userName, const std::string& userId,
                                const std::string& crib)
{
    // The user id and the crib's first 8 hex digits go into the name, so different users and cribs
    // get separate files.
    const fs::path path = fs::path(folder) / ("handheld-" + userId + crib.substr(0, 8) + ".db");
    fs::copy_file(HandheldFixture("plain.db"), path, fs::copy_options::overwrite_existing);
    {
        CSQLiteDBWrapper db(path.string().c_str(), 2 /* read-write */);
        // An empty crib stores NULL; otherwise the hex digits become a blob literal.
        const std::string sql =
            "UPDATE DATABASEINFOTABLE SET PASSWORDCRIB = " + (crib.empty() ? std::string("NULL") : "X'" + crib + "'") +
            ", USERNAME = '" + userName + "', USERID = '" + userId + "';";
        db.Exec(sql.c_str());
        // The inner scope closes the database before its file's bytes are read.
        db.Close();
    }
    return ReadFileBytes(path);
}

}  // namespace zvtest
