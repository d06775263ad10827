// The main view's small commands that hand work elsewhere: e-mail of
// records, the exchange folder export, installation to a removable disk,
// the update check, the browser plug-in's registration and
// the user guide.
#include "mainwindow/view/ToolCommands.h"

#include <windows.h>

#include "app/AppIds.h"
#include "app/install/RemovableDiskInstaller.h"
#include "app/logon/GetExportPasswordDlg.h"
#include "app/pluginlink/BrowserPlugin.h"
#include "app/res/ExchangeRes.h"
#include "app/res/Resource.h"
#include "app/services/ExchangeService.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Record.h"
#include "core/os/FileUtils.h"
#include "core/os/HeldFolder.h"
#include "core/os/PathUtils.h"
#include "core/os/ShellFileOps.h"
#include "core/prefs/AppPrefMgr.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/OpenedCopies.h"
#include "mainwindow/view/ExchangeCommands.h"
#include "mainwindow/view/NothingToExport.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

namespace {

const int kFormatZkv3 = 4;
const int kFormatZkvFolder = 5;

const char kMailSubject[] = "Exported File";
// The web-update library, and its entry that is handed the address of the
// update information on the update server (string IDS_UPDATE_ADDRESS).
const char kWebUpdateLibrary[] = "wuw4.dll";
const char kWebUpdateEntry[] = "WebUpdate";
const char kProductWebPage[] = "http://www.corvantide.com/zorvikan/";

// The web-update library's entry: the address as a zero-terminated string.
typedef void (*WebUpdateFn)(const char* address);

}  // namespace

BEGIN_MESSAGE_MAP(CToolCommands, CViewConcern)
    ON_COMMAND(ID_EMAIL_ITEMS, &CToolCommands::OnEmailItems)
    ON_COMMAND(ID_EXPORT_ZKV, &CToolCommands::OnExportZkvFolder)
    ON_COMMAND(ID_EXPORT_ZKV_LIST, &CToolCommands::OnExportZkvFolder)
    ON_COMMAND(ID_INSTALL_REMOVABLE, &CToolCommands::OnInstallToRemovable)
    ON_COMMAND(ID_CHECK_FOR_UPDATES, &CToolCommands::OnCheckForUpdates)
    ON_COMMAND(ID_INSTALL_BROWSER_PLUGIN, &CToolCommands::OnInstallBrowserPlugin)
    ON_COMMAND(ID_UNINSTALL_BROWSER_PLUGIN, &CToolCommands::OnUninstallBrowserPlugin)
    ON_COMMAND(ID_HELP_USER_GUIDE, &CToolCommands::OnUserGuide)
END_MESSAGE_MAP()

// ---- E-mail and the exchange folder export ------------------------------------------

