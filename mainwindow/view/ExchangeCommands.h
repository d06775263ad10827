#pragma once
// CExchangeCommands: the main view's File > Import and File > Export
// commands, the import of a file named on the command line or dropped on the
// view, and what follows an import (the one record-change order, the combos,
// the list).
#include <string>
#include <vector>

#include "core/crypto/BlowfishKey.h"
#include "framework/CString.h"
#include "mainwindow/view/ViewConcern.h"

class CRecord;

class CExchangeCommands : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // A file handed over by a second start or the command line, asked about
    // first when ask is set; the program is unlocked.
    void ImportFileAsk(const CString& path, BOOL ask);
    // The File > Import flow: asks for the file (format 5: the folder) and
    // imports it, shows what was imported and reloads the view.
    void ImportWithDialog(int format, UINT stringId);
    // Reads the file, settles its format and password (restore: empties the
    // database first) and imports it. True when the text was imported or the
    // user cancelled the password; false after a message. What the file's
    // import left out is appended to leftOut under the file's name.
    bool ImportFile(int format, const CString& path, std::vector<CRecord*>& imported, CString& leftOut, bool restore);
    // Adds what the text holds to the database, then saves once, posts the
    // notices, refills the combos and signals the plug-in. cipher: null for
    // plain text. Returns the lines left out (empty: none). Work past the
    // progress delay shows the progress window; a running auto-lock
    // countdown starts again at the end.
    CString ImportRecords(int format, const std::string& text, const BlowfishKeyPtr& cipher, const CString& path,
                          std::vector<CRecord*>& imported);
    // The records an import added, in the confirmation dialog, with the
    // lines it left out; with no records, the lines left out in a message.
    void ShowImportedRecords(const std::vector<CRecord*>& imported, const CString& leftOut);
    // Added records (an import's or a paste's) that the type filter shows
    // join the list where one sorted insert after another would put them,
    // each selected (the others' selection is the caller's), in one pass
    // over the rows and without a repaint or a selection notice per row; the
    // selection's notice follows as the rows' own would have left it.
    void ShowAddedRecordsSelected(const std::vector<CRecord*>& records);
    // The progress delay (1 s; tests shorten it).
    void SetBusyProgressDelayMs(DWORD delayMs) { m_nBusyProgressDelayMs = delayMs; }
    DWORD GetBusyProgressDelayMs() const { return m_nBusyProgressDelayMs; }
    // The File > Export flow: scope, target and password, the export and its
    // message.
    void ExportWithDialog(int format, UINT filterId);
    // The records of an export scope: 0 all, 1 the current view's, 2 the
    // selected ones.
    std::vector<const CRecord*> RecordsInScope(int scope);
    // Whether a record of the export scope (0 all, 1 the current view, 2 the
    // selected ones) has an attachment; false for any other scope.
    bool HasAttachmentInScope(int scope);
    // Every record of the database that is not deleted yet reported as
    // deleted to the event log and the smart lists (before a restore
    // empties the database).
    void LogAllRecordsDeleted();

protected:
    // ImportRecords' work: the records added, listed, logged and saved; the
    // lines left out.
    CString AddImportedRecords(int format, const std::string& text, const BlowfishKeyPtr& cipher, const CString& path,
                               std::vector<CRecord*>& imported);
    void OnImportZkvFolder();
    void OnImportZkv();
    void OnImportCsv();
    void OnImport1Password();
    void OnImportEWallet();
    void OnImportYaps();
    void OnImportCryptinfo();
    void OnImportMobileSafe();
    void OnImportTopSecret();
    void OnImportDatabase();
    void OnExportZkv3();
    void OnExportZkv4();
    void OnExportCsv();
    DECLARE_MESSAGE_MAP()

    // Work that lasts longer than this shows the progress window.
    DWORD m_nBusyProgressDelayMs = 1000;
};
