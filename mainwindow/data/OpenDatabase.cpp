#include "mainwindow/data/OpenDatabase.h"

#include <cstring>

#include "core/crypto/FreedMemoryWipe.h"
#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "mainwindow/data/UserDatabaseOpen.h"

COpenDatabase::~COpenDatabase() { JoinFreeing(); }

void COpenDatabase::JoinFreeing()
{
    if (m_freeing.joinable()) m_freeing.join();
}

int COpenDatabase::Open(const CString& folder, bool reopen)
{
    m_order.Forget();
    if (m_letGo) m_letGo();
    const bool readBack = m_released;
    m_released = false;
    uint8_t verifier[kVerifierSize];
    std::memcpy(verifier, m_database.GetVerifier(), kVerifierSize);
    m_openResult = OpenUserDatabase(m_database, folder, reopen);
    if (m_openResult == 0) {
        m_openedFolder = folder;
    } else if (!m_openedFolder.IsEmpty() && folder == m_openedFolder) {
        // The same user's file, unreadable now: the password that opened it
        // is still the one the lock asks for, whatever became of the file.
        m_database.SetVerifier(verifier);
    } else {
        m_openedFolder.Empty();
    }
    // The view counts as they were before the release: they change in
    // memory only, and go into the file with the next save.
    if (readBack && m_openResult == 0 && !m_viewCounts.empty()) {
        for (POSITION pos = m_database.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(m_database.GetRecords().GetNext(pos));
            const auto kept = m_viewCounts.find(record->GetId());
            if (kept != m_viewCounts.end()) record->SetViewCount(kept->second);
        }
    }
    m_viewCounts.clear();
    return m_openResult;
}

int COpenDatabase::Release()
{
    if (m_released) return 0;
    // The file holds every change but those whose write failed.
    if (m_database.HasUnsavedChanges()) return 1;
    m_order.Forget();
    if (m_letGo) m_letGo();
    m_viewCounts.clear();
    for (POSITION pos = m_database.GetRecords().GetHeadPosition(); pos;) {
        const auto* record = static_cast<const CRecord*>(m_database.GetRecords().GetNext(pos));
        if (record->GetViewCount() != 0) m_viewCounts[record->GetId()] = record->GetViewCount();
    }
    auto records = std::make_unique<CObList>();
    m_database.TakeRecords(*records);
    m_released = true;
    // One release at a time: the last one's thread is long done by now.
    JoinFreeing();
    m_freed = false;
    m_freeing = std::thread([this, list = std::move(records)] {
        // Each record's values are wiped as it is freed; then whatever the
        // system and the controls freed unwiped after showing them.
        while (!list->IsEmpty()) delete static_cast<CBaseItem*>(list->RemoveHead());
        WipeFreedHeapMemory();
        m_freed = true;
    });
    return 0;
}

int COpenDatabase::SaveRecordChanges(const std::vector<CRecord*>& changed)
{
    const uint64_t before = m_database.GetChangeCount();
    const int saved = m_database.Save();
    m_order.Follow(before, m_database.GetChangeCount(), changed);
    return saved;
}

void COpenDatabase::DeleteRecord(CRecord* record, bool keepAttachmentFile, int32_t when)
{
    const uint64_t before = m_database.GetChangeCount();
    m_database.DeleteRecord(record, keepAttachmentFile, when);
    m_order.Follow(before, m_database.GetChangeCount(), {record});
}
