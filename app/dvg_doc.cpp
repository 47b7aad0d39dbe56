/*
 * Ties the shared report state to documents: the Main View, restored from and saved to the
 * configuration file, and the report windows. OpenReport prepares a request and publishes it
 * through a ReportHandover; the template then creates a new document, whose OnOpenDocument copies
 * the request found under that path. Finished requests come back through OnRequestComplete, and
 * OnResultsChanged passes the news to the views.
 */
#include <winsock2.h>

#include "app/dvg_doc.h"

#include "app/config_file.h"
#include "app/config_names.h"
#include "app/dvg_app.h"
#include "app/main_frame.h"
#include "app/node_ids.h"
#include "app/reports/report_command_map.h"
#include "app/request_rules.h"
#include "app/saved_request.h"
#include "app/startup_settings.h"
#include "client/node_list.h"
#include "framework/doc_template.h"
#include "framework/res_string.h"
#include "res/resource.h"

IMPLEMENT_DYNCREATE(CDvgDoc)

BEGIN_MESSAGE_MAP(CDvgDoc, CDocument)
    ON_COMMAND(ID_VIEW_REFRESH, OnRefresh)
    ON_COMMAND(ID_WIZARD, OnReportWizard)
    DVG_REPORT_COMMAND_ENTRIES
END_MESSAGE_MAP()

CDvgDoc::CDvgDoc() : ReportDocState(this) {}

CDvgDoc::~CDvgDoc() { SaveMainView(); }

void CDvgDoc::SaveMainView(bool last) {
    // The destructor calls this again, so the flag keeps it from writing over a save already made
    // as the last one.
    if (!m_isMainView || m_mainViewSaved) return;
    m_mainViewSaved = last;
    SaveMainViewRequest(m_request, [](const std::string& key, const std::string& value) {
        WriteConfigString(kSectionReports, key.c_str(), value.c_str(), kConfigFile);
    });
}

BOOL CDvgDoc::OnNewDocument() {
    RestoreMainViewRequest(
        [](const std::string& key) {
            return ReadConfigString(kSectionReports, key.c_str(), "", kSavedValueRead, kConfigFile);
        },
        m_request, m_secondRequest);
    SetTitle(LoadResString(IDS_MAIN_VIEW).c_str());
    // Marks the document as the Main View; OpenReport clears the mark on report windows, so their
    // requests are not saved in its place.
    m_isMainView = 1;
    return CDocument::OnNewDocument();
}

BOOL CDvgDoc::OnOpenDocument(const char* path) {
    // The path is a key to the request waiting in the handover, not a file to read. The request is
    // copied, as the handover ends soon after the opening call returns.
    const ReportRequest* request = ReportHandover::Find(path);
    if (!request) return FALSE;
    m_request = *request;
    std::string command;
    bool found = m_request.commandId != 0 && LoadResString(m_request.commandId, command);
    SetPathName(ReportPathName(m_request.commandId, found ? &command : nullptr, LoadResString(IDS_REPORT_PATH)).c_str());
    return TRUE;
}

void CDvgDoc::OnIdle() {
    if (IdleRefresh()) CDocument::OnIdle();
}

void CDvgDoc::OnRefresh() { Refresh(); }

bool CDvgDoc::OpenReport(ReportRequest& request, const ReportRequest* second) {
    // Taken before PrepareReportRequest, which may set new times; it becomes the new document's
    // m_timelineStart.
    int32_t windowStart = request.start;
    bool timeline = PrepareReportRequest(request, ReadRefreshPreference());
    CDocTemplate* t = timeline ? g_timelineTemplate : g_reportTemplate;
    if (!t) return false;
    CDvgDoc* doc;
    {
        // Lives just for this block, long enough for OnOpenDocument to find the request.
        ReportHandover handover(request);
        doc = dynamic_cast<CDvgDoc*>(t->OpenDocumentFile(handover.Path().c_str()));
    }
    if (!doc) return false;
    if (second) {
        doc->m_secondRequest = *second;
        doc->m_hasSecond = 1;
    }
    std::string command = LoadResString(request.commandId);
    std::string title = ReportNameOf(command) + " " + LoadResString(IDS_REPORT_WORD);
    if (doc->m_request.selectedNode != 0) {
        int32_t node = static_cast<int32_t>(doc->m_request.selectedNode);
        // The result already held is asked first, which saves a request; the node list is fetched
        // when the node is not in it.
        const SiteNode* site = m_result ? m_result->FindSite(node) : nullptr;
        if (site) {
            title += LoadResString(IDS_FOR) + site->name;
        } else {
            CNodeList nodes;
            if (nodes.Fetch(0, 1)) {
                title += LoadResString(IDS_FOR);
                for (int i = 0; i < nodes.GetCount(); ++i) {
                    const NodeEntry* e = nodes.GetEntry(i);
                    if (e && NodeIdsEqual(e->id, node)) {
                        title += e->name;
                        break;
                    }
                }
            }
        }
    }
    doc->SetTitle(title.c_str());
    doc->m_timelineStart = windowStart;
    doc->m_isMainView = 0;
    return true;
}

void CDvgDoc::OnRequestComplete(CDvgDoc* document, DVGReportData* data, int code) {
    ReportDocState::Complete(document, data, code);
}

bool CDvgDoc::NodeCounterShown() {
    CMainFrame* frame = GetMainFrame();
    return frame && frame->m_wndMainViewBar.IsWindow() &&
           ::IsWindowVisible(frame->m_wndMainViewBar.GetDlgItemHwnd(IDC_NODE_COUNTER));
}

int CDvgDoc::FetchNodeCount() {
    CNodeList nodes;
    // -1 tells a failed fetch from an empty list, which counts 0.
    return nodes.Fetch(0, 1) ? nodes.GetCount() : -1;
}

// A null sender means that no view is skipped; CDvgView answers in OnUpdate.
void CDvgDoc::OnResultsChanged() { UpdateAllViews(nullptr); }
