#include "mainwindow/data/OpenDatabase.h"

#include "core/store/DatabaseObj.h"
#include "mainwindow/data/UserDatabaseOpen.h"

int COpenDatabase::Open(const CString& folder, bool reopen)
{
    m_order.Forget();
    if (m_letGo) m_letGo();
    m_released = false;
    m_openResult = OpenUserDatabase(m_database, folder, reopen);
    return m_openResult;
}

int COpenDatabase::Release()
{
    if (m_released) return 0;
    if (m_database.IsReadOnly()) return -1;
    const int saved = m_database.Save();
    if (saved != 0) return saved;
    m_order.Forget();
    if (m_letGo) m_letGo();
    // Each record's values are wiped as it is freed.
    m_database.FreeRecords();
    m_released = true;
    return 0;
}

int COpenDatabase::SaveRecordChanges(const std::vector<CRecord*>& changed)
{
    const uint64_t before = m_database.GetChangeCount();
    const int saved = m_database.Save();
    m_order.Follow(before, m_database.GetChangeCount(), changed);
    return saved;
}

void COpenDatabase::DeleteRecord(CRecord* record)
{
    const uint64_t before = m_database.GetChangeCount();
    m_database.DeleteRecord(record);
    m_order.Follow(before, m_database.GetChangeCount(), {record});
}
