#pragma once
// CSmartTypesMgr: the current user's four smart lists and their file. The
// lists point into the view's database: after the database is reloaded or
// its records are freed, SetUser(user, false) must empty them.
//
// A list holds what was stored plus what this run added: each list reads its
// stored ids against the database's records before its first change, so no
// change ever writes a list that was not read first (whatever the view mode,
// and after every reset).
#include "app/history/SmartType.h"
#include "app/services/UserFilePaths.h"

class CUserItem;

class CSmartTypesMgr {
public:
    explicit CSmartTypesMgr(CUserItem* user, UserFilePathFn pathOf = UserFilePathFn());
    // The lists, then the serializer, which writes the file.
    virtual ~CSmartTypesMgr();

    // records: the database's records, which the stored ids name.
    void OnRecordAdded(CRecord* record, const CRecordList& records);
    void OnRecordEdited(CRecord* record, const CRecordList& records);
    void OnRecordViewed(CRecord* record, const CRecordList& records);
    void OnRecordDeleted(CRecord* record, const CRecordList& records);

    void GetRecentlyAdded(const CRecordList& records, CRecordPtrArray& out);
    void GetRecentlyViewed(const CRecordList& records, CRecordPtrArray& out);
    void GetMostViewed(const CRecordList& records, CRecordPtrArray& out);

    // Nothing for a null user, or for the own user when onlyIfOther is set;
    // otherwise the lists are emptied and the file of that user is opened
    // (after the old one was written).
    void SetUser(CUserItem* user, bool onlyIfOther);

    CUserItem* GetUser() const { return m_user; }
    CSmartType& GetList(int kind);

private:
    // The list, read from the file first when it was not yet.
    static CSmartType& Loaded(CSmartType& list, const CRecordList& records);

    CUserItem* m_user;
    UserFilePathFn m_pathOf;
    CSmartTypesSerializer m_serializer;
    CSmartType m_recentlyAdded;
    CSmartType m_recentlyViewed;
    CSmartType m_recentlyModified;
    CMostViewed m_mostViewed;
};
