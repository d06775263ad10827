/*
 * Keeps the view's custom icons and builds the image lists shown by the tree, the record list's
 * header and the panel lists, drawing the built-in strip and each custom icon into one row of 19 x
 * 15 cells over a key colour that the image list then masks out. RebuildIconImageList reads
 * m_customIcons, so ReloadCustomIcons or AddCustomIconFile must run before it, and it ends by
 * calling GivePanelListsIcons, which derives taller cells from m_smallIcons. The icon chooser
 * reaches these members through a host object made for each call. The host's exit request posts
 * WM_CLOSE_FOR_ICON_DELETION to the view, and CloseForIconDeletion posts the same message again
 * for as long as a dialog keeps the frame disabled.
 */
#include "mainwindow/view/ViewIcons.h"

#include <shellapi.h>

#include "app/res/Resource.h"
#include "core/items/Record.h"
#include "core/os/PathUtils.h"
#include "core/prefs/AppPrefMgr.h"
#include "framework/DC.h"
#include "framework/FrameWnd.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/icons/ChooseIconDlg.h"
#include "mainwindow/icons/IconCatalog.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

namespace {

// Each cell is filled with this colour first, and the same colour is passed to Add as the mask, so
// any pixel left in it shows as transparent.
constexpr COLORREF kIconKey = RGB(0xFC, 0xCC, 0xFC);
constexpr int kIconCellWidth = 19;
constexpr int kIconCellHeight = 15;
// Attempts to close the dialogs over the frame before giving up the exit.
constexpr int kMaxExitAttempts = 50;

// What the icon chooser asks of the view.
class CViewIconChooserHost : public IIconChooserHost {
public:
    CViewIconChooserHost(CViewIcons& icons, CZorvikanDesktopView& view) : m_icons(icons), m_view(view) {}
    CString GetIconsFolder() override { return m_icons.GetIconsFolder(); }
    CExternalIconResList& GetCustomIcons() override { return m_icons.GetCustomIcons(); }
    bool DrawItemIcon(CDC* pDC, const CRect& rect, int id) override { return m_icons.DrawItemIcon(pDC, rect, id); }
    void AddCustomIconFile(const CString& fileName) override { m_icons.AddCustomIconFile(fileName); }
    void RebuildIconImageList() override { m_icons.RebuildIconImageList(); }
    void ShowFileInExplorer(const CString& path) override
    {
        // Explorer's /Select switch opens the folder that holds path, with that file selected.
        const CString parameters = "/Select," + path;
        SHELLEXECUTEINFOA info{};
        info.cbSize = sizeof info;
        // NOASYNC makes the launch complete before the call returns, and FLAG_NO_UI shows no error
        // dialog if it fails; the result is not checked.
        info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        info.lpVerb = "Open";
        info.lpFile = "Explorer.exe";
        info.lpParameters = parameters;
        info.nShow = SW_SHOWNORMAL;
        ::ShellExecuteExA(&info);
    }
    // The message is posted, not handled here, so it is only handled once the chooser's modal loop
    // hands control back to the message queue.
    void RequestExit() override { m_view.PostMessage(WM_CLOSE_FOR_ICON_DELETION, 0, 0); }

private:
    CViewIcons& m_icons;
    CZorvikanDesktopView& m_view;
};

}  // namespace

CString CViewIcons::GetIconsFolder()
{
    CUserItem* user = CZorvikanDesktopView::CurrentUser();
    // Without a current user the folder is empty, and ReloadCustomIcons treats an empty folder as
    // clearing every custom icon.
    return user ? CAppPrefMgr::GetInstance()->GetIconsDirectory(user) : CString();
}

void CViewIcons::ReloadCustomIcons()
{
    const CString folder = GetIconsFolder();
    if (folder.IsEmpty())
        m_customIcons.RemoveAllIcons();
    else
        m_customIcons.Rescan(folder);
}

void CViewIcons::AddCustomIconFile(const CString& fileName)
{
    m_customIcons.AddFile(JoinPath(GetIconsFolder(), fileName));
}

