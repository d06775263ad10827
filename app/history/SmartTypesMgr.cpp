/*
 * Routes record events of the view's database to four smart lists that share one serializer. Each
 * handler first loads the list it touches and then adds or removes the record, and that list's
 * Save rewrites its kind's ids. Switching users resets every list and reopens the serializer on
 * the new user's file.
 */
#include "app/history/SmartTypesMgr.h"

namespace {

UserFilePathFn OrDefault(UserFilePathFn pathOf) { return pathOf ? pathOf : UserFilePathFn(DefaultSmartTypesPath); }

}  // namespace

// m_serializer is built by calling m_pathOf, and members are initialized in declaration order, so
// m_pathOf must be declared before m_serializer.
CSmartTypesMgr::CSmartTypesMgr(CUserItem* user, UserFilePathFn pathOf)
    : m_user(user), m_pathOf(OrDefault(std::move(pathOf))), m_serializer(m_pathOf(user)),
      m_recentlyAdded(kSmartRecentlyAdded, &m_serializer), m_recentlyViewed(kSmartRecentlyViewed, &m_serializer),
      m_recentlyModified(kSmartRecentlyModified, &m_serializer), m_mostViewed(&m_serializer)
{}

CSmartTypesMgr::~CSmartTypesMgr() = default;

CSmartType& CSmartTypesMgr::Loaded(CSmartType& list, const CRecordList& records)
{
    // Loading first matters because Add ends in Save. On an unloaded list, that Save would replace
    // the kind's stored ids with just the new record.
    list.Load(records);
    return list;
}

void CSmartTypesMgr::OnRecordAdded(CRecord* record, const CRecordList& records)
{
    if (!record) return;
    // A new record counts as modified too, so it enters both lists.
    Loaded(m_recentlyAdded, records).Add(record);
    Loaded(m_recentlyModified, records).Add(record);
}

void CSmartTypesMgr::OnRecordEdited(CRecord* record, const CRecordList& records)
{
    if (!record) return;
    Loaded(m_recentlyModified, records).Add(record);
}

void CSmartTypesMgr::OnRecordViewed(CRecord* record, const CRecordList& records)
{
    if (!record) return;
    Loaded(m_recentlyViewed, records).Add(record);
    Loaded(m_mostViewed, records).Add(record);
}

void CSmartTypesMgr::OnRecordDeleted(CRecord* record, const CRecordList& records)
{
    Loaded(m_recentlyAdded, records).Remove(record);
    Loaded(m_recentlyModified, records).Remove(record);
    Loaded(m_recentlyViewed, records).Remove(record);
    Loaded(m_mostViewed, records).Remove(record);
}

void CSmartTypesMgr::GetRecentlyAdded(const CRecordList& records, CRecordPtrArray& out)
{
    m_recentlyAdded.GetRecords(records, out);
}

void CSmartTypesMgr::GetRecentlyViewed(const CRecordList& records, CRecordPtrArray& out)
{
    m_recentlyViewed.GetRecords(records, out);
}

void CSmartTypesMgr::GetMostViewed(const CRecordList& records, CRecordPtrArray& out)
{
    m_mostViewed.GetRecords(records, out);
}

void CSmartTypesMgr::SetUser(CUserItem* user, bool onlyIfOther)
{
    if (!user || (onlyIfOther && user == m_user)) return;
    m_user = user;
    // Lists are reset before the serializer reopens, so each one loads the new user's ids on its
    // next use.
    m_recentlyAdded.Reset();
    m_recentlyModified.Reset();
    m_recentlyViewed.Reset();
    m_mostViewed.Reset();
    m_serializer.Reopen(m_pathOf(user));
}

CSmartType& CSmartTypesMgr::GetList(int kind)
{
    switch (kind) {
    case kSmartRecentlyAdded: return m_recentlyAdded;
    case kSmartRecentlyModified: return m_recentlyModified;
    case kSmartRecentlyViewed: return m_recentlyViewed;
    // Any kind other than the three above gets the most-viewed list.
    default: return m_mostViewed;
    }
}
