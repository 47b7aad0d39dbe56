// Winsock before windows.h: the category list brings the socket classes.
#include <winsock2.h>

#include "app/reports/report_list_ctrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/lookup_files.h"
#include "app/reports/report_texts.h"
#include "client/category_list.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "framework/res_string.h"
#include "framework/wait_cursor.h"

void UseStringTableForReportTexts() {
    g_reportTextLoader = [](int id, std::string& out) { return LoadResString(UINT(id), out); };
}

class CReportListCtrl::Sources : public TableSources {
public:
    explicit Sources(CReportListCtrl& owner) : owner_(owner) {}
    void PrepareCategories() override {
        if (owner_.m_categoriesLoaded || owner_.m_loadTried)
            return;
        owner_.m_loadTried = true;
        if (owner_.LoadCategories())
            owner_.m_categoriesLoaded = 1;
    }
    bool CategoryName(int id, std::string& name) override {
        name.clear();
        return owner_.m_categoriesLoaded && owner_.FindCategory(id, name);
    }
    std::string PortName(uint32_t scheme, int id) override { return GetPortName(int(scheme), id); }
    std::string MacVendor(const unsigned char mac[6]) override { return GetCardMaker(mac); }

private:
    CReportListCtrl& owner_;
};

BEGIN_MESSAGE_MAP(CReportListCtrl, CWnd)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

CReportListCtrl::CReportListCtrl() = default;
CReportListCtrl::~CReportListCtrl() = default;

bool CReportListCtrl::Create(DWORD style, CWnd* parent, UINT id) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    style |= WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    return CreateEx(0, WC_LISTVIEWA, "", style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr, nullptr, id);
}

int CReportListCtrl::MeasureColumn(HDC dc, const TableColumn& c) {
    SIZE s{};
    int width = 0;
    if (!c.sample.empty() && GetTextExtentPoint32A(dc, c.sample.c_str(), int(c.sample.size()), &s))
        width = s.cx * std::max(1, c.repeat);
    if (!c.extraSample.empty() && GetTextExtentPoint32A(dc, c.extraSample.c_str(), int(c.extraSample.size()), &s))
        width += s.cx;
    return width;
}

int CReportListCtrl::InsertCatalogueColumn(int column, int headerId) {
    ReportTable one;
    one.AddCatalogueColumn(headerId);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetFont() ? (HGDIOBJ)GetFont() : GetStockObject(DEFAULT_GUI_FONT));
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.fmt = one.columns[0].rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
    col.cx = MeasureColumn(dc, one.columns[0]);
    col.pszText = const_cast<char*>(one.columns[0].header.c_str());
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return SendMessage(LVM_INSERTCOLUMNA, WPARAM(column), LPARAM(&col)) >= 0 ? 1 : 0;
}

int CReportListCtrl::InsertCatalogueColumns(const int* ids) {
    int n = 0;
    for (; ids && ids[n]; ++n)
        if (!InsertCatalogueColumn(n, ids[n]))
            break;
    return n;
}

int CReportListCtrl::AppendItem(UINT mask, const char* text, UINT state, UINT stateMask, int image, LPARAM data) {
    LVITEMA item{};
    item.mask = mask;
    item.iItem = GetItemCount();
    item.pszText = const_cast<char*>(text ? text : "");
    item.state = state;
    item.stateMask = stateMask;
    item.iImage = image;
    item.lParam = data;
    return int(SendMessage(LVM_INSERTITEMA, 0, LPARAM(&item)));
}

int CReportListCtrl::AppendSeparatorRow(int first, int last) {
    int count = GetItemCount();
    int item = AppendItem(LVIF_PARAM, nullptr, 0, 0, 0, kSpecialRow);
    if (item != count)
        return 0;
    for (int c = first; c <= last; ++c) {
        LVITEMA sub{};
        sub.iSubItem = c;
        sub.pszText = const_cast<char*>(SeparatorText().c_str());
        if (!SendMessage(LVM_SETITEMTEXTA, WPARAM(item), LPARAM(&sub)))
            return 0;
    }
    return 1;
}

std::string CReportListCtrl::GetItemText(int item, int column) const {
    char text[257] = {};
    LVITEMA sub{};
    sub.iSubItem = column;
    sub.pszText = text;
    sub.cchTextMax = sizeof text;
    ::SendMessageA(m_hWnd, LVM_GETITEMTEXTA, WPARAM(item), LPARAM(&sub));
    text[sizeof text - 1] = 0;
    return text;
}

LPARAM CReportListCtrl::GetItemData(int item) const {
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    return ::SendMessageA(m_hWnd, LVM_GETITEMA, 0, LPARAM(&it)) ? it.lParam : 0;
}

int CReportListCtrl::GetColumnHeaderId(int column) {
    if (column < 0)
        return 0;
    char text[257] = {};
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = 256;
    if (!SendMessage(LVM_GETCOLUMNA, WPARAM(column), LPARAM(&col)))
        return 0;
    return HeaderIdOfText(text);
}