void CViewIcons::RebuildIconImageList()
{
    // There is one cell for every id from 0 to the last id, so image i is icon i; for example, a
    // last id of 30 gives a strip 31 * 19 = 589 pixels wide.
    const int last = ImageListLastId(m_customIcons.GetIds());
    const int width = (last + 1) * kIconCellWidth;
    HDC screen = ::GetDC(m_view.m_hWnd);
    HDC mem = ::CreateCompatibleDC(screen);
    // If the bitmap cannot be made, the list is still created again but left empty, and the tree
    // and lists are still given it.
    HBITMAP cells = ::CreateCompatibleBitmap(screen, width, kIconCellHeight);
    if (cells) {
        HGDIOBJ old = ::SelectObject(mem, cells);
        const RECT all{0, 0, width, kIconCellHeight};
        HBRUSH key = ::CreateSolidBrush(kIconKey);
        ::FillRect(mem, &all, key);
        ::DeleteObject(key);
        CBitmap strip;
        if (strip.LoadBitmap(IDB_SMALL_ICONS)) {
            HDC stripDc = ::CreateCompatibleDC(screen);
            HGDIOBJ oldStrip = ::SelectObject(stripDc, strip.m_hObject);
            ::BitBlt(mem, 0, 0, kBuiltInIconCount * kIconCellWidth, kIconCellHeight, stripDc, 0, 0, SRCCOPY);
            ::SelectObject(stripDc, oldStrip);
            ::DeleteDC(stripDc);
        }
        CDC* dc = CDC::FromHandle(mem);
        for (int i = 0; i < m_customIcons.GetIconCount(); ++i) {
            CExternalIconRes* icon = m_customIcons.GetAt(i);
            const int id = icon->GetId();
            // Built-in ids keep their own pictures; ids past the bound have
            // no cell (ImageListLastId).
            if (id < kBuiltInIconCount || id > kMaxImageListIconId) continue;
            // Each icon is drawn into the cell at its id's offset; for example, id 40 covers x 760
            // to 779.
            icon->Draw(dc, id * kIconCellWidth, 0, id * kIconCellWidth + kIconCellWidth, kIconCellHeight);
        }
        ::SelectObject(mem, old);
    }
    // The old list is destroyed before the new one is made; the controls below are then handed the
    // new list.
    m_smallIcons.DeleteImageList();
    m_smallIcons.Create(kIconCellWidth, kIconCellHeight, ILC_COLOR32 | ILC_MASK, 0, 1);
    // The strip is split into 19-pixel images, and the key colour is masked out.
    if (cells) m_smallIcons.Add(cells, kIconKey);
    if (cells) ::DeleteObject(cells);
    ::DeleteDC(mem);
    ::ReleaseDC(m_view.m_hWnd, screen);

    CRecordListCtrl& recordList = m_view.GetRecordList();
    if (recordList.m_hWnd)
        if (CHeaderCtrl* header = recordList.GetHeaderCtrl()) header->SetImageList(&m_smallIcons);
    // The panel icons are built again from the new small icons.
    GivePanelListsIcons();
    CTreeCtrlEx& tree = m_view.GetTree();
    if (tree.m_hWnd) tree.SetImageList(&m_smallIcons, TVSIL_NORMAL);
}

