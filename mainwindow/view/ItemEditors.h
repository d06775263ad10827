#pragma once
// CItemEditors: the main view's side of the type and category editors; every
// change they make is saved and told as it is made, and the views and the
// filter combos follow.
#include "mainwindow/view/ViewConcern.h"

class CTypeItem;
class CWnd;

class CItemEditors : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The type (or category) list editor over the database, as a child of
    // parent (the view when null).
    void RunItemEditor(bool types, CWnd* parent);
    // The type definition dialog over the type; the caller adds a new type
    // and saves.
    INT_PTR RunDefineTypeDialog(CTypeItem& type, bool isNew);
};
