/*
 * Hosts a chart window and fills it from a report result. Creation goes through PreCreateWindow
 * and CreateEx, and OnCreate then stores the wrapper's address in the window's owner word, which
 * is how the static LabelCallback finds the object whose virtual GetLabelText answers.
 * ShowTrafficChart has BuildTrafficChart shape the data into m_plan, then sends the description,
 * the rows and the styles as window messages. The description has to go before the rows.
 */
#include "app/reports/traffic_chart.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/lookup_files.h"
#include "app/reports/table_builders.h"
#include "chart/chart_control.h"
#include "chart/chart_messages.h"

namespace {

// Port and socket names from the lookup files.
class ChartSources : public TableSources {
public:
    std::string PortName(uint32_t scheme, int id) override { return GetPortName(int(scheme), id); }
};

// The format must take exactly one long long (%lld). A null buffer or a size of 0 writes nothing,
// and snprintf cuts longer text to fit with its terminator.
void PutText(char* text, int size, const char* format, long long value) {
    if (text && size > 0)
        std::snprintf(text, size_t(size), format, value);
}

}  // namespace

IMPLEMENT_DYNCREATE(CChartWnd)
IMPLEMENT_DYNCREATE(CMyChart)

BEGIN_MESSAGE_MAP(CChartWnd, CWnd)
    ON_MESSAGE(WM_CREATE, OnCreate)
END_MESSAGE_MAP()

CChartWnd::CChartWnd() { m_description.callback = &CChartWnd::LabelCallback; }

CChartWnd::~CChartWnd() {
    m_description.callback = nullptr;
    // The word is cleared only while it still points to this object. Once it is 0, LabelCallback
    // answers 0 instead of calling into a destroyed wrapper.
    if (m_hWnd && ::IsWindow(m_hWnd) &&
        reinterpret_cast<CChartWnd*>(::GetWindowLongPtrA(m_hWnd, kChartOwnerWord)) == this)
        ::SetWindowLongPtrA(m_hWnd, kChartOwnerWord, 0);
}

bool CChartWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.lpszClass = kChartClassName;
    return true;
}

bool CChartWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    CREATESTRUCTA cs{};
    cs.style = LONG(style);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = parent ? parent->GetSafeHwnd() : nullptr;
    cs.lpszName = "";
    // The class name is filled in here, so this has to run before CreateEx. The call below reads
    // everything except the menu and id back from cs, so an override can also change style,
    // position or size.
    if (!PreCreateWindow(cs))
        return false;
    return CreateEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                    cs.hwndParent, nullptr, id);
}

LRESULT CChartWnd::OnCreate(WPARAM, LPARAM) {
    // The window's own WM_CREATE handling runs first. Returning -1 from WM_CREATE makes Windows
    // destroy the window, so creation fails.
    if (Default() == -1)
        return -1;
    ::SetWindowLongPtrA(m_hWnd, kChartOwnerWord, reinterpret_cast<LONG_PTR>(this));
    // SetWindowLongPtr returns the previous value, and 0 can mean either failure or an empty word,
    // so the word is read back to prove that it was stored.
    if (reinterpret_cast<CChartWnd*>(::GetWindowLongPtrA(m_hWnd, kChartOwnerWord)) != this)
        return -1;
    return 0;
}

int CHART_CALLBACK_CONV CChartWnd::LabelCallback(ChartHwnd window, int code, std::intptr_t a, std::intptr_t b,
                                                 std::intptr_t c) {
    auto* wrapper = reinterpret_cast<CChartWnd*>(::GetWindowLongPtrA(window, kChartOwnerWord));
    // The word is 0 until OnCreate has stored the address and again after the destructor, so
    // questions asked at those times get no text.
    if (!wrapper)
        return 0;
    return wrapper->GetLabelText(window, code, a, reinterpret_cast<char*>(b), int(c));
}

