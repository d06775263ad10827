/*
 * Lazily builds a smart-types manager and a search-history manager, each made on first use for
 * whoever the current-user function names at that moment, and drops both in ReleaseHistories,
 * which the destructor calls. The record hooks log an event, except for viewing, and then hand the
 * record to the smart-types manager. The smart lists and recent searches go straight to their
 * manager, so any of these calls may create it.
 */
#include "app/services/AppServices.h"

#include "app/history/LogEvents.h"
#include "core/items/Record.h"
#include "core/users/UserItem.h"

CAppServices::CAppServices(CurrentUserFn currentUser, UserFilePathFn smartTypesPath, UserFilePathFn searchHistoryPath)
    : m_currentUser(std::move(currentUser)), m_smartTypesPath(std::move(smartTypesPath)),
      m_searchHistoryPath(std::move(searchHistoryPath))
{}

CAppServices::~CAppServices() { ReleaseHistories(); }

CSmartTypesMgr& CAppServices::SmartTypes()
{
    // Without a current-user function, or with no current user, the manager is made with a null
    // user; later calls reuse it until it is released.
    if (!m_smartTypes) m_smartTypes = CreateSmartTypesMgr(m_currentUser ? m_currentUser() : nullptr);
    return *m_smartTypes;
}

CSearchHistoryMgr& CAppServices::SearchHistory()
{
    if (!m_searchHistory) m_searchHistory = CreateSearchHistoryMgr(m_currentUser ? m_currentUser() : nullptr);
    return *m_searchHistory;
}

std::shared_ptr<CSmartTypesMgr> CAppServices::CreateSmartTypesMgr(CUserItem* user)
{
    return std::make_shared<CSmartTypesMgr>(user, m_smartTypesPath);
}

std::shared_ptr<CSearchHistoryMgr> CAppServices::CreateSearchHistoryMgr(CUserItem* user)
{
    return std::make_shared<CSearchHistoryMgr>(user, m_searchHistoryPath);
}

void CAppServices::LogRecordEvent(CRecord* record, const char* name, const char* action)
{
    // The first field as stored, never masked.
    const CString field = record->GetFieldDisplayText(0, false);
    // No current user leaves the logged user name empty.
    CUserItem* user = m_currentUser ? m_currentUser() : nullptr;
    auto param = std::make_shared<CLogEventParam>(1);
    param->SetName(name).SetAction(action).SetDescription(field).SetNewValue(field);
    param->SetUserName(user ? user->GetDisplayName() : CString());
    CLogEvents::GetInstance()->Add(std::make_shared<CLogEvent>(param));
}

void CAppServices::OnRecordViewed(CRecord* record)
{
    if (!record) return;
    // The most-viewed list compares the new count.
    record->SetViewCount(record->GetViewCount() + 1);
    SmartTypes().OnRecordViewed(record);
}

void CAppServices::OnRecordAdded(CRecord* record)
{
    if (!record) return;
    LogRecordEvent(record, "Add record", "Record added");
    SmartTypes().OnRecordAdded(record);
}

void CAppServices::OnRecordEdited(CRecord* record)
{
    if (!record) return;
    LogRecordEvent(record, "Edit record ", "Record edited");
    SmartTypes().OnRecordEdited(record);
}

void CAppServices::OnRecordDeleted(CRecord* record)
{
    if (!record) return;
    LogRecordEvent(record, "Delete record", "Record deleted");
    SmartTypes().OnRecordDeleted(record);
}

void CAppServices::GetRecentlyAdded(const CRecordList& records, CRecordPtrArray& out)
{
    SmartTypes().GetRecentlyAdded(records, out);
}

void CAppServices::GetRecentlyViewed(const CRecordList& records, CRecordPtrArray& out)
{
    SmartTypes().GetRecentlyViewed(records, out);
}

void CAppServices::GetMostViewed(const CRecordList& records, CRecordPtrArray& out)
{
    SmartTypes().GetMostViewed(records, out);
}

void CAppServices::GetRecentSearches(CStringArray& texts) { SearchHistory().GetAll(texts); }

void CAppServices::AddRecentSearch(const CString& text) { SearchHistory().Add(text); }

void CAppServices::ClearRecentSearches(bool clear) { SearchHistory().Clear(clear); }

void CAppServices::SwitchHistoriesUser(CUserItem* user, bool onlyIfOther)
{
    // Only the smart-types manager takes onlyIfOther; the search history is always moved to the
    // user.
    if (m_smartTypes) m_smartTypes->SetUser(user, onlyIfOther);
    if (m_searchHistory) m_searchHistory->SetUser(user);
}

void CAppServices::OpenHistories()
{
    // Called only to create each missing manager.
    SmartTypes();
    SearchHistory();
}

void CAppServices::ReleaseHistories()
{
    // Each manager is released here rather than in the caller; a later call makes a new one for
    // the user current then.
    m_smartTypes.reset();
    m_searchHistory.reset();
}
