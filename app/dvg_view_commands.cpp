// CDvgView's commands: the View menu's display, colouring, measure and arrangement commands,
// the popup menus of its displays and the follow-up reports opened from them.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <ctime>

#include "app/dvg_doc.h"
#include "app/dvg_view.h"
#include "app/dialog_helpers.h"
#include "app/reports/table_builders.h"
#include "app/reports/view_commands_core.h"
#include "app/request_rules.h"
#include "app/settings.h"
#include "client/reply_nodes.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "dialogs/config/group_config_dlg.h"
#include "dialogs/config/node_properties_dlg.h"
#include "dialogs/prefs/prefs_sheet.h"
#include "dialogs/report/naming_dialogs.h"
#include "framework/app.h"
#include "framework/common_dialogs.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "framework/print.h"
#include "res/resource.h"

// Menu and popup commands arrive through this map and mostly end in one of two ways: they change
// the document's request and post a refresh, or they open a follow-up report or a dialog for one
// node. A click in a display first works out the node under it and leaves its id in m_popupTarget,
// which OnPopupCommand takes and clears. After a click on a rating cell, m_useSaved makes the
// follow-up start from m_savedRequest instead of the view's own request. The click handlers do
// nothing until the result is complete.
BEGIN_MESSAGE_MAP(CDvgView, CView)
    ON_COMMAND_RANGE(ID_DISPLAY_USERS, ID_DISPLAY_OVERVIEW, OnDisplay)
    ON_COMMAND_RANGE(ID_CLIENT_TREE, ID_PERFORMANCE, OnDisplay)
    ON_COMMAND_RANGE(ID_INOUT, ID_BY_RATING, OnColor)
    ON_COMMAND(ID_SHOW_TIME, OnShowUsageTime)
    ON_COMMAND(ID_SHOW_VOLUME, OnShowUsageVolume)
    ON_COMMAND(ID_ARRANGE_TOTAL, OnArrangeTotal)
    ON_COMMAND(ID_ARRANGE_PRODUCTIVE, OnArrangeProductive)
    ON_COMMAND(ID_ARRANGE_UNPRODUCTIVE, OnArrangeUnproductive)
    ON_COMMAND(ID_CONFIGURE, OnConfigure)
    ON_COMMAND_RANGE(ID_POP_USER_TIMELINE, ID_POP_GO_FTP, OnPopupCommand)
    ON_COMMAND_RANGE(ID_POP_USER_LOG_DETAIL, ID_POP_USER_LOG_DETAIL, OnPopupCommand)
    ON_COMMAND_RANGE(ID_POP_SITE_LOG_DETAIL, ID_POP_SITE_LOG_DETAIL, OnPopupCommand)
    ON_COMMAND_RANGE(ID_POP_USER_LOG_SUMMARY, ID_POP_USER_LOG_SUMMARY, OnPopupCommand)
    ON_COMMAND_RANGE(ID_POP_SITE_LOG_SUMMARY, ID_POP_SITE_LOG_SUMMARY, OnPopupCommand)
    ON_COMMAND(ID_SET_DEFAULT_REPORT, OnSetDefaultReport)
    ON_COMMAND(ID_URL_WEB, OnUrlWeb)
    ON_COMMAND_RANGE(ID_SORT_BY_NAME, ID_SORT_BY_TRAFFIC, OnSortBarList)
    ON_UPDATE_COMMAND_UI_RANGE(ID_INOUT, ID_BY_RATING, OnUpdateColor)
    ON_UPDATE_COMMAND_UI(ID_SHOW_TIME, OnUpdateShowUsageTime)
    ON_UPDATE_COMMAND_UI(ID_SHOW_VOLUME, OnUpdateShowUsageVolume)
    ON_UPDATE_COMMAND_UI(ID_ARRANGE_TOTAL, OnUpdateArrangeTotal)
    ON_UPDATE_COMMAND_UI(ID_ARRANGE_PRODUCTIVE, OnUpdateArrangeProductive)
    ON_UPDATE_COMMAND_UI(ID_ARRANGE_UNPRODUCTIVE, OnUpdateArrangeUnproductive)
    ON_MESSAGE(CWM_LIST_COLUMNCLICK, OnColumnClickNotify)
    ON_MESSAGE(CWM_LIST_RIGHTCLICK, OnRightClickNotify)
    ON_MESSAGE(CWM_LIST_DBLCLICK, OnDoubleClickNotify)
    ON_COMMAND(ID_SAVE_CSV, OnSaveAsCsv)
    ON_COMMAND(ID_SAVE_HTML, OnSaveAsHtml)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrint)