int CReportListCtrl::GetColumnCount() {
    int n = 0;
    for (;; ++n) {
        LVCOLUMNA col{};
        col.mask = LVCF_FMT | LVCF_WIDTH;
        if (!SendMessage(LVM_GETCOLUMNA, WPARAM(n), LPARAM(&col)))
            return n;
    }
}

bool CReportListCtrl::LoadCategories() {
    if (!m_categories)
        m_categories = std::make_unique<CCategoryList>();
    return m_categories->Load(false);
}

bool CReportListCtrl::FindCategory(int id, std::string& name) {
    if (!m_categories || id < 0)
        return false;
    const CategoryRecord* r = m_categories->m_data.Find(uint32_t(id));
    if (!r)
        return false;
    name.assign(r->name, strnlen(r->name, sizeof r->name));
    return true;
}

int CReportListCtrl::GetCategoryName(int id, char* buffer, int size) {
    if (buffer && size > 0)
        buffer[0] = 0;
    if (!m_categoriesLoaded && LoadCategories())
        m_categoriesLoaded = 1;
    std::string name;
    if (!m_categoriesLoaded || !FindCategory(id, name) || !buffer || size <= 0)
        return 0;
    size_t n = std::min(name.size(), size_t(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return 1;
}

void CReportListCtrl::ShowTable(const ReportTable& t) {
    SetRedraw(false);
    SendMessage(LVM_DELETEALLITEMS);
    // From the last column down, and bounded: some list views keep column 0 whatever is asked.
    for (int c = GetColumnCount() - 1; c >= 0; --c)
        SendMessage(LVM_DELETECOLUMN, WPARAM(c));
    bool keptFirst = GetColumnCount() > 0;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetFont() ? (HGDIOBJ)GetFont() : GetStockObject(DEFAULT_GUI_FONT));
    for (size_t c = 0; c < t.columns.size(); ++c) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.fmt = c == 0 ? LVCFMT_LEFT : t.columns[c].rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
        col.cx = MeasureColumn(dc, t.columns[c]);
        col.pszText = const_cast<char*>(t.columns[c].header.c_str());
        if (c == 0 && keptFirst)
            SendMessage(LVM_SETCOLUMNA, 0, LPARAM(&col));
        else
            SendMessage(LVM_INSERTCOLUMNA, WPARAM(c), LPARAM(&col));
    }
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    SendMessage(LVM_SETITEMCOUNT, WPARAM(t.rows.size()));
    for (const TableRow& r : t.rows) {
        int item = AppendItem(LVIF_TEXT | LVIF_PARAM, r.Cell(0).c_str(), 0, 0, 0, r.itemData);
        if (item < 0)
            continue;
        for (size_t c = 1; c < r.cells.size() && c < t.columns.size(); ++c) {
            if (r.cells[c].empty())
                continue;
            LVITEMA sub{};
            sub.iSubItem = int(c);
            sub.pszText = const_cast<char*>(r.cells[c].c_str());
            SendMessage(LVM_SETITEMTEXTA, WPARAM(item), LPARAM(&sub));
        }
    }
    SetRedraw(true);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

template <class F>
void CReportListCtrl::Build(F&& build) {
    // The category load runs a nested message loop; a second build from inside it would replace
    // the table under the first.
    if (m_building)
        return;
    m_building = true;
    m_loadTried = false;
    Sources sources(*this);
    build(sources);
    ShowTable(m_table);
    m_building = false;
}

void CReportListCtrl::FillNodeTable(TTReportData& r) { Build([&](Sources&) { ::FillNodeTable(m_table, r); }); }
void CReportListCtrl::FillRatingTable(TTReportData& r) { Build([&](Sources&) { ::FillRatingTable(m_table, r); }); }
void CReportListCtrl::FillPeriodTable(ByXReportData& r) { Build([&](Sources&) { ::FillPeriodTable(m_table, r); }); }
void CReportListCtrl::FillRatingOverview(ByXReportData& r) {
    Build([&](Sources&) { ::FillRatingOverview(m_table, r); });
}
void CReportListCtrl::FillOverview(ByXReportData& r) { Build([&](Sources&) { ::FillOverview(m_table, r); }); }
void CReportListCtrl::FillCategoryOverview(ByXReportData& r) {
    Build([&](Sources& s) { ::FillCategoryOverview(m_table, r, s); });
    m_sortColumn = m_table.sortColumn;
    m_descending = m_table.descending;
}
void CReportListCtrl::FillTrafficTypeTable(DVGReportData& r, DVGReportData* second) {
    Build([&](Sources& s) { ::FillTrafficTypeTable(m_table, r, second, s); });
}
void CReportListCtrl::FillIpTable(IPReportData& r) { Build([&](Sources& s) { ::FillIpTable(m_table, r, s); }); }
void CReportListCtrl::FillBlockedTable(EventReportData& r) {
    Build([&](Sources& s) { ::FillBlockedTable(m_table, r, s); });
}
void CReportListCtrl::FillLoginTable(EventReportData& r) { Build([&](Sources&) { ::FillLoginTable(m_table, r); }); }
void CReportListCtrl::FillMailTable(SmtpReportData& r) { Build([&](Sources&) { ::FillMailTable(m_table, r); }); }
void CReportListCtrl::FillAccessLog(UrlReportData& r, const ReportRequest& viewRequest) {
    Build([&](Sources& s) { ::FillAccessLog(m_table, r, viewRequest, s); });
}

namespace {
struct SortContext {
    SortRule rule;
    std::vector<SortKey> keys;
};

int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM context) {
    auto* c = reinterpret_cast<SortContext*>(context);
    if (a < 0 || b < 0 || size_t(a) >= c->keys.size() || size_t(b) >= c->keys.size())
        return 0;
    const SortKey& ka = c->keys[size_t(a)];
    const SortKey& kb = c->keys[size_t(b)];
    if (SortKeyLess(c->rule, ka, kb))
        return -1;
    return SortKeyLess(c->rule, kb, ka) ? 1 : 0;
}
}  // namespace

