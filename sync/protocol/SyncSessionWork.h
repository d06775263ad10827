#pragma once
// What the Wi-Fi sync conversation asks of the session around it: where
// received files go, the reading of the handheld's database, the password
// check and merge, and the files sent back. The conversation itself only
// moves bytes (SyncConversation.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sync/protocol/SyncFileNames.h"

// HandheldSyncMode.
enum HandheldSyncMode {
    kSyncDesktopOverwrites = 0,
    kSyncHandheldOverwrites = 1,
    kSyncBothWays = 2,
};

enum class SyncSendSet {
    kDatabase,     // the rewritten handheld database
    kAttachments,  // the user's attachment files
    kIcons,        // the user's custom icon files
};

// How a session ended.
enum class SyncOutcome {
    kSucceeded,
    kCancelled,         // the handheld sent "SyncHasToStop"
    kPasswordMismatch,  // "00000001"
    kUnreadable,        // the handheld's database cannot be read: "00000007"
    kFailed,            // anything else: "00000005"
};

enum class SyncMergeResult {
    kMerged,
    kPasswordMismatch,
    kFailed,
};

class ISyncFileWriter {
public:
    virtual ~ISyncFileWriter() = default;
    virtual bool Write(const uint8_t* data, size_t size) = 0;
    // Flushes and closes; false when the file is not whole.
    virtual bool Close() = 0;
};

class ISyncFileReader {
public:
    virtual ~ISyncFileReader() = default;
    virtual int64_t Size() const = 0;
    // Exactly size bytes, or false.
    virtual bool Read(uint8_t* buffer, size_t size) = 0;
};

class ISyncSessionWork {
public:
    virtual ~ISyncSessionWork() = default;
    virtual int Mode() = 0;
    // A new file for a received name the batch accepts; none when it cannot
    // be made (the bytes are then read and dropped, and the session fails).
    virtual std::unique_ptr<ISyncFileWriter> CreateReceivedFile(SyncBatch batch, const std::string& name) = 0;
    // Room for a file of the size that arrives before the password check,
    // among all the sessions waiting for theirs; by default always.
    virtual bool ReserveBeforeCheck(int64_t) { return true; }
    // Whether a sync may run now (the program is unlocked and has a user).
    virtual bool CanSync() = 0;
    // Reads the received database's information row.
    virtual bool ReadDatabaseInfo() = 0;
    // The password check, then the merge and its saves.
    virtual SyncMergeResult CheckPasswordAndMerge() = 0;
    // Base names of the files of a set, in the order they go.
    virtual std::vector<std::string> ListFiles(SyncSendSet set) = 0;
    // None when the file cannot be opened now (it is then left out).
    virtual std::unique_ptr<ISyncFileReader> OpenFileToSend(SyncSendSet set, const std::string& name) = 0;
    // Handheld overwrites desktop: the received attachments take the place of
    // the user's.
    virtual bool ApplyHandheldAttachments() = 0;
    virtual bool WantsPasswordHint() = 0;
    virtual void StorePasswordHint(const std::string& hint) = 0;
    // The session's work made to hold by how it ended, before the handheld
    // is told (what a success takes is in place, what a failure changed is
    // put back): the outcome to tell. A success that cannot be made to hold
    // is told as a failure. By default the outcome as it is.
    virtual SyncOutcome Settle(SyncOutcome outcome) { return outcome; }
};
