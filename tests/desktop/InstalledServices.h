#pragma once
// The layers beside the main window (import, export and backup, the file
// syncs, the clipboard's exchange text), installed as the program installs
// them, for as long as the object lives. Windows build only.
#include "app/services/ExchangeService.h"
#include "app/services/RecordClipboardText.h"
#include "app/services/SyncCommands.h"
#include "exchange/backup/ExchangeBackupService.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "exchange/dialogs/ExchangeService.h"
#include "sync/dialogs/ProgramSyncCommands.h"

namespace zvtest {

class InstalledServices {
public:
    InstalledServices()
        : m_exchange(SetExchangeService(&m_exchangeService)), m_sync(SetSyncCommands(&m_syncCommands)),
          m_clipboard(SetRecordClipboardText(&m_clipboardText)), m_backup(&m_backupService)
    {}
    ~InstalledServices()
    {
        SetExchangeService(m_exchange);
        SetSyncCommands(m_sync);
        SetRecordClipboardText(m_clipboard);
    }
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;

private:
    CExchangeService m_exchangeService;
    CProgramSyncCommands m_syncCommands;
    CRecordClipboardExchange m_clipboardText;
    CExchangeBackupService m_backupService;
    IExchangeService* m_exchange;
    ISyncCommands* m_sync;
    IRecordClipboardText* m_clipboard;
    CScopedBackupService m_backup;
};

}  // namespace zvtest
