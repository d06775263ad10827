/*
 * Carries out the sequence's steps for the view. The save goes to the open database, the hooks and
 * the current user to the application object, and the signal to the plug-in link. Without an
 * application object no hook runs, and each notice is posted with a null user.
 */
#include "mainwindow/records/ViewRecordChangeSteps.h"

#include "app/pluginlink/PluginLink.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/os/ChangeNotify.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/data/OpenDatabase.h"

int CViewRecordChangeSteps::SaveDatabase(const std::vector<CRecord*>* recordsAlone)
{
    // A list of records goes to SaveRecordChanges; null saves the whole file through the database
    // object.
    return recordsAlone ? m_database.SaveRecordChanges(*recordsAlone) : m_database.GetDatabase().Save();
}

void CViewRecordChangeSteps::CallRecordHook(RecordHook hook, CRecord* record)
{
    if (!m_app) return;
    switch (hook) {
    case RecordHook::kAdded: m_app->OnRecordAdded(record, m_database.GetDatabase().GetRecords()); break;
    case RecordHook::kEdited: m_app->OnRecordEdited(record, m_database.GetDatabase().GetRecords()); break;
    case RecordHook::kDeleted: m_app->OnRecordDeleted(record, m_database.GetDatabase().GetRecords()); break;
    case RecordHook::kNone: break;
    }
}

void CViewRecordChangeSteps::PostNotice(const RecordChange& change)
{
    PostDatabaseNotify(m_app ? m_app->GetCurrentUser() : nullptr, change.operation, change.itemClass, change.itemId);
}

void CViewRecordChangeSteps::SignalPlugin() { m_link.SignalDatabaseChange(); }