END_MESSAGE_MAP()

std::function<bool(const std::string&)> g_viewShellOpen;
EditReportOptionsFn g_editReportOptions = nullptr;

namespace {
// Posted, not sent: the calling handler returns, and its modal dialog is gone, before the refresh
// runs.
void PostRefresh(CWnd& view) { view.PostMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_REFRESH, 0), 0); }

bool ShellOpenUrl(const std::string& url) {
    if (g_viewShellOpen) return g_viewShellOpen(url);
    auto result = reinterpret_cast<INT_PTR>(::ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute signals success with a value above 32; lower values are error codes, such as 2
    // for a file not found.
    return result > 32;
}

// Makes the entry that OpenNodeWebPage takes. Fields not set here stay zero.
NodeEntry EntryOf(const SiteNode& node) {
    NodeEntry e{};
    e.id = node.id;
    e.address = node.ipAddress;
    // Reads the full size of the entry's name, so the node's name array must be at least as large.
    // The terminator set below costs a name that fills the array its last character.
    std::memcpy(e.name, node.name, sizeof e.name);
    e.name[sizeof e.name - 1] = '\0';
    return e;
}

int DefaultReportTypePreference() { return thePreferences.Prefs().defaultReport; }
// The dialog stores the choice in the configuration file; the preferences follow it.
void KeepDefaultReportType(const CReportTypeDlg& dlg) { thePreferences.Prefs().defaultReport = dlg.m_defaultReportType; }
}  // namespace

// --- View menu ------------------------------------------------------------------------------------

void CDvgView::OnDisplay(UINT id) {
    CDvgDoc* doc = GetDvgDocument();
    if (!doc) return;
    // Both requests and the flag go in because a display may need a second request. A false return
    // posts nothing, so the shown report stays.
    if (ApplyDisplayCommand(id, doc->m_request, doc->m_secondRequest, doc->m_hasSecond)) PostRefresh(*this);
}

void CDvgView::OnColor(UINT id) {
    CDvgDoc* doc = GetDvgDocument();
    if (doc && ApplyViewCommand(id, doc->m_request)) PostRefresh(*this);
}

namespace {
// Changes the document's request at once. m_viewRequest, which the menu marks are read from,
// follows only when the view is updated with the new result.
void ApplyAndRefresh(CDvgView& view, UINT id) {
    CDvgDoc* doc = view.GetDvgDocument();
    if (doc && ApplyViewCommand(id, doc->m_request)) view.PostMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_REFRESH, 0), 0);
}
// One updater serves all these items because the CCmdUI carries the command id. For an id that has
// no state, the item is left as it was.
void UpdateState(const ReportRequest& request, CCmdUI* ui) {
    ViewCommandState s;
    if (!GetViewCommandState(ui->m_nID, request, s)) return;
    ui->Enable(s.enabled);
    ui->SetRadio(s.radio);
}
}  // namespace

// ON_COMMAND handlers receive no id, so each of these passes its own.
void CDvgView::OnShowUsageTime() { ApplyAndRefresh(*this, ID_SHOW_TIME); }
void CDvgView::OnShowUsageVolume() { ApplyAndRefresh(*this, ID_SHOW_VOLUME); }
void CDvgView::OnArrangeTotal() { ApplyAndRefresh(*this, ID_ARRANGE_TOTAL); }
void CDvgView::OnArrangeProductive() { ApplyAndRefresh(*this, ID_ARRANGE_PRODUCTIVE); }
void CDvgView::OnArrangeUnproductive() { ApplyAndRefresh(*this, ID_ARRANGE_UNPRODUCTIVE); }
// The marks come from the view's request, so the menu describes the report on screen even while a
// changed document request is still waiting for its result.
void CDvgView::OnUpdateColor(CCmdUI* ui) { UpdateState(m_viewRequest, ui); }
void CDvgView::OnUpdateShowUsageTime(CCmdUI* ui) { UpdateState(m_viewRequest, ui); }
void CDvgView::OnUpdateShowUsageVolume(CCmdUI* ui) { UpdateState(m_viewRequest, ui); }
void CDvgView::OnUpdateArrangeTotal(CCmdUI* ui) { UpdateState(m_viewRequest, ui); }
void CDvgView::OnUpdateArrangeProductive(CCmdUI* ui) { UpdateState(m_viewRequest, ui); }
void CDvgView::OnUpdateArrangeUnproductive(CCmdUI* ui) { UpdateState(m_viewRequest, ui); }

