#pragma once
// COpenedCopies: the decrypted copies of attachments the program writes for
// the user's viewer (the attachment download's "Open") into its temporary
// folder, and their removal. A copy is a new file the program makes itself;
// before a byte of the attachment reaches it, its name and the identity of
// that very file (volume and file index) are written down in the folder's
// record of opened copies, so a copy that a kill left is known at the next
// start. Only a file that record names, in the folder itself, and that is
// still the file the program made is ever deleted; never through a link
// (every entry and the record itself go through the one link check,
// core/os/HeldFolder.h), and nothing is told apart by the form of its name.
// A copy another program holds open stays recorded, to be removed once it
// can be. The folders the e-mail makes for what it hands the mail program
// are kept the same way, in a record of their own (MailFolders): a kill
// during a mail leaves one that the next start or the exit removes.
#include <windows.h>

#include <vector>

#include "core/os/HeldFolder.h"
#include "framework/CString.h"

class CAttachmentCrypter;

class COpenedCopies {
public:
    // folder: the program's temporary folder (CAppPrefMgr::GetTempDirectory).
    explicit COpenedCopies(const CString& folder, const char* recordName = kRecordName);
    // The program's own, in the user's temporary folder.
    static COpenedCopies InTemporaryFolder();
    // The e-mail's folders, in the same folder.
    static COpenedCopies MailFolders();

    // Writes the attachment's plain contents to a new file named name in the
    // folder, or "name (2).ext" and so on while that name is taken; path
    // gets where. 0, the system's error code, or -1.
    int Write(const CString& name, CAttachmentCrypter& crypter, CString& path);

    // Makes a new folder named name, or "name (2)" and so on while that name
    // is taken, written down before anything goes into it; path gets where,
    // held (when given) the folder held as it was written down, for what
    // goes into it. 0, the system's error code, or -1.
    int MakeFolder(const CString& name, CString& path, zvos::HeldFolder* held = nullptr);
    // Deletes the recorded copy or folder of that name (a folder with all it
    // holds but links) when it is still the program's; true when it went.
    bool Remove(const CString& name);

    // Deletes every recorded copy that is still the program's. Returns the
    // paths of those that could not go (another program holds them open);
    // they stay recorded.
    std::vector<CString> RemoveAll();
    // Whether the record names any copy.
    bool HasAny() const;

    // The records' own names in the folder.
    static const char kRecordName[];
    static const char kMailRecordName[];

private:
    struct Entry {
        unsigned long volume = 0;
        unsigned long long index = 0;
        CString name;
    };
    enum class Removal { Gone, NotOurs, Held };

    // Each takes the folder as Held() gave it, once for the whole of what
    // the caller does.
    std::vector<Entry> ReadRecord(const zvos::HeldFolder& folder) const;
    bool WriteRecord(const zvos::HeldFolder& folder, const std::vector<Entry>& entries) const;
    bool AppendRecord(const zvos::HeldFolder& folder, const Entry& entry) const;
    Removal Remove(const zvos::HeldFolder& folder, const Entry& entry) const;
    // The recorded copy of that name, when it is the program's and nothing
    // holds it; true when it went.
    bool RemoveNamed(const zvos::HeldFolder& folder, const CString& name);
    // The folder held through the one link check (HeldFolder.h): the
    // program's own, reached directly; not open when it is a link.
    zvos::HeldFolder Held() const;
    CString RecordPath() const;
    // The record opened for writing, only when that handle is the folder's
    // own record (made new when create is set and there is none).
    HANDLE OpenRecord(const zvos::HeldFolder& folder, DWORD access, bool create) const;

    CString m_folder;
    CString m_recordName;
};
