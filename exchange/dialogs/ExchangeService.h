/*
 * Declares the concrete IExchangeService whose overrides form two paths: reading an import file,
 * asking for its password, importing its text and showing what arrived, and, for export, showing a
 * tip, asking scope and a folder name, writing the text, zipping the folder and mailing a file.
 */
#pragma once
// CExchangeService: the import and export layer as the main view reaches
// it (app/services/ExchangeService.h): the portable reading, importing and
// writing of exchange texts, and the dialogs of both. The program installs
// one at start-up. Windows build only.
#include "app/services/ExchangeService.h"

class CExchangeService : public IExchangeService {
public:
    CString MessageText(unsigned messageId) override;
    ImportFile ReadImportFile(const CString& path, int format, const BlowfishKeyPtr& masterKey) override;
    BlowfishKeyPtr AskImportPassword(CWnd* parent, const std::string& text) override;
    CString ImportText(CDatabaseObj& db, int format, const std::string& text, const BlowfishContext* cipher,
                       const CString& sourcePath, const CString& attachmentsFolder, CNotifyProviderList* notices,
                       std::vector<CRecord*>& imported) override;
    void ShowImported(CWnd* parent, const std::vector<CRecord*>& records, const CString& leftOut) override;

    bool ShowTip(CWnd* parent, int kind) override;
    // hasAttachmentInScope is asked per scope index; choice is filled only when the call returns
    // true.
    bool AskExportScope(CWnd* parent, int format, const std::function<bool(int)>& hasAttachmentInScope,
                        ExportScope& choice) override;
    bool AskExportFolderName(CWnd* parent, const CString& folder, CString& path) override;
    ExportOutcome WriteExport(const CDatabaseObj& db, int format, const std::vector<const CRecord*>& records,
                              bool withAttachments, const CString& path, const BlowfishContext* cipher,
                              const CString& attachmentsFolder) override;
    // Takes the same inputs as WriteExport except that the target is a name inside an already held
    // folder, not a full path; ZipExportFolderIn pairs with ZipExportFolder the same way.
    ExportOutcome WriteExportIn(const CDatabaseObj& db, int format, const std::vector<const CRecord*>& records,
                                bool withAttachments, const zvos::HeldFolder& folder, const CString& name,
                                const BlowfishContext* cipher, const CString& attachmentsFolder) override;

    bool ZipExportFolder(const CString& folder) override;
    bool ZipExportFolderIn(const zvos::HeldFolder& folder, const CString& name) override;
    unsigned long SendFileByMail(HWND owner, const CString& path, const CString& subject) override;
};
