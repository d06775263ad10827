#pragma once
// CViewIcons: the main view's icons: the user's custom icons, the built-in
// strips, the 19 x 15 image list the tree, the panel lists and the record
// list's header show, and the icon chooser with the program's close it may
// ask for.
#include "framework/CommonControls.h"
#include "framework/Gdi.h"
#include "mainwindow/icons/ExternalIcons.h"
#include "mainwindow/icons/IconList.h"
#include "mainwindow/view/ViewConcern.h"

class CBaseItem;
class CDC;

class CViewIcons : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // The current user's "Icons" folder (empty without a user).
    CString GetIconsFolder();
    CExternalIconResList& GetCustomIcons() { return m_customIcons; }
    // The custom icons read again from the user's folder.
    void ReloadCustomIcons();
    // A file of the "Icons" folder (its name) joins the custom icons.
    void AddCustomIconFile(const CString& fileName);
    // Image i of the 19 x 15 list is icon id i; handed to the tree, the
    // panel lists and the record list's header.
    void RebuildIconImageList();
    // Gives the panel's type and smart lists the small icons, centred in
    // cells as tall as the list font's rows.
    void GivePanelListsIcons();
    CImageList& GetSmallIcons() { return m_smallIcons; }
    // The icon shown for a record or type: never a blank cell (ShownIconId).
    int ShownIconOf(const CBaseItem& item) const;
    // A built-in icon from the strip that fits the rectangle, or a custom
    // icon scaled to it; false when there is nothing to draw.
    bool DrawItemIcon(CDC* pDC, const CRect& rect, int id);
    // The icon chooser starting from id; true and the chosen id on OK.
    bool ChooseIcon(int& id, CWnd* parent);
    // The icon chooser asked to close the program: once no dialog is open
    // over the frame, the frame is closed the ordinary way.
    LRESULT CloseForIconDeletion();

private:
    CExternalIconResList m_customIcons;
    CTypeIconStrips m_typeIconStrips;
    CImageList m_smallIcons;
    CImageList m_panelIcons;  // the small icons in cells as tall as the panel's rows
    int m_nExitAttempts = 0;
};
