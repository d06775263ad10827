#pragma once
// CPrintCommands: printing of the record list (list mode) or of the selected
// record through the framework's print job, and the print preview. The
// view's print overrides hand each step of a job to it.
#include <memory>

#include "framework/Gdi.h"
#include "mainwindow/printing/PrintLayout.h"
#include "mainwindow/view/ViewConcern.h"

class CCmdUI;
class CDC;
class CPrintInfo;

class CPrintCommands : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // Prints the selected record (command 32906), in any mode; the choice
    // lasts exactly one print job, however it ends.
    void OnPrintRecord();
    bool IsPrintingRecord() const { return m_bPrintRecord; }
    static bool IsPrintPreviewFlagSet() { return s_bPrintPreview; }
    bool IsPrinting() const { return m_bPrinting; }
    // The steps of a print job, as the view's overrides are called.
    BOOL OnPreparePrinting(CPrintInfo* pInfo);
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
    void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The view is drawn: a print preview that has closed gives the plug-in
    // and the tool bar back.
    void OnViewDrawn();
    // Ends an open print preview: its pages show records, so it goes with
    // them (the lock, a reopen of the database).
    void EndPreview();

protected:
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnUpdatePrintCommands(CCmdUI* pCmdUI);
    // The report of this job measured with the printer's font: the list, or
    // the selected record; null while locked.
    std::unique_ptr<CPrintLayout> LayOutReport(CDC* pDC);
    void DrawPrintItem(CDC* pDC, const PrintItem& item);
    DECLARE_MESSAGE_MAP()

    bool m_bPrintRecord = false;
    bool m_bPrinting = false;
    CFont m_printerFont;
    int m_nPrinterLineHeight = 0;
    int m_nPrintMargin = 0;
    int m_nPrintPageWidth = 0;
    // The printed record's icon.
    int m_nPrintIcon = 0;
    std::unique_ptr<CPrintLayout> m_printLayout;
    // Set from the start of a print preview until the view is next drawn.
    static bool s_bPrintPreview;
};
