// Winsock before windows.h: the category list brings the socket classes.
#include <winsock2.h>

#include "app/reports/report_list_ctrl.h"

#include <algorithm>
#include <cstring>
#include <numeric>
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

// Lets the fill functions ask for category, port and vendor names without knowing the list
// control. It holds a reference to its owner and lives on the stack of one Build call.
class CReportListCtrl::Sources : public TableSources {
public:
    explicit Sources(CReportListCtrl& owner) : owner_(owner) {}
    void PrepareCategories() override {
        // The flag is set before loading, so one build tries the load at most once, even if it
        // fails or the fill function asks again. Build clears the flag, which gives the next build
        // a fresh try.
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

// Both the ANSI and the wide forms are mapped, because the notification format is negotiated with
// the parent window and either may arrive.
BEGIN_MESSAGE_MAP(CReportListCtrl, CWnd)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_ODFINDITEMA, OnFindItem)
ON_NOTIFY_REFLECT(LVN_ODFINDITEMW, OnFindItem)
END_MESSAGE_MAP()

CReportListCtrl::CReportListCtrl() = default;
CReportListCtrl::~CReportListCtrl() = default;

// The window is created at 0,0 with no size, so the caller has to place it afterwards.
bool CReportListCtrl::Create(DWORD style, CWnd* parent, UINT id) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    // The rows live in m_table; the list asks for the texts of the rows it shows. Filling and
    // sorting 10^5 rows then cost no more than the rows themselves.
    style |= WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA;
    return CreateEx(0, WC_LISTVIEWA, "", style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr, nullptr, id);
}

// The width is the sample's width times the repeat count, plus the extra sample once. A 7 pixel
// sample repeated 12 times with a 10 pixel extra gives 7 * 12 + 10 = 94. A repeat below 1 counts
// as 1, and an empty or unmeasurable sample adds nothing. The caller must have selected the list's
// font into the DC.
int CReportListCtrl::MeasureColumn(HDC dc, const TableColumn& c) {
    SIZE s{};
    int width = 0;
    if (!c.sample.empty() && GetTextExtentPoint32A(dc, c.sample.c_str(), int(c.sample.size()), &s))
        width = s.cx * std::max(1, c.repeat);
    if (!c.extraSample.empty() && GetTextExtentPoint32A(dc, c.extraSample.c_str(), int(c.extraSample.size()), &s))
        width += s.cx;
    return width;
}