int CReportListCtrl::SortByColumn(int column) {
    CWaitCursor wait;
    int count = GetItemCount();
    if (count <= 0)
        return 0;
    std::vector<LPARAM> saved;
    SortContext context;
    try {
        saved.resize(size_t(count));
        context.keys.resize(size_t(count));
    } catch (...) {
        return 0;
    }
    m_sortColumn = column;
    m_descending = 0;
    int headerId = GetColumnHeaderId(column);
    context.rule = PickSortRule(headerId, GetItemText(0, column));
    m_descending = context.rule.descending ? 1 : 0;
    if (context.rule.kind == SortRule::None)
        return 1;
    // Every key is read before the sort: the list moves rows while it sorts, and each item's
    // data becomes its place before the sort so that the comparison can find its key.
    for (int i = 0; i < count; ++i) {
        saved[size_t(i)] = GetItemData(i);
        context.keys[size_t(i)] =
            MakeSortKey(context.rule, saved[size_t(i)] == kSpecialRow, uint32_t(i), GetItemText(i, column));
        LVITEMA it{};
        it.mask = LVIF_PARAM;
        it.iItem = i;
        it.lParam = i;
        SendMessage(LVM_SETITEMA, 0, LPARAM(&it));
    }
    SendMessage(LVM_SORTITEMS, WPARAM(&context), LPARAM(&CompareRows));
    for (int i = 0; i < count; ++i) {
        LPARAM place = GetItemData(i);
        if (place < 0 || place >= count)
            continue;
        LVITEMA it{};
        it.mask = LVIF_PARAM;
        it.iItem = i;
        it.lParam = saved[size_t(place)];
        SendMessage(LVM_SETITEMA, 0, LPARAM(&it));
    }
    return 1;
}

void CReportListCtrl::OnColumnClick(NMHDR* header, LRESULT* result) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
    ::PostMessageA(::GetParent(m_hWnd), CWM_LIST_COLUMNCLICK, WPARAM(nm->iSubItem), 0);
    if (result)
        *result = 0;
}

int CReportListCtrl::RowAt(int y) const {
    // Rows follow one another at one height from the top row. A hit test at the first column
    // (10 - scroll position) would lie left of the window, and find nothing, once the list is
    // scrolled sideways; the row is the same whatever x.
    int count = GetItemCount();
    if (count <= 0)
        return -1;
    int top = int(::SendMessageA(m_hWnd, LVM_GETTOPINDEX, 0, 0));
    if (top < 0 || top >= count)
        return -1;
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!::SendMessageA(m_hWnd, LVM_GETITEMRECT, WPARAM(top), LPARAM(&r)))
        return -1;
    int height = r.bottom - r.top;
    if (height <= 0 || y < r.top)
        return -1;  // the header, or above the rows
    int item = top + (y - r.top) / height;
    return item < count ? item : -1;
}

int CReportListCtrl::AccessLogRowOf(int item) const {
    // Access-log lines all carry -1 and a sort never moves them, so an item is its table line.
    if (item < 0 || size_t(item) >= m_table.rows.size() || item >= GetItemCount())
        return -1;
    return m_table.rows[size_t(item)].logRow;
}

void CReportListCtrl::OnRButtonDown(POINT point) {
    int s = ::GetScrollPos(m_hWnd, SB_HORZ);
    m_lastRightClickPoint = point;
    int item = RowAt(point.y);
    m_lastRightClickRow = item;
    if (item < 0)
        return;
    int x = point.x + s;
    int left = 0;
    int count = GetColumnCount();
    for (int c = 0; c < count; ++c) {
        int w = int(SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(c)));
        if (left < x && x < left + w) {
            int id = GetColumnHeaderId(c);
            if (id)
                ::PostMessageA(::GetParent(m_hWnd), CWM_LIST_RIGHTCLICK, WPARAM(item), LPARAM(id));
            return;
        }
        left += w;
    }
}

LRESULT CReportListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONDOWN) {
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        OnRButtonDown(p);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
