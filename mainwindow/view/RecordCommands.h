#pragma once
// CRecordCommands: the main view's record commands (new, edit, delete,
// duplicate, customise, the attachment, delete duplicates) with their
// updates, and what
// follows every record change the view makes: the save, the event log and
// smart lists, the change notices and the plug-in's signal, a failed save
// said to the user.
#include <cstdint>
#include <vector>

#include "core/items/UniqueKey.h"
#include "framework/CString.h"
#include "mainwindow/view/ViewConcern.h"

class CCmdUI;
class CRecord;
class CRecordChangeSequence;

class CRecordCommands : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The record editor on a new record with the presets (title in field 1,
    // address in field 4); KEY_ALL as type makes a web login.
    void RunNewItemDialog(const uint8_t typeKey[kUniqueKeySize], const uint8_t categoryKey[kUniqueKeySize],
                          const CString& title, const CString& address);
    void EditRecord(CRecord* record);
    // The editor on a copy of the record; the views refreshed afterwards.
    void DuplicateRecord(CRecord* source);
    // Custom labels and masking of the record, saved on OK.
    void CustomizeRecord(CRecord* record);
    // Deletes what is selected in the current mode, without asking.
    void DeleteSelectedRecords();
    // Deletes these records (tombstones stay in the list, holding the moment
    // when; 0: now), then saves and tells the others once.
    // keepAttachmentFiles: a cut's, whose files wait for the paste.
    void DeleteRecords(const std::vector<CRecord*>& records, bool keepAttachmentFiles = false, int32_t when = 0);
    // What follows a change the view made: save, event log and smart lists,
    // change notices, plug-in signal. A failed save is reported. The save's
    // result.
    int CommitRecordChange(const CRecordChangeSequence& change);
    // What the user is told when the database could not be saved (result:
    // the save's error); empty for a database held read-only, whose own
    // notice said so.
    CString SaveFailedText(int result) const;
    // Refills the current mode and both combos.
    void RefreshViewsAndCombos();

protected:
    void OnNewItem();
    void OnEditItem();
    void OnUpdateNeedsSelection(CCmdUI* pCmdUI);
    void OnDeleteItem();
    void OnUpdateDeleteItem(CCmdUI* pCmdUI);
    void OnDuplicateItem();
    void OnCustomizeFields();
    void OnAttachment();
    void OnUpdateAttachment(CCmdUI* pCmdUI);
    void OnDeleteDuplicates();
    DECLARE_MESSAGE_MAP()
};