void CDvgView::OnConfigure() {
    CDvgDoc* doc = GetDvgDocument();
    if (!doc) return;
    if (g_editReportOptions) {
        if (!g_editReportOptions(doc->m_request, 0x81)) return;  // Cancel changes nothing
        // The dialog edits only the first request. What is derived from it, the overview layout or
        // the second request of 32915 and 32916, must be rebuilt before the refresh, or the report
        // would run with the settings from before the edit.
        switch (doc->m_request.commandId) {
        case 32848: SetOverviewLayout(doc->m_request); break;
        case 32915: MakeBandwidthCompanion(doc->m_request, doc->m_secondRequest); break;
        case 32916: MakePerformanceCompanion(doc->m_request, doc->m_secondRequest); break;
        default: break;
        }
    }
    PostRefresh(*this);
}

void CDvgView::OnSetDefaultReport() {
    // Sets the preference that a double click on a bar starts from; the shown report does not
    // depend on it, so no refresh is posted.
    CReportTypeDlg dlg(DefaultReportTypePreference(), this);
    if (RunDialog(dlg) == IDOK) KeepDefaultReportType(dlg);
}

void CDvgView::OnSortBarList(UINT id) {
    // Sorts the rows already in the bar list, without a new request. The map sends every id from
    // the first to the last of the range here, hence the test for the two that sort.
    if (id == ID_SORT_BY_NAME || id == ID_SORT_BY_TRAFFIC) m_barList.Sort(id);
}

void CDvgView::OnUrlWeb() {
    // The URL column: column 2 of the plain listings, further right in the grouped layouts.
    int column = 2;
    // The first column with header 2038 wins: found at index 4, it gives column 4; if no header
    // matches, column stays 2.
    for (int c = 0, n = m_table.GetColumnCount(); c < n; ++c)
        if (m_table.GetColumnHeaderId(c) == 2038) {
            column = c;
            break;
        }
    // Uses the row the table recorded at the last right click, not the selected row.
    std::string text = m_table.GetItemText(m_table.m_lastRightClickRow, column);
    if (text.size() > 255) text.resize(255);
    if (text.empty()) return;
    // An empty result means the address was refused, and the user is told so. An empty cell has
    // already ended the command silently.
    std::string url = SafeUrlToOpen(text);
    if (url.empty()) {
        DvgMessageBox(IDS_URL_NOT_OPENED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ShellOpenUrl(url);
}

// --- popups ---------------------------------------------------------------------------------------

bool CDvgView::TrackPopup(int position, POINT screen, int32_t target, HMENU* prepared) {
    // The loaded menu owns its submenus, so destroying it at the end frees sub as well. A handle
    // handed out through prepared is therefore valid only while the menu is being tracked.
    HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_VIEW_POPUPS));
    if (!menu) return false;
    HMENU sub = GetSubMenu(menu, position);
    bool shown = false;
    if (sub) {
        if (prepared) *prepared = sub;
        // Submenu 1 is for users and groups, submenu 2 for sites. Their log summary entries can be
        // chosen only with database version 3.
        if (position == 1 || position == 2) {
            UINT summary = position == 1 ? ID_POP_USER_LOG_SUMMARY : ID_POP_SITE_LOG_SUMMARY;
            EnableMenuItem(sub, summary, MF_BYCOMMAND | (g_dbVersion == 3 ? MF_ENABLED : MF_GRAYED));
        }
        if (position == 2) {
            // A site that is in neither result is treated like one without an address: the three
            // entries are greyed.
            const SiteNode* node = FindPopupNode(target);
            UINT go = node && node->ipAddress != 0 ? MF_ENABLED : MF_GRAYED;
            // News follows Web and FTP: each needs the site's address.
            EnableMenuItem(sub, ID_POP_GO_WEB, MF_BYCOMMAND | go);
            EnableMenuItem(sub, ID_POP_GO_NEWS, MF_BYCOMMAND | go);
            EnableMenuItem(sub, ID_POP_GO_FTP, MF_BYCOMMAND | go);
        }
        // The target is set before tracking: the chosen command may arrive before the call returns.
        int32_t previous = m_popupTarget;
        m_popupTarget = target;
        shown = DvgTrackPopupMenu(sub, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, m_hWnd) != 0;
        // Puts the old target back only if this one is still in place. If a command has already
        // run, OnPopupCommand has set the field to 0, and restoring would revive a stale target.
        if (!shown && m_popupTarget == target) m_popupTarget = previous;
    }
    DestroyMenu(menu);
    return shown;
}

