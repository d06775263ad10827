#pragma once
// CSyncSessionFolder: the throw-away folder of one Wi-Fi sync session. Each
// session gets a new folder of its own below the temporary folder; whatever
// the handheld sends lands there (the database at its top, attachments and
// icons in sub-folders), under names the batch accepts and never outside
// it. The folder goes with everything in it when the session ends.
//
// Beside the folder lies its mark ("<folder>.lock", zvos::HoldFileMark), made
// before the folder and held until the folder is gone: while the program that
// made it runs, the mark cannot be deleted, and the system lets go of it when
// that program is killed or crashes. So a folder whose mark can be deleted
// belongs to no running program, and SweepLeftovers takes it.
#include <cstdint>
#include <memory>
#include <string>

#include "core/os/FileSystemOs.h"
#include "sync/protocol/SyncSessionWork.h"

class CSyncSessionFolder {
public:
    CSyncSessionFolder() = default;
    ~CSyncSessionFolder();
    CSyncSessionFolder(const CSyncSessionFolder&) = delete;
    CSyncSessionFolder& operator=(const CSyncSessionFolder&) = delete;

    // Makes a folder below base that did not exist before. 0, or -1.
    int Create(const std::string& base);
    // Removes the folder and all it holds (also done by the destructor).
    void Remove();

    // Removes below base every session folder that no running program
    // holds, with what peers wrote into it; a living session's folder, of
    // this program or another, stays. Answers how many went.
    static int SweepLeftovers(const std::string& base);

    const std::string& Path() const { return m_path; }
    std::string DatabasePath() const;
    std::string AttachmentsFolder() const;
    std::string IconsFolder() const;
    // Where a received file of the batch goes; empty for a name the batch
    // does not take.
    std::string PathFor(SyncBatch batch, const std::string& name) const;
    // A new file there (its sub-folder made when needed); none for a refused
    // name or a file that cannot be made.
    std::unique_ptr<ISyncFileWriter> CreateFile(SyncBatch batch, const std::string& name) const;

private:
    std::string m_path;
    intptr_t m_mark = zvos::kNoFileMark;
};

// A file to send, opened for reading; none when it cannot be opened.
std::unique_ptr<ISyncFileReader> OpenSyncFileReader(const std::string& path);