// A throwaway one-column table supplies the header text, alignment and width samples, so a column
// added here follows the same catalogue as the tables. Returns 1 when the list accepted the
// column, otherwise 0.
int CReportListCtrl::InsertCatalogueColumn(int column, int headerId) {
    ReportTable one;
    one.AddCatalogueColumn(headerId);
    HDC dc = ::GetDC(m_hWnd);
    // A fresh DC does not carry the window's font, so it is selected before measuring and the old
    // one put back before the DC is released.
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

// The id array ends with a 0. Insertion stops at the first column refused, and the result is the
// number that went in; a null array gives 0.
int CReportListCtrl::InsertCatalogueColumns(const int* ids) {
    int n = 0;
    for (; ids && ids[n]; ++n)
        if (!InsertCatalogueColumn(n, ids[n]))
            break;
    return n;
}

// Goes through the window message, so RowMessage creates the row and its place in m_order. Returns
// the new item's position, or -1 when refused.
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

// The row is recognised by kSpecialRow in its item data. The separator text goes into columns
// first to last, both included. A 0 may come back after the row was added, if one of the texts
// could not be set.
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

// Translates a position in the list to a row of m_table through m_order; null when either index is
// out of range. The pointer lasts until m_table.rows changes, since adding a row may move them
// all.
TableRow* CReportListCtrl::Row(int item) {
    if (item < 0 || size_t(item) >= m_order.size() || m_order[size_t(item)] >= m_table.rows.size())
        return nullptr;
    return &m_table.rows[m_order[size_t(item)]];
}

std::string CReportListCtrl::GetItemText(int item, int column) const {
    // The const_cast shares the one lookup; nothing is changed through it.
    const TableRow* row = const_cast<CReportListCtrl*>(this)->Row(item);
    if (!row || column < 0)
        return std::string();
    // As a list item's text reads back: at most 256 characters.
    const std::string& cell = row->Cell(size_t(column));
    return cell.size() > 256 ? cell.substr(0, 256) : cell;
}

LPARAM CReportListCtrl::GetItemData(int item) const {
    const TableRow* row = const_cast<CReportListCtrl*>(this)->Row(item);
    return row ? LPARAM(row->itemData) : 0;
}

// The list keeps no header ids, so the id is found again from the header's text. A changed header
// text therefore affects sorting and right clicks, which both depend on this id. Returns 0 for a
// column that does not exist.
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

// Asks for one column after another until the list refuses; the first refused index is the count.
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

// Negative ids are turned away before the cast, which would make 4294967295 out of -1.
bool CReportListCtrl::FindCategory(int id, std::string& name) {
    if (!m_categories || id < 0)
        return false;
    const CategoryRecord* r = m_categories->m_data.Find(uint32_t(id));
    if (!r)
        return false;
    // The length is bounded by the field's size, so a name that fills it without a terminating
    // zero is read correctly.
    name.assign(r->name, strnlen(r->name, sizeof r->name));
    return true;
}

// Loads the categories on demand and, unlike Sources, tries again on each call until a load
// succeeds. The buffer is emptied first, so a failure leaves an empty string. A longer name is
// cut: a size of 8 keeps 7 characters and the zero.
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

// Rebuilds columns and rows from the table and drops any earlier sort order. Build passes m_table
// itself, which is why the copy is conditional.
void CReportListCtrl::ShowTable(const ReportTable& shown) {
    if (&shown != &m_table)
        m_table = shown;
    const ReportTable& t = m_table;
    SetRedraw(false);
    SendMessage(LVM_DELETEALLITEMS);
    // This has to follow LVM_DELETEALLITEMS, because RowMessage clears m_order on that message.
    // The new order is simply 0, 1, 2 and so on.
    m_order.resize(t.rows.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
    // From the last column down, and bounded: some list views keep column 0 whatever is asked.
    for (int c = GetColumnCount() - 1; c >= 0; --c)
        SendMessage(LVM_DELETECOLUMN, WPARAM(c));
    // If column 0 survived the deletion it is overwritten below; inserting it again would leave
    // one column too many.
    bool keptFirst = GetColumnCount() > 0;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetFont() ? (HGDIOBJ)GetFont() : GetStockObject(DEFAULT_GUI_FONT));
    for (size_t c = 0; c < t.columns.size(); ++c) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        // A list view keeps its leftmost column left-aligned, so the table's wish is not passed on
        // for it.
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
    // Comes last: from here on the list may ask for any of these rows, and m_table, m_order and
    // the columns must already agree.
    SendMessage(LVM_SETITEMCOUNT, WPARAM(t.rows.size()));
    SetRedraw(true);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Runs one fill function on an empty table and then shows the result. A call made while another
// build is running is dropped without a sign to the caller.
template <class F>
void CReportListCtrl::Build(F&& build) {
    // The category load runs a nested message loop; a second build from inside it would replace
    // the table under the first.
    if (m_building)
        return;
    m_building = true;
    m_loadTried = false;
    Sources sources(*this);
    // Built aside: the list keeps showing the old rows while a category load pumps messages.
    ReportTable next;
    // The fill function gets the previous table's sort column and direction, so a rebuild can keep
    // them.
    next.sortColumn = m_table.sortColumn;
    next.descending = m_table.descending;
    build(sources, next);
    m_table = std::move(next);
    ShowTable(m_table);
    m_building = false;
}

// In these wrappers the leading :: is needed: without it the name would find the member function
// instead of the free one that fills the table.
void CReportListCtrl::FillNodeTable(TTReportData& r) { Build([&](Sources&, ReportTable& t) { ::FillNodeTable(t, r); }); }
void CReportListCtrl::FillRatingTable(TTReportData& r) { Build([&](Sources&, ReportTable& t) { ::FillRatingTable(t, r); }); }
void CReportListCtrl::FillPeriodTable(ByXReportData& r) { Build([&](Sources&, ReportTable& t) { ::FillPeriodTable(t, r); }); }
void CReportListCtrl::FillRatingOverview(ByXReportData& r) {
    Build([&](Sources&, ReportTable& t) { ::FillRatingOverview(t, r); });
}
void CReportListCtrl::FillOverview(ByXReportData& r) { Build([&](Sources&, ReportTable& t) { ::FillOverview(t, r); }); }
// The sort settings in the filled table are copied to the control's own members, which
// SortByColumn otherwise sets.
void CReportListCtrl::FillCategoryOverview(ByXReportData& r) {
    Build([&](Sources& s, ReportTable& t) { ::FillCategoryOverview(t, r, s); });
    m_sortColumn = m_table.sortColumn;
    m_descending = m_table.descending;
}
void CReportListCtrl::FillTrafficTypeTable(DVGReportData& r, DVGReportData* second) {
    Build([&](Sources& s, ReportTable& t) { ::FillTrafficTypeTable(t, r, second, s); });
}
void CReportListCtrl::FillIpTable(IPReportData& r) { Build([&](Sources& s, ReportTable& t) { ::FillIpTable(t, r, s); }); }
void CReportListCtrl::FillBlockedTable(EventReportData& r) {
    Build([&](Sources& s, ReportTable& t) { ::FillBlockedTable(t, r, s); });
}
void CReportListCtrl::FillLoginTable(EventReportData& r) { Build([&](Sources&, ReportTable& t) { ::FillLoginTable(t, r); }); }
void CReportListCtrl::FillMailTable(SmtpReportData& r) { Build([&](Sources&, ReportTable& t) { ::FillMailTable(t, r); }); }
void CReportListCtrl::FillAccessLog(UrlReportData& r, const ReportRequest& viewRequest) {
    Build([&](Sources& s, ReportTable& t) { ::FillAccessLog(t, r, viewRequest, s); });
}

// Sorts the shown rows by a rule chosen from the column's header and the text now in the first
// row. Returns 0 for an empty list or when sorting throws, and 1 otherwise, even if no rule
// applies and the rows stay put. The sort column is recorded in that case too.
int CReportListCtrl::SortByColumn(int column) {
    CWaitCursor wait;
    int count = GetItemCount();
    if (count <= 0)
        return 0;
    m_sortColumn = column;
    m_descending = 0;
    int headerId = GetColumnHeaderId(column);
    SortRule rule = PickSortRule(headerId, GetItemText(0, column));
    m_descending = rule.descending ? 1 : 0;
    if (rule.kind == SortRule::None || column < 0)
        return 1;
    std::vector<uint32_t> order;
    try {
        // The pointers are gathered in shown order, so the sorted result speaks of list positions,
        // as ReorderRows expects. An item without a row takes part as an empty one.
        std::vector<const TableRow*> rows(size_t(count), nullptr);
        static const TableRow kEmpty;
        for (int i = 0; i < count; ++i) {
            const TableRow* row = Row(i);
            rows[size_t(i)] = row ? row : &kEmpty;
        }
        order = SortedRowOrder(rows, size_t(column), rule);
    } catch (...) {
        // m_order has not been touched yet, so the list keeps its previous order.
        return 0;
    }
    ReorderRows(order);
    return 1;
}

// order[i] is the old position of the item that moves to position i. With m_order 4, 7, 2 and
// order 2, 0, 1 the new m_order is 2, 4, 7, and a selection on item 0 moves to item 1. The table
// rows themselves stay where they are.
void CReportListCtrl::ReorderRows(const std::vector<uint32_t>& order) {
    // The selection and the focus stay with their rows, as a list sorting its own items keeps them.
    int selected = int(SendMessage(LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    int focused = int(SendMessage(LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
    // Filled aside, because old positions are still being read from m_order.
    std::vector<uint32_t> placed(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        placed[i] = order[i] < m_order.size() ? m_order[order[i]] : 0;
    m_order = std::move(placed);
    int newSelected = -1, newFocused = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (int(order[i]) == selected)
            newSelected = int(i);
        if (int(order[i]) == focused)
            newFocused = int(i);
    }
    // The list keeps selection and focus by position, not by row. They are cleared on all items
    // (-1) and set again at the new positions, unless neither moved.
    if (newSelected != selected || newFocused != focused) {
        LVITEMA clear{};
        clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&clear));
        if (newFocused >= 0) {
            LVITEMA f{};
            f.stateMask = f.state = LVIS_FOCUSED;
            SendMessage(LVM_SETITEMSTATE, WPARAM(newFocused), LPARAM(&f));
        }
        if (newSelected >= 0) {
            LVITEMA sel{};
            sel.stateMask = sel.state = LVIS_SELECTED;
            SendMessage(LVM_SETITEMSTATE, WPARAM(newSelected), LPARAM(&sel));
        }
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Supplies the text of one cell each time the list draws it. The ANSI and wide structures differ
// only in the type of the text pointer, so the common fields are read through the ANSI one for
// both.
void CReportListCtrl::OnGetDispInfo(NMHDR* header, LRESULT* result) {
    if (result)
        *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
    if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0)
        return;
    const TableRow* row = Row(info->item.iItem);
    const std::string empty;
    const std::string& cell = row && info->item.iSubItem >= 0 ? row->Cell(size_t(info->item.iSubItem)) : empty;
    if (header->code == LVN_GETDISPINFOW) {
        auto* w = reinterpret_cast<NMLVDISPINFOW*>(header);
        int n = MultiByteToWideChar(CP_ACP, 0, cell.data(), int(cell.size()), w->item.pszText, w->item.cchTextMax - 1);
        w->item.pszText[std::max(n, 0)] = 0;
        return;
    }
    size_t n = std::min(cell.size(), size_t(info->item.cchTextMax - 1));
    std::memcpy(info->item.pszText, cell.data(), n);
    info->item.pszText[n] = 0;
}

void CReportListCtrl::OnFindItem(NMHDR* header, LRESULT* result) {
    // Typing in the list finds the next row whose first cell begins with the typed text.
    auto* find = reinterpret_cast<NMLVFINDITEMA*>(header);
    *result = -1;
    std::string wanted;
    if (header->code == LVN_ODFINDITEMW) {
        auto* w = reinterpret_cast<NMLVFINDITEMW*>(header);
        if (!(w->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !w->lvfi.psz)
            return;
        // The size includes the terminating zero, so 1 means an empty text and 0 a failure. For
        // "ab" it is 3; the string is resized to 3 for the conversion and then to 2 to drop the
        // zero.
        int n = WideCharToMultiByte(CP_ACP, 0, w->lvfi.psz, -1, nullptr, 0, nullptr, nullptr);
        if (n <= 1)
            return;
        wanted.resize(size_t(n));
        WideCharToMultiByte(CP_ACP, 0, w->lvfi.psz, -1, &wanted[0], n, nullptr, nullptr);
        wanted.resize(size_t(n - 1));
    } else {
        if (!(find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->lvfi.psz)
            return;
        wanted = find->lvfi.psz;
    }
    const bool partial = (find->lvfi.flags & LVFI_PARTIAL) != 0;
    const int count = int(m_order.size());
    if (count == 0 || wanted.empty())
        return;
    // A start outside the list means the top. With 5 rows and a start of 3, a wrapping search
    // visits 3, 4, 0, 1, 2 and a plain one just 3 and 4.
    int start = find->iStart < 0 || find->iStart >= count ? 0 : find->iStart;
    const int steps = (find->lvfi.flags & LVFI_WRAP) ? count : count - start;
    for (int k = 0; k < steps; ++k) {
        int i = (start + k) % count;
        const TableRow* row = Row(i);
        if (!row)
            continue;
        const std::string& cell = row->Cell(0);
        // A partial search compares as many characters as were typed, after checking that the cell
        // has that many. A full search compares the whole cell. Both ignore case.
        bool match = partial ? cell.size() >= wanted.size() &&
                                   CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, cell.data(), int(wanted.size()),
                                                  wanted.data(), int(wanted.size())) == CSTR_EQUAL
                             : lstrcmpiA(cell.c_str(), wanted.c_str()) == 0;
        if (match) {
            *result = i;
            return;
        }
    }
}

// The click is posted to the parent, which decides what to do with it; nothing is sorted here.
// Posting lets the notification return first.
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
    // LVM_GETITEMRECT reads the wanted part from left and then overwrites the structure with the
    // rectangle.
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!::SendMessageA(m_hWnd, LVM_GETITEMRECT, WPARAM(top), LPARAM(&r)))
        return -1;
    int height = r.bottom - r.top;
    if (height <= 0 || y < r.top)
        return -1;  // the header, or above the rows
    // With top row 40 starting at y 20 and a height of 16, a click at y 60 gives 40 + 40 / 16 =
    // 42. A result past the last row means the empty space below and becomes -1.
    int item = top + (y - r.top) / height;
    return item < count ? item : -1;
}

// Reads m_table directly, not through m_order, so it holds just as long as the shown order equals
// the table order.
int CReportListCtrl::AccessLogRowOf(int item) const {
    // Access-log lines all carry -1 and a sort never moves them, so an item is its table line.
    if (item < 0 || size_t(item) >= m_table.rows.size() || item >= GetItemCount())
        return -1;
    return m_table.rows[size_t(item)].logRow;
}

// Point and row are stored even when the click misses the rows, in which case the row is -1. The
// parent is told the row and the header id, not the column number; a header without an id posts
// nothing.
void CReportListCtrl::OnRButtonDown(POINT point) {
    int s = ::GetScrollPos(m_hWnd, SB_HORZ);
    m_lastRightClickPoint = point;
    int item = RowAt(point.y);
    m_lastRightClickRow = item;
    if (item < 0)
        return;
    // Adding the scroll position gives a distance from the left edge of column 0. Scrolled by 120,
    // a click at 30 becomes 150, which lies in the second column if the widths are 100 and 80.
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

namespace {
// Cuts the text to fit and returns its length without the terminating zero. A null buffer or a
// size of 0 gives 0 and nothing is written.
size_t CopyText(const std::string& text, char* to, int size) {
    if (!to || size <= 0)
        return 0;
    size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(to, text.data(), n);
    to[n] = 0;
    return n;
}
}  // namespace

// Returns true when the message is answered here, with the answer in result. False hands it on to
// the list's own handling.
bool CReportListCtrl::RowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The item messages a list with its own items answers, answered from the rows, so that
    // whoever reads or writes items by message sees the same rows as the builders made.
    switch (message) {
    case LVM_GETITEMA: {
        auto* it = reinterpret_cast<LVITEMA*>(lParam);
        TableRow* row = it ? Row(it->iItem) : nullptr;
        if (!row) {
            *result = FALSE;
            return true;
        }
        if (it->mask & LVIF_TEXT)
            CopyText(it->iSubItem >= 0 ? row->Cell(size_t(it->iSubItem)) : std::string(), it->pszText, it->cchTextMax);
        if ((it->mask & LVIF_PARAM) && it->iSubItem == 0)
            it->lParam = row->itemData;
        // Selection and focus live in the list itself, not in the rows. The base WindowProc is
        // called directly, past RowMessage.
        if (it->mask & LVIF_STATE)
            it->state = UINT(CWnd::WindowProc(LVM_GETITEMSTATE, WPARAM(it->iItem), LPARAM(it->stateMask)));
        if (it->mask & LVIF_IMAGE)
            it->iImage = 0;
        if (it->mask & LVIF_INDENT)
            it->iIndent = 0;
        *result = TRUE;
        return true;
    }
    case LVM_GETITEMTEXTA: {
        auto* it = reinterpret_cast<LVITEMA*>(lParam);
        TableRow* row = Row(int(wParam));
        *result = it && row && it->iSubItem >= 0 ? LRESULT(CopyText(row->Cell(size_t(it->iSubItem)), it->pszText, it->cchTextMax))
                                                 : 0;
        if (it && !row && it->pszText && it->cchTextMax > 0)
            it->pszText[0] = 0;
        return true;
    }
    case LVM_SETITEMA:
    case LVM_SETITEMTEXTA: {
        auto* it = reinterpret_cast<LVITEMA*>(lParam);
        // LVM_SETITEMA carries the item number in the structure, LVM_SETITEMTEXTA in wParam.
        int item = message == LVM_SETITEMA ? (it ? it->iItem : -1) : int(wParam);
        TableRow* row = it ? Row(item) : nullptr;
        // Column 0 is accepted even before any column exists; the others must be present in
        // m_table.
        if (!row || it->iSubItem < 0 || (it->iSubItem > 0 && size_t(it->iSubItem) >= m_table.columns.size())) {
            *result = FALSE;
            return true;
        }
        UINT mask = message == LVM_SETITEMA ? it->mask : LVIF_TEXT;
        // LPSTR_TEXTCALLBACKA is a marker value, not a pointer to text, and must not be read. The
        // cell keeps its text then.
        if ((mask & LVIF_TEXT) && it->pszText != LPSTR_TEXTCALLBACKA) {
            if (row->cells.size() <= size_t(it->iSubItem))
                row->cells.resize(size_t(it->iSubItem) + 1);
            row->cells[size_t(it->iSubItem)] = it->pszText ? it->pszText : "";
        }
        if ((mask & LVIF_PARAM) && it->iSubItem == 0)
            row->itemData = int32_t(it->lParam);
        if (mask & LVIF_STATE)
            CWnd::WindowProc(LVM_SETITEMSTATE, WPARAM(item), lParam);
        // The list holds no texts and cannot notice the change, so it is told to draw the item
        // again.
        SendMessage(LVM_REDRAWITEMS, WPARAM(item), LPARAM(item));
        *result = TRUE;
        return true;
    }
    case LVM_INSERTITEMA: {
        auto* it = reinterpret_cast<LVITEMA*>(lParam);
        if (!it || it->iSubItem != 0 || it->iItem < 0) {
            *result = -1;
            return true;
        }
        // A position past the end appends: item 99 in a list of 3 goes to 3.
        size_t at = std::min(size_t(it->iItem), m_order.size());
        TableRow row;
        row.cells.resize(std::max<size_t>(m_table.columns.size(), 1));
        if ((it->mask & LVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACKA)
            row.cells[0] = it->pszText;
        row.itemData = (it->mask & LVIF_PARAM) ? int32_t(it->lParam) : 0;
        // The row goes to the end of the table and just its index is placed in the order, so the
        // indexes already in m_order stay right. Inserting at 1 into 0, 1, 2 gives 0, 3, 1, 2.
        m_table.rows.push_back(std::move(row));
        m_order.insert(m_order.begin() + std::ptrdiff_t(at), uint32_t(m_table.rows.size() - 1));
        CWnd::WindowProc(LVM_SETITEMCOUNT, WPARAM(m_order.size()), LVSICF_NOSCROLL);
        *result = LRESULT(at);
        return true;
    }
    case LVM_DELETEITEM: {
        TableRow* row = Row(int(wParam));
        if (!row) {
            *result = FALSE;
            return true;
        }
        // The table row stays behind, since removing it would shift the indexes of the rows after
        // it.
        m_order.erase(m_order.begin() + std::ptrdiff_t(wParam));
        *result = CWnd::WindowProc(message, wParam, lParam);
        return true;
    }
    case LVM_DELETEALLITEMS:
        // The rows are left alone, because ShowTable sends this message after storing the new
        // ones. Returning false lets the list drop its own items as well.
        m_order.clear();
        return false;
    case LVM_SORTITEMS: {
        // The list's own sort over the rows: the comparison gets two rows' item data.
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare) {
            *result = FALSE;
            return true;
        }
        std::vector<uint32_t> order(m_order.size());
        std::iota(order.begin(), order.end(), 0u);
        // wParam is the caller's value, passed on as the third argument of the comparison. Equal
        // rows keep their order. m_order must stay unchanged until the sort ends, as GetItemData
        // looks positions up through it.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return compare(GetItemData(int(a)), GetItemData(int(b)), LPARAM(wParam)) < 0;
        });
        ReorderRows(order);
        *result = TRUE;
        return true;
    }
    default:
        return false;
    }
}

// RowMessage gets each message first. A right click is noted and then still passed to the list's
// default handling.
LRESULT CReportListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT handled = 0;
    if (RowMessage(message, wParam, lParam, &handled))
        return handled;
    if (message == WM_RBUTTONDOWN) {
        // The casts to short keep the sign: a coordinate of 0xFFFF is -1, not 65535.
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        OnRButtonDown(p);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