SiteNode* CDvgView::FindPopupNode(int32_t id) const {
    CDvgDoc* doc = GetDvgDocument();
    if (!doc || !doc->m_result) return nullptr;
    // The first result wins when both know the id.
    if (SiteNode* node = doc->m_result->FindSiteAlias(id)) return node;
    return doc->m_hasSecond && doc->m_secondResult ? doc->m_secondResult->FindSiteAlias(id) : nullptr;
}

void CDvgView::ShowNodePopup(int32_t id) {
    if (!GetDvgDocument() || !ResultComplete() || !FindPopupNode(id)) return;
    POINT p;
    // The displays report a row and a column or region, not a point, so the menu opens at the
    // cursor, already in screen coordinates.
    GetCursorPos(&p);
    // The sign of an id tells the kind: -12 is a site and gets submenu 2, 12 is a user or group
    // and gets submenu 1.
    TrackPopup(id < 0 ? 2 : 1, p, id);
}

namespace {
// The node of a bar list row for a region: 0 when there is none.
int32_t BarNode(DVGReportData& result, int row, int region, bool& found) {
    // Keeps two cases apart that both return 0: no such row, and a row whose node id is 0.
    found = false;
    if (auto* tt = dynamic_cast<TTReportData*>(&result); tt && result.m_request.reportKind == 1) {
        if (row < 0 || uint32_t(row) >= tt->GetRowCount()) return 0;
        found = true;
        const TrafficRow& r = tt->GetRows()[row];
        // A traffic row names two nodes: region 2 is its main destination, any other region the
        // row's own node.
        return region == 2 ? r.mainDestId : r.nodeId;
    }
    if (result.m_request.reportKind == 10) {
        // Rows of kind 10 index the sites read so far and have no second node, so region 2 finds
        // nothing.
        if (region == 2 || row < 0 || row >= result.m_sitesRead) return 0;
        found = true;
        return result.m_sites[row].id;
    }
    return 0;
}
}  // namespace