void CToolCommands::OnEmailItems()
{
    IExchangeService* service = GetExchangeService();
    if (!service) return;
    IExchangeService::ExportScope choice;
    choice.email = true;
    bool chosen = false;
    {
        CZorvikanDesktopView::ModalRun run(m_view);
        chosen = service->AskExportScope(
            &m_view, kFormatZkvFolder, [this](int scope) { return m_view.Exchange().HasAttachmentInScope(scope); },
            choice);
    }
    if (!chosen) return;
    const std::vector<const CRecord*> records = m_view.Exchange().RecordsInScope(choice.scope);
    if (TellNothingToExport(choice.scope, records.size())) return;
    const bool withAttachments = choice.withAttachments && choice.hasAttachments;
    const int format = withAttachments ? kFormatZkvFolder : kFormatZkv3;

    const CString temp = CAppPrefMgr::GetTempDirectory();
    if (temp.IsEmpty()) return;

    CGetExportPasswordDlg password(nullptr);
    if (m_view.RunModal(password) != IDOK) return;
    BlowfishKeyPtr cipher;
    if (!password.m_strPassword.IsEmpty()) cipher = MakeBlowfishKey(password.m_strPassword);

    // A folder of the mail's own, made new, so that all it holds is the
    // mail's: nothing an earlier mail left, no copy of an opened attachment
    // nor a record of the program's is ever in it. It is written down as
    // the program's, so that one a kill leaves goes at the next start.
    COpenedCopies mail = COpenedCopies::MailFolders();
    CString mailFolder;
    zvos::HeldFolder held;
    if (mail.MakeFolder("Mail", mailFolder, &held) != 0) {
        AfxMessageBox(IDS_EXPORT_WRITE_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Only what the mail wrote goes once it is handed over: its own folder,
    // then the temporary folder when nothing else is left in it.
    const auto removeMailFolder = [&] {
        held = zvos::HeldFolder();
        mail.Remove(GetFileNameOfPath(mailFolder));
        ::RemoveDirectoryA(temp.GetString());
    };
    // The typed name stays a name inside the mail's folder. Everything the
    // mail writes is made new in that folder as it was written down, through
    // its own handle: nothing put in its place meanwhile is written through.
    const CString name = MakeSafeFileName(choice.name) + ".zkv";
    CUserItem* user = m_view.CurrentUser();
    const CString attachments = user ? CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user) : CString();
    const ExportOutcome outcome = service->WriteExportIn(m_view.GetDatabase(), format, records, withAttachments, held,
                                                         name, cipher.get(), attachments);
    cipher.reset();
    // What the mail would lack is said before it goes.
    if (!outcome.problem.IsEmpty()) AfxMessageBox(outcome.problem, MB_OK | MB_ICONEXCLAMATION);
    if (!outcome.written) {
        removeMailFolder();
        return;
    }
    CString sent = JoinPath(mailFolder, name);
    if (format == kFormatZkvFolder) {
        // Never hand the mail program a missing or half-written archive.
        if (!service->ZipExportFolderIn(held, name)) {
            AfxMessageBox(IDS_EXPORT_WRITE_FAILED, MB_OK | MB_ICONEXCLAMATION);
            removeMailFolder();
            return;
        }
        sent += ".zip";
    }
    service->SendFileByMail(m_view.m_hWnd, sent, kMailSubject);
    removeMailFolder();
}

void CToolCommands::OnExportZkvFolder() { m_view.Exchange().ExportWithDialog(kFormatZkvFolder, IDS_EXPORT_FILTER_ZKV); }

// ---- Installation, updates, the plug-in, the guide ----------------------------------

void CToolCommands::OnInstallToRemovable()
{
    // The folder is chosen here, over the main window, which it holds while
    // it is open; the copying then runs on a thread of its own.
    CZorvikanDesktopView::ModalRun run(m_view);
    StartRemovableDiskInstall(m_view.CurrentUser(), ::GetAncestor(m_view.m_hWnd, GA_ROOT));
}

void CToolCommands::OnCheckForUpdates() { CheckForUpdates(true); }

void CToolCommands::CheckForUpdates(bool interactive)
{
    // By full path from the program's folder only: a library of that name
    // elsewhere on the search path is never run.
    const CString path = JoinPath(GetAppDirectory(), kWebUpdateLibrary);
    // Stays loaded: the library goes on working after its entry returns.
    if (HMODULE library = ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
        auto update =
            reinterpret_cast<WebUpdateFn>(reinterpret_cast<void*>(::GetProcAddress(library, kWebUpdateEntry)));
        CString address;
        address.LoadString(IDS_UPDATE_ADDRESS);
        if (update) update(address);
        return;
    }
    if (interactive && CAppPrefMgr::GetInstance()->OfferWebUpdateInstall(m_view.m_hWnd, CString()) != 0) {
        CheckForUpdates(false);
        return;
    }
    OpenWithShell(kProductWebPage);
}

void CToolCommands::OnInstallBrowserPlugin() { RegisterBrowserPluginAndAsk(true); }
void CToolCommands::OnUninstallBrowserPlugin() { RegisterBrowserPluginAndAsk(false); }

void CToolCommands::RegisterBrowserPluginAndAsk(bool install)
{
    if (!RegisterBrowserPlugin(1, install ? 1 : 0)) {
        AfxMessageBox(install ? IDS_PLUGIN_REGISTER_FAILED : IDS_PLUGIN_UNREGISTER_FAILED, MB_OK);
        return;
    }
    if (IsInternetExplorerRunning()) {
        const UINT question = install ? IDS_PLUGIN_REGISTERED_RESTART : IDS_PLUGIN_UNREGISTERED_RESTART;
        if (CQuestion(question).Ask() == Answer::Yes) RestartInternetExplorer();
    } else {
        const UINT question = install ? IDS_PLUGIN_REGISTERED_RUN : IDS_PLUGIN_UNREGISTERED_RUN;
        if (CQuestion(question).Ask() == Answer::Yes) StartInternetExplorer();
    }
}

void CToolCommands::OnUserGuide()
{
    // A missing file or viewer is the shell's to tell, or nobody's.
    CString name;
    if (!name.LoadString(IDS_USER_GUIDE_FILE)) return;
    OpenWithShell(JoinPath(GetAppDirectory(), name));
}