int CChartWnd::GetLabelText(HWND, int code, std::intptr_t key, char* text, int size) {
    switch (code) {
    case CCB_XLABEL:
        PutText(text, size, "XLabel-%lld", static_cast<long long>(key));
        break;
    case CCB_YLABEL:
        // For this code the key is the address of the value, not the value itself, hence the null
        // test before it is read.
        if (key)
            PutText(text, size, "YLabel-%lld", *reinterpret_cast<const int*>(key));
        break;
    case CCB_LEGENDLABEL:
        PutText(text, size, "Key-%lld", static_cast<long long>(key));
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CChartWnd::SetDescription() {
    return SendMessage(CWM_CHART_CREATE, 0, reinterpret_cast<LPARAM>(&m_description));
}
LRESULT CChartWnd::AddRow(ChartRow* row) { return SendMessage(CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(row)); }
LRESULT CChartWnd::SetViewAngle(WPARAM which, int angle) { return SendMessage(CWM_CHART_SETVIEWANGLE, which, angle); }
LRESULT CChartWnd::SetGridStyle(int style) { return SendMessage(CWM_CHART_SETGRID, 0, style); }
LRESULT CChartWnd::SetTitle(const char* title) {
    return SendMessage(CWM_CHART_SETTITLE, 0, reinterpret_cast<LPARAM>(title));
}
LRESULT CChartWnd::SetLegendPlacement(int placement) { return SendMessage(CWM_CHART_SETLEGENDPOS, 0, placement); }
LRESULT CChartWnd::GetBoxStyle(int box, int* style) {
    return SendMessage(CWM_CHART_GETBOXSTYLE, WPARAM(box), reinterpret_cast<LPARAM>(style));
}
LRESULT CChartWnd::SetBoxStyle(int box, int style) { return SendMessage(CWM_CHART_SETBOXSTYLE, WPARAM(box), style); }

CMyChart::~CMyChart() { m_series.Clear(); }

int CMyChart::GetLabelText(HWND, int code, std::intptr_t key, char* text, int size) {
    switch (code) {
    case CCB_XLABEL:
        PutText(text, size, "My X Label-%lld", static_cast<long long>(key));
        break;
    case CCB_YLABEL:
        // The traffic description uses CVT_DOUBLE, so the key points to a double here, not to an
        // int as in the base class. A value of 1400.0 gives "1400".
        if (key && text && size > 0)
            std::snprintf(text, size_t(size), "%.0f", *reinterpret_cast<const double*>(key));
        break;
    case CCB_LEGENDLABEL:
        PutText(text, size, "My Legend-%lld", static_cast<long long>(key));
        break;
    default:
        break;
    }
    return 0;
}

int CMyChart::ShowTrafficChart(UINT id, CWnd* view, DVGReportData& result, DVGReportData* second) {
    (void)second;
    if (!m_hWnd || !::IsWindow(m_hWnd)) {
        // Left equals right and top equals bottom, so the window starts with no area, and without
        // WS_VISIBLE. Sizing and showing it are left to the caller.
        RECT r{1, 1, 1, 1};
        if (!Create(WS_CHILD | WS_CLIPSIBLINGS | WS_HSCROLL, r, view, id))
            return 1;
    }
    m_series.Clear();

    ChartSources sources;
    if (BuildTrafficChart(result, sources, m_series, m_plan)) {
        // The plan's description carries no callback, so the assignment would wipe the one set by
        // the constructor. It is saved and put back.
        ChartCallbackFn callback = m_description.callback;
        m_description = m_plan.description;
        m_description.callback = callback;
        // This local array only points into m_plan.seriesNames. Both must stay unchanged until
        // SetDescription returns.
        std::vector<const char*> names;
        for (const std::string& name : m_plan.seriesNames)
            names.push_back(name.c_str());
        m_description.zAxis.names = names.empty() ? nullptr : names.data();
        SetDescription();
        // The chart keeps its own copy of the names.
        m_description.zAxis.names = nullptr;
        for (TrafficChartRow& row : m_plan.rows) {
            // Zeroed because strncpy adds no terminator when the label is kChartTextMax bytes or
            // longer. The buffer lives for one pass of the loop, which is enough for the
            // synchronous SendMessage in AddRow.
            char label[kChartTextSize] = {};
            std::strncpy(label, row.label.c_str(), kChartTextMax);
            ChartRow message{&row.x, row.values.empty() ? nullptr : row.values.data(), label, 0};
            AddRow(&message);
        }
        if (m_plan.rotate)
            SetViewAngle(1, kTrafficViewAngle);
        if (m_plan.hasTitle)
            SetTitle(m_plan.title.c_str());
        SetLegendPlacement(m_plan.legendPlacement);
    }
    SetGridStyle(kTrafficGridStyle);
    int style = 0;
    // The current style is read first so that adding the shadow keeps the legend box's other bits.
    GetBoxStyle(kLegendBox, &style);
    SetBoxStyle(kLegendBox, style | kBoxDropShadow);
    m_filled = 1;
    return 1;
}