void CDvgView::ShowBarPopup(int row, int region) {
    DVGReportData* result = Result();
    if (!GetDvgDocument() || region == 0 || !ResultComplete() || !result) return;
    bool found = false;
    int32_t node = BarNode(*result, row, region, found);
    // Drops the request of an earlier rating cell, so that the follow-up starts from the report
    // itself.
    m_useSaved = false;
    POINT p;
    GetCursorPos(&p);
    // Region 3 has its own submenu and needs only an existing row; the other regions also need a
    // node that the result can name.
    if (region == 3) {
        if (found) TrackPopup(3, p, node);
        return;
    }
    if (!found || node == 0 || !result->FindSiteAlias(node)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    TrackPopup(node < 0 ? 2 : 1, p, node);
}

void CDvgView::OnRButtonDown(POINT point) {
    if (!ResultComplete() || m_table.IsWindowVisible()) return;
    auto inside = [&](const ViewRect& r) {
        // Right and bottom edges are outside: with left 10 and right 26, x = 25 hits and x = 26
        // misses.
        return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    };
    if (inside(m_screenBand.upperArrow) || inside(m_screenBand.lowerArrow)) return;
    m_useSaved = false;
    POINT screen = point;
    ClientToScreen(m_hWnd, &screen);
    // Target 0 means no node: OnPopupCommand returns at once on it.
    TrackPopup(5, screen, 0);
}

// --- messages from the displays -------------------------------------------------------------------

LRESULT CDvgView::OnColumnClickNotify(WPARAM wParam, LPARAM) {
    if (m_table.IsWindowVisible() && ResultComplete()) m_table.SortByColumn(int(wParam));
    return 0;
}

LRESULT CDvgView::OnRightClickNotify(WPARAM wParam, LPARAM lParam) {
    if (!ResultComplete()) return 0;
    m_useSaved = false;
    // Result() is dereferenced unchecked here, which relies on the ResultComplete test above.
    DVGReportData& result = *Result();
    // With the table hidden, the same two parameters carry a bar row and region instead of an item
    // and header id.
    if (!m_table.IsWindowVisible()) {
        ShowBarPopup(int(wParam), int(lParam));
        return 0;
    }
    const int item = int(wParam);
    const int header = int(lParam);
    if (item < 0 || item >= m_table.GetItemCount()) return 0;
    if (m_viewRequest.reportKind == 7) {
        // Every access-log line carries -1: its result row comes from the table instead.
        auto* url = dynamic_cast<UrlReportData*>(&result);
        if (!url) return 0;
        if (header == 2019) {
            const int32_t row = m_table.AccessLogRowOf(item);
            if (row >= 0 && uint32_t(row) < url->GetRowCount()) ShowNodePopup(url->GetRows()[row].userId);
        }
        // OnUrlWeb reads the recorded row later, so the menu opens only if there is one.
        if (header == 2038 && m_table.m_lastRightClickRow >= 0) {
            POINT p;
            GetCursorPos(&p);
            TrackPopup(4, p, 0);
        }
        return 0;
    }
    // The item data holds the index of the result row, which need not equal the item's position
    // after a sort or between separator rows.
    const int32_t row = int32_t(m_table.GetItemData(item));
    if (row < 0) return 0;  // separator, blank and total rows
    switch (m_viewRequest.reportKind) {
    case 2:
        if (auto* tt = dynamic_cast<TTReportData*>(&result); tt && uint32_t(row) < tt->GetRowCount()) {
            if (header == 2019) ShowNodePopup(tt->GetRows()[row].nodeId);
            if (header == 2022) ShowNodePopup(tt->GetRows()[row].mainDestId);
        }
        break;
    case 3:
        if (header == 2033 && row < result.m_sitesRead) ShowNodePopup(result.m_sites[row].id);
        break;
    case 4:
    case 5: {
        uint32_t command = result.m_request.commandId;
        auto* bx = dynamic_cast<ByXReportData*>(&result);
        // Only commands 32854 to 32857 have rating cells, in the four columns 2027 to 2030.
        // Subtracting 2027 gives the rating, so header 2029 is rating 2.
        if (!bx || command < 32854 || command > 32857 || header < 2027 || header > 2030) break;
        if (uint32_t(row) >= bx->GetRowCount()) break;
        int rating = header - 2027;
        ApplyRatingCell(command, rating, bx->GetRows()[row].periodStart, m_savedRequest);
        // Set before the popup opens, because the chosen command may run while the menu is still
        // being tracked.
        m_useSaved = true;
        CategoryCells cells(result);
        ShowNodePopup(cells.PeriodValue(*bx, uint32_t(row), rating).nodeId);
        break;
    }
    case 9: {
        if (header != 2026) break;
        // A traffic-type overview over both protocols lists the IPX categories after the IP
        // ones, from the second result; such a row has its share in "Share - IPX" (column 2)
        // and none in "Share - IP" (column 1).
        DVGReportData* source = &result;
        CDvgDoc* doc = GetDvgDocument();
        const uint32_t scheme = m_viewRequest.colorScheme;
        if ((scheme == 6 || scheme == 7) && doc && doc->m_hasSecond && doc->m_secondResult &&
            m_table.GetItemText(item, 1).empty() && !m_table.GetItemText(item, 2).empty())
            source = doc->m_secondResult;
        if (auto* bx = dynamic_cast<ByXReportData*>(source); bx && bx->GetRowCount() > 0) {
            CategoryCells cells(*source);
            if (row < cells.Count()) {
                // Here the table row is the category and the period is fixed at row 0, the reverse
                // of the rating cells above, where the row is the period.
                int32_t node = cells.PeriodValue(*bx, 0, row).nodeId;
                if (node != 0) ShowNodePopup(node);
            }
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

LRESULT CDvgView::OnDoubleClickNotify(WPARAM wParam, LPARAM lParam) {
    if (!ResultComplete()) return 0;
    DVGReportData& result = *Result();
    if (m_table.IsWindowVisible()) {
        // A double click in the access log opens the same submenu as a right click on a URL, at
        // the point recorded in the table's own client coordinates.
        if (m_viewRequest.reportKind == 7 && m_table.m_lastRightClickRow >= 0) {
            POINT p = m_table.m_lastRightClickPoint;
            ClientToScreen(m_table.m_hWnd, &p);
            TrackPopup(4, p, 0);
        }
        return 0;
    }
    const int row = int(wParam), region = int(lParam);
    bool found = false;
    const bool performance = result.m_request.reportKind == 10;
    if (region == 3) {
        // Region 3 is looked up as region 1, so the report opens for the row's own node and not
        // for its main destination.
        int32_t node = BarNode(result, row, 1, found);
        if (!found) return 0;
        // Must be set before the SendMessage below, which runs OnPopupCommand before it returns.
        m_popupTarget = node;
        int preference = DefaultReportTypePreference();
        CReportTypeDlg dlg(preference, this);
        // When the user has chosen not to be asked, the dialog object is never shown and the
        // choice it already holds is used.
        if (!dlg.m_doNotAsk) {
            if (RunDialog(dlg) != IDOK) return 0;
            KeepDefaultReportType(dlg);
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(dlg.m_reportChoice == 1 ? ID_POP_BAR_DETAIL : ID_POP_BAR_TIMELINE, 0), 0);
        return 0;
    }
    if (region == 1 || region == 2) {
        // Kind 10 reports get target 0 here, so the command sent below ends without opening a
        // dialog.
        int32_t node = performance ? 0 : BarNode(result, row, region, found);
        m_popupTarget = node;
        SendMessage(WM_COMMAND, MAKEWPARAM(node < 0 ? ID_POP_SITE_PROPERTIES : ID_POP_USER_PROPERTIES, 0), 0);
    }
    return 0;
}

bool CDvgView::OpenFollowUp(ReportRequest& request) {
    CDvgDoc* doc = GetDvgDocument();
    return doc && doc->OpenReport(request);
}

int CDvgView::RunDialog(CDialog& dlg) { return int(dlg.DoModal()); }

// --- popup commands -------------------------------------------------------------------------------

void CDvgView::OnPopupCommand(UINT id) {
    int32_t target = m_popupTarget;
    // Cleared before anything opens, so that a later command without a fresh click finds no
    // target.
    m_popupTarget = 0;
    CDvgDoc* doc = GetDvgDocument();
    if (target == 0 || !doc) return;
    SiteNode* node = nullptr;
    // Without a complete result node stays null; follow-up reports and the group dialog still
    // work, since they need only the id.
    if (ResultComplete()) node = FindPopupNode(target);
    // A reference, not a copy: m_savedRequest may be reset only after the follow-up request has
    // been built from it.
    const ReportRequest& source = m_useSaved ? m_savedRequest : m_viewRequest;

    ReportRequest follow;
    // True means the id stood for a report. False leaves the properties and address commands to
    // the branches below.
    if (BuildFollowUpRequest(id, target, source, g_dbVersion, int32_t(time(nullptr)), follow)) {
        OpenFollowUp(follow);
    } else if (node) {
        switch (id) {
        case ID_POP_USER_PROPERTIES:
            // Users and groups share this command, so the kind of the node picks the dialog.
            if (KindOfNode(target) == NodeKind::Group) {
                CGroupConfigDlg dlg(this);
                dlg.m_firstGroupId = uint32_t(target);
                if (RunDialog(dlg) == IDOK) PostRefresh(*this);
            } else {
                CUserPropertiesDlg dlg(this);
                dlg.m_node = *node;
                if (RunDialog(dlg) == IDOK) PostRefresh(*this);
            }
            break;
        case ID_POP_SITE_PROPERTIES: {
            CSitePropertiesDlg dlg(this);
            dlg.m_node = *node;
            if (RunDialog(dlg) == IDOK) PostRefresh(*this);
            break;
        }
        case ID_POP_GO_WEB:
        case ID_POP_GO_NEWS:
        case ID_POP_GO_FTP: {
            const char* scheme = id == ID_POP_GO_WEB ? "http://" : id == ID_POP_GO_NEWS ? "news://" : "ftp://";
            if (!OpenNodeWebPage(EntryOf(*node), scheme))
                DvgMessageBox(id == ID_POP_GO_NEWS ? IDS_NEWSREADER_FAILED : IDS_BROWSER_FAILED);
            break;
        }
        default:
            break;
        }
    } else if (id == ID_POP_USER_PROPERTIES && KindOfNode(target) == NodeKind::Group) {
        CGroupConfigDlg dlg(this);
        dlg.m_firstGroupId = uint32_t(target);
        if (RunDialog(dlg) == IDOK) PostRefresh(*this);
    }
    m_useSaved = false;
    // The next rating cell then starts from the report's own request instead of adding to the last
    // cell's changes.
    m_savedRequest = m_viewRequest;
}
