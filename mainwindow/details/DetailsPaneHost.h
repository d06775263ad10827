#pragma once
// IDetailsPaneHost: what the details pane asks of the one that owns it: the
// selected record, its drawing and links, and what its buttons, its scroll
// and a double click do with the record.
#include <windows.h>

#include "framework/CString.h"

class CRecord;

class IDetailsPaneHost {
public:
    virtual ~IDetailsPaneHost() = default;
    // The record selected in the current mode, or null.
    virtual CRecord* SelectedRecord() = 0;
    // The selected record shown again: the copy buttons placed for it.
    virtual void ShowSelectedRecord() = 0;
    // Draws the selected record into the client rectangle scrolled by
    // scrollY; the height of what was laid out.
    virtual int DrawPane(HDC dc, const RECT& client, int scrollY) = 0;
    // The address of the link under the point, when it may be opened.
    virtual const CString* LinkAt(POINT point) const = 0;
    // The text on the clipboard as the program's own.
    virtual void CopyText(const CString& text) = 0;
    // The name of the record's category.
    virtual CString CategoryNameOf(const CRecord& record) = 0;
    // The record's attachment opened or written into a folder.
    virtual void SaveAttachment(CRecord* record) = 0;
    // The record editor on the record.
    virtual void EditRecord(CRecord* record) = 0;
};
