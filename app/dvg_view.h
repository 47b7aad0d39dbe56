// CDvgView: the view of the Main View and of every report window that is not a timeline. It owns
// the report's displays (bar list, table, traffic chart, client tree, line graph), shows the one
// that suits the report's request, and draws above them a grey header band with the caption and,
// for bar-list reports, a colour legend that two small arrow buttons scroll sideways.
//
// The document calls OnUpdate when it has a new result; the view copies the request, fills the
// display of the request's display mode from the result and lays itself out. Until the result is
// complete it paints the pending background, or "Error during report" after a failed refresh.
// Commands and popup menus are in dvg_view_commands.cpp.
#pragma once
#include "app/reports/bar_geometry.h"
#include "app/reports/report_list_ctrl.h"
#include "app/reports/report_view_core.h"
#include "app/view_displays.h"
#include "framework/view.h"

#include <functional>
#include <string>

class CDialog;
class CDvgDoc;
class DVGReportData;
struct SiteNode;

// The report options dialog on a request with a disable mask: true after OK. Null while the
// dialog is not part of the build (Configure then reruns the request unchanged).
using EditReportOptionsFn = bool (*)(ReportRequest& request, uint32_t disableMask);
extern EditReportOptionsFn g_editReportOptions;
// Tests: replaces the shell's open of an access-log URL.
extern std::function<bool(const std::string& url)> g_viewShellOpen;

constexpr UINT kBarListId = 10880;
constexpr UINT kTrafficChartId = 10881;
constexpr UINT kClientTreeId = 10882;
constexpr UINT kLineGraphId = 10883;
constexpr UINT kArrowTimer = 1;
constexpr UINT kArrowRepeatMs = 250;


class CDvgView : public CView {
    DECLARE_DYNCREATE(CDvgView)

public:
    CDvgView();
    ~CDvgView() override;

    CDvgDoc* GetDvgDocument() const;
    int GetDisplayMode(bool recompute = false);

    void OnInitialUpdate() override {}
    void OnUpdate(CView* sender, LPARAM hint, void* object) override;
    void OnDraw(HDC dc) override;
    void LayoutChildren(int width = 0, int height = 0);
    void BuildCaption(std::string& out, uint32_t rows, int64_t start, int64_t end);

    // The document's result, complete (with its second result when it has a second request).
    bool ResultComplete() const;
    DVGReportData* Result() const;

    // Arrow buttons of the legend.
    void StartArrowRepeat();
    void StopArrowRepeat();
    void ScrollLegend(bool left);

    // Export of the table (app/reports/report_print.cpp).
    void OnSaveAsCsv();
    void OnSaveAsHtml();
    void SaveTableAs(bool html);
    // Printing (app/reports/report_print.cpp).
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(HDC dc, CPrintInfo* info) override;
    void OnPrint(HDC dc, CPrintInfo* info) override;
    RECT m_printArea{};

    // Commands and popups (dvg_view_commands.cpp).
    void OnDisplay(UINT id);
    void OnColor(UINT id);
    void OnShowUsageTime();
    void OnShowUsageVolume();
    void OnArrangeTotal();
    void OnArrangeProductive();
    void OnArrangeUnproductive();
    void OnConfigure();
    void OnPopupCommand(UINT id);
    void OnSetDefaultReport();
    void OnUrlWeb();
    void OnSortBarList(UINT id);
    void OnUpdateColor(CCmdUI* ui);
    void OnUpdateShowUsageTime(CCmdUI* ui);
    void OnUpdateShowUsageVolume(CCmdUI* ui);
    void OnUpdateArrangeTotal(CCmdUI* ui);
    void OnUpdateArrangeProductive(CCmdUI* ui);
    void OnUpdateArrangeUnproductive(CCmdUI* ui);
    LRESULT OnColumnClickNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnRightClickNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnDoubleClickNotify(WPARAM wParam, LPARAM lParam);
    void ShowNodePopup(int32_t id);
    // The node of a popup: from the result, else from the second result (the IPX half of a
    // traffic-type overview names its own nodes).
    SiteNode* FindPopupNode(int32_t id) const;
    void ShowBarPopup(int row, int region);
    // Tracks submenu position of menu 129 at a screen point; the command chosen is sent to the
    // view by the menu. False when the menu could not be shown.
    bool TrackPopup(int position, POINT screen, int32_t target, HMENU* prepared = nullptr);
    // Opens a follow-up report through the document; runs a modal dialog of a command.
    virtual bool OpenFollowUp(ReportRequest& request);
    virtual int RunDialog(CDialog& dlg);

    // The view request and its saved follow-up copy.
    ReportRequest m_viewRequest;
    CReportListCtrl m_table;
    CWnd* m_chart = nullptr;      // traffic chart, made at its first fill
    CWnd* m_clientTree = nullptr;
    CWnd* m_lineGraph = nullptr;
    HeaderBand m_screenBand;
    HeaderBand m_printBand;
    int32_t m_popupTarget = 0;
    int m_displayMode = 0;
    BarListDisplay m_barList;
    BarRowGeometry m_printBarRow;
    int m_rowsPerPage = 0, m_printLineHeight = 0, m_pagesDown = 0, m_pagesAcross = 0;
    int m_legendOffset = 0;
    int m_legendLimit = 0;
    int m_arrowSide = 0;  // 1 upper (left), 0 lower (right)
    bool m_arrowPressed = false;
    ReportRequest m_savedRequest;
    bool m_useSaved = false;
    std::string m_caption;
    uint32_t m_rowCount = 0;
    bool m_chartFilled = false;

protected:
    int OnCreate(CREATESTRUCTA* cs);
    void OnSize(UINT type, int width, int height);
    void OnLButtonDown(POINT point);
    void OnLButtonUp();
    void OnCancelMode();
    void OnTimer(UINT_PTR id) override;
    bool OnSetCursor(HWND wnd, UINT hitTest);
    void OnMeasureItem(MEASUREITEMSTRUCT* item);
    void OnRButtonDown(POINT point);
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DECLARE_MESSAGE_MAP()

private:
    void FillDisplays(DVGReportData& result, DVGReportData* second);
    void ShowDisplays();
    void LayoutScreenBand();
    void DrawBand(HDC dc);
    // The report text height of the preferences, in pixels.
    int TextHeight() const;
};

// The band's parts, also used for printing.
void DrawArrowButton(HDC dc, const ViewRect& r, bool pointsLeft, bool pressed);
void DrawBandArrows(HDC dc, const HeaderBand& band, int pressedSide, bool pressed);
void DrawBandTitle(HDC dc, const HeaderBand& band, const std::string& caption, const ReportRequest& request,
                   int legendScheme);
void DrawBandLegend(HDC dc, const HeaderBand& band, uint32_t scheme);

// The label of a category as the views show it: site categories (scheme 4) come from the service.
const std::string& ViewLegendLabel(uint32_t scheme, int category);
