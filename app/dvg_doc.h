// CDvgDoc: the document of the Main View, of every report window and of every timeline
// window. Its requests, queries and refresh engine are those of ReportDocState; this class
// ties them to the framework: templates, views, the saved Main View request, report windows.
#pragma once
#include "app/report_doc_state.h"
#include "framework/document.h"

class CDvgDoc : public CDocument, public ReportDocState {
    DECLARE_DYNCREATE(CDvgDoc)

public:
    CDvgDoc();
    ~CDvgDoc() override;

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const char* path) override;
    void OnIdle() override;
    void OnRefresh();

    // Opens a report or timeline window for a filled request (its interval and, for a
    // timeline, its times are set here). False when no window opened.
    bool OpenReport(ReportRequest& request, const ReportRequest* second = nullptr);
    // Writes the Main View's request to section Reports (Users and Sites displays only); once
    // the last save is done nothing more is written.
    void SaveMainView(bool last = true);
    static void OnRequestComplete(CDvgDoc* document, DVGReportData* data, int code);

    // Report commands (app/reports/report_command_doc.cpp): refused, or opened with the
    // command's request; true when a report window opened.
    bool RunReportCommand(UINT id);
    bool RunNodeOrTimeDialog(int dialog, ReportRequest& request, struct ReportDialogOutcome& outcome);
    void OnReportCommand(UINT id);
    // Reports > Wizard: the report wizard, then its report after Finish.
    void OnReportWizard();

    DECLARE_MESSAGE_MAP()

protected:
    bool NodeCounterShown() override;
    int FetchNodeCount() override;
    void OnResultsChanged() override;

private:
    bool m_mainViewSaved = false;
};
