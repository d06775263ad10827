#pragma once
// CSyncIntake: what a peer may send before its password check. Anybody on
// the network can connect, and until the check nothing it sends is trusted,
// nor the disk it fills: a handheld sends one database, then (modes 1 and 2)
// attachments in line with that database's size, at most one a record. A
// peer that announces more is no handheld, and the stream is given up
// before its bytes arrive. What all waiting sessions together take is the
// session's host's to bound, whatever each database is (reserve). From the
// password check on, the batch's own limits are the only ones
// (SyncFileNames.h).
#include <cstdint>
#include <functional>

#include "sync/protocol/SyncFileNames.h"

class CSyncIntake {
public:
    // Attachments before the check: a base, and more for every byte of the
    // database received. A record takes more than kDatabaseBytesPerFile in
    // the handheld's file.
    static const int64_t kBaseBytes = 8LL * 1024 * 1024;
    static const int64_t kBytesPerDatabaseByte = 128;
    static const int64_t kBaseFiles = 16;
    static const int64_t kDatabaseBytesPerFile = 256;

    // reserve: room for a file of the size among all waiting sessions
    // (none: always).
    using Reserve = std::function<bool(int64_t size)>;
    explicit CSyncIntake(Reserve reserve = Reserve()) : m_reserve(std::move(reserve)) {}

    // One more file of the batch, announced with size: false when the peer
    // would pass its bound with it, or no room is left for it.
    bool Admit(SyncBatch batch, int64_t size);
    // The password check is reached: no more bounds.
    void Open() { m_open = true; }

    int64_t MaxAttachmentBytes() const { return kBaseBytes + kBytesPerDatabaseByte * m_databaseBytes; }
    int64_t MaxAttachmentFiles() const { return kBaseFiles + m_databaseBytes / kDatabaseBytesPerFile; }

private:
    bool Within(SyncBatch batch, int64_t size);

    Reserve m_reserve;
    bool m_open = false;
    int m_databaseFiles = 0;
    int64_t m_databaseBytes = 0;
    int64_t m_files = 0;
    int64_t m_bytes = 0;
};
