#pragma once
// Window tests over a user's records whose attachments are stored as the
// program stores them (encrypted under a key of their own in the user's
// "Files" folder), with the clipboard's exchange text of the program
// installed: the keys' tests and the cut's.
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/RecordClipboardText.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/AttachmentCrypter.h"
#include "core/store/DatabaseObj.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"

namespace zvtest {

// A record of the user: field 1, field 2 (none: null), the attachment's
// name and bytes (none: null).
struct AttachedRecord {
    const char* title;
    const char* value;
    const char* attachment;
    const char* bytes;
};

class AttachedRecordsTest : public AppWindowTest {
protected:
    AttachedRecordsTest(const char* rootName, std::vector<AttachedRecord> records)
        : AppWindowTest(rootName), m_records(std::move(records))
    {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        m_previousExchange = SetRecordClipboardText(&m_exchange);
        WriteDatabase();
        PumpPendingMessages();
    }
    void TearDown() override
    {
        AppWindowTest::TearDown();
        SetRecordClipboardText(m_previousExchange);
    }

    CUserItem* User() { return App().GetCurrentUser(); }
    std::filesystem::path Folder(CUserItem* user)
    {
        return std::filesystem::path(CAppPrefMgr::GetInstance()->GetUserDirectory(user).Std());
    }
    std::filesystem::path Files() { return Folder(User()) / "Files"; }

    // The user's database of the records, each attachment stored.
    void WriteDatabase()
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(WinPath(Folder(User()))));
        std::filesystem::create_directories(Files());
        for (const AttachedRecord& r : m_records) {
            auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetField(0, r.title);
            if (r.value) record->SetField(1, r.value);
            db.GetRecords().Add(record);
            if (!r.attachment) continue;
            record->SetAttachmentName(r.attachment);
            record->SetAttachmentKey(NewAttachmentKeyText());
            CAttachmentCrypter crypter(record->GetAttachmentKey(), record->GetAttachmentFileName(), WinPath(Files()));
            ASSERT_EQ(0, crypter.EncryptFromFile(WinPath(m_root.WriteFile(r.attachment, r.bytes))));
        }
        ASSERT_EQ(0, db.Save());
    }

    // The attachment's bytes as the program opens them from the current
    // user's files.
    std::string Opened(const CRecord& record)
    {
        const std::filesystem::path out = m_root / "opened.bin";
        CAttachmentCrypter crypter(record.GetAttachmentKey(), record.GetAttachmentFileName(), WinPath(Files()));
        if (crypter.DecryptToFile(WinPath(out)) != 0) return "<not opened>";
        return ReadFileBytes(out);
    }
    // The bytes as stored: padded with zeros to whole 8-byte blocks.
    static std::string Padded(const char* bytes)
    {
        std::string padded = bytes;
        padded.resize((padded.size() + 7) / 8 * 8, '\0');
        return padded;
    }

    std::vector<AttachedRecord> m_records;
    CRecordClipboardExchange m_exchange;
    IRecordClipboardText* m_previousExchange = nullptr;
};

}  // namespace zvtest
