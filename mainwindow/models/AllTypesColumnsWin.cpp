// The all-types layout in the preferences of the windows build.
#include <memory>

#include "app/services/ZorvikanDesktopApp.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "mainwindow/models/ListColumnLayouts.h"

namespace {

// Null when there is no application object or it is not a CZorvikanDesktopApp, so the layout is
// then neither read nor written.
CUserItem* CurrentUser()
{
    CWinApp* app = AfxGetApp();
    return app && app->IsKindOf(RUNTIME_CLASS(CZorvikanDesktopApp))
               ? static_cast<CZorvikanDesktopApp*>(app)->GetCurrentUser()
               : nullptr;
}

class CUserAllTypesColumns : public IAllTypesColumns {
public:
    bool ReadAllTypesColumns(CShowColumns& columns) override
    {
        CUserItem* user = CurrentUser();
        // Without a current user, columns keeps what it held and false tells the caller nothing
        // was read.
        if (!user) return false;
        columns = CAppPrefMgr::GetInstance()->GetPrefs()->GetShowColumns(CZorvikanDesktopApp::GetPrefsSection(), user);
        return true;
    }
    void WriteAllTypesColumns(const CShowColumns& columns) override
    {
        // Without a current user the write is dropped without a word.
        if (CUserItem* user = CurrentUser())
            CAppPrefMgr::GetInstance()->GetPrefs()->SetShowColumns(CZorvikanDesktopApp::GetPrefsSection(), user,
                                                                   columns);
    }
};

}  // namespace

// The object holds no state: each read and write asks for the current user again.
std::unique_ptr<IAllTypesColumns> MakeUserAllTypesColumns() { return std::make_unique<CUserAllTypesColumns>(); }