void CViewIcons::GivePanelListsIcons()
{
    CListCtrlEx& types = m_view.GetPanelTypes();
    CListCtrlEx& smartLists = m_view.GetPanelSmartLists();
    // Nothing is done when neither panel list exists.
    if (!types.m_hWnd && !smartLists.m_hWnd) return;
    // A list view draws a small icon at the top of a row taller than it: in
    // rows as tall as a large font's, the icons sit in the middle of cells
    // of that height.
    HDC screen = ::GetDC(m_view.m_hWnd);
    TEXTMETRICA tm{};
    const HFONT listFont = m_view.GetListFont();
    // The row height comes from the view's list font, or from the stock GUI font when there is
    // none.
    HGDIOBJ oldFont = ::SelectObject(screen, listFont ? listFont : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetricsA(screen, &tm);
    ::SelectObject(screen, oldFont);
    const int height = (int)tm.tmHeight;
    CImageList* images = &m_smallIcons;
    const int count = m_smallIcons.GetSafeHandle() ? m_smallIcons.GetImageCount() : 0;
    // A taller list is built only when rows are taller than 15 pixels and icons exist; otherwise,
    // or if the bitmap fails, the panel lists get the small icons unchanged.
    if (height > kIconCellHeight && count > 0) {
        HDC mem = ::CreateCompatibleDC(screen);
        HBITMAP cells = ::CreateCompatibleBitmap(screen, count * kIconCellWidth, height);
        if (cells) {
            HGDIOBJ old = ::SelectObject(mem, cells);
            const RECT all{0, 0, count * kIconCellWidth, height};
            HBRUSH key = ::CreateSolidBrush(kIconKey);
            ::FillRect(mem, &all, key);
            ::DeleteObject(key);
            for (int i = 0; i < count; ++i)
                ImageList_Draw(m_smallIcons.GetSafeHandle(), i, mem, i * kIconCellWidth, (height - kIconCellHeight) / 2,
                               ILD_NORMAL);
            ::SelectObject(mem, old);
            m_panelIcons.DeleteImageList();
            m_panelIcons.Create(kIconCellWidth, height, ILC_COLOR32 | ILC_MASK, 0, 1);
            m_panelIcons.Add(cells, kIconKey);
            ::DeleteObject(cells);
            images = &m_panelIcons;
        }
        ::DeleteDC(mem);
    }
    ::ReleaseDC(m_view.m_hWnd, screen);
    if (types.m_hWnd) types.SetImageList(images, LVSIL_SMALL);
    if (smartLists.m_hWnd) smartLists.SetImageList(images, LVSIL_SMALL);
}

int CViewIcons::ShownIconOf(const CBaseItem& item) const
{
    // Pictures the image list holds a cell for.
    auto havePicture = [this](int id) {
        // An id counts only if it is within the image list's bound and a custom icon has that id;
        // this test is passed to ShownIconId.
        return id <= kMaxImageListIconId && m_customIcons.FindById((WORD)id) != nullptr;
    };
    int typeIcon = -1;
    if (const CRecord* record = dynamic_cast<const CRecord*>(&item)) {
        const CBaseItem* type = m_view.GetDatabase().GetTypes().FindByKey(record->GetTypeKey());
        // A record whose type is not found uses kDefaultItemIcon as its type's icon; an item that
        // is not a record passes -1.
        typeIcon = type ? type->GetIcon() : kDefaultItemIcon;
    }
    return ShownIconId(item.GetIcon(), typeIcon, havePicture);
}

bool CViewIcons::DrawItemIcon(CDC* pDC, const CRect& rect, int id)
{
    if (!pDC) return false;
    if (id >= 0 && id < kBuiltInIconCount) {
        // The built-in strips are loaded on first use.
        if (!m_typeIconStrips.IsLoaded()) m_typeIconStrips.Load();
        return m_typeIconStrips.Draw(pDC->GetSafeHdc(), rect, id);
    }
    // Other ids must fit a WORD to be looked up; a negative or larger id draws nothing and returns
    // false.
    CExternalIconRes* icon = id >= 0 && id <= 0xFFFF ? m_customIcons.FindById((WORD)id) : nullptr;
    if (!icon) return false;
    icon->Draw(pDC, rect.left, rect.top, rect.right, rect.bottom);
    return true;
}

bool CViewIcons::ChooseIcon(int& id, CWnd* parent)
{
    CViewIconChooserHost host(*this, m_view);
    CChooseIconDlg dlg(host, parent ? parent : &m_view);
    dlg.SelectIconId(id);
    // The id is changed only on OK; on cancel the caller's value is kept.
    if (m_view.RunModal(dlg) != IDOK) return false;
    id = dlg.GetSelectedIconId();
    return true;
}

LRESULT CViewIcons::CloseForIconDeletion()
{
    CFrameWnd* frame = m_view.GetParentFrame();
    if (!frame) return 0;
    // An enabled frame means no modal dialog is left over it, so the counter resets and the frame
    // gets an ordinary WM_CLOSE.
    if (::IsWindowEnabled(frame->m_hWnd)) {
        m_nExitAttempts = 0;
        frame->PostMessage(WM_CLOSE, 0, 0);
        return 0;
    }
    // A dialog is still open over the frame: cancel it (what it held is not
    // saved) and look again.
    if (++m_nExitAttempts > kMaxExitAttempts) {
        m_nExitAttempts = 0;
        return 0;
    }
    HWND popup = ::GetLastActivePopup(frame->m_hWnd);
    // The frame's last active popup is sent IDCANCEL, and the message is posted again so the frame
    // is checked after that dialog has handled it.
    if (popup && popup != frame->m_hWnd) ::PostMessageA(popup, WM_COMMAND, IDCANCEL, 0);
    m_view.PostMessage(WM_CLOSE_FOR_ICON_DELETION, 0, 0);
    return 0;
}
