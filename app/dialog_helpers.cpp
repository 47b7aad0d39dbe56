/*
 * Helpers that move data between dialog controls and the console's lists, INI sections, dates and
 * links. The fillers send plain window messages and store each record's id as item data, which
 * DDX_CBItemData later reads back or searches for. Links take one path: OpenNodeWebPage builds
 * name and address, OpenSiteInBrowser makes the link, and ShellOpen checks it before it goes to
 * the replaceable handler or the shell. The handler is the only state kept between calls.
 */
#include "app/dialog_helpers.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/clock.h"
#include "app/ip_address.h"
#include "app/reports/view_commands_core.h"
#include "client/category_list.h"
#include "client/group_list.h"
#include "client/node_list.h"
#include "framework/ddx.h"
#include "framework/res_string.h"
#include "res/resource.h"

namespace {

// The date control's messages (a broken-down time record in lParam).
constexpr UINT kDateSetTime = WM_USER + 108;  // year from 1900
// The get message returns the full year but the set message expects it from 1900, so only reading
// needs a conversion.
constexpr UINT kDateGetTime = WM_USER + 109;  // full year

// Sections are read up to this many bytes; longer ones are cut.
constexpr DWORD kMaxSectionBytes = 32000;

ShellOpenHandler& OpenHandler() {
    static ShellOpenHandler handler;
    return handler;
}

// The one way a link reaches the shell: through the console's safe-link check.
bool ShellOpen(const std::string& link) {
    const std::string safe = SafeUrlToOpen(link);
    // An empty result means the check refused the link; neither the handler nor the shell sees it.
    if (safe.empty()) return false;
    if (OpenHandler()) return OpenHandler()(safe);
    HINSTANCE result = ::ShellExecuteA(nullptr, "open", safe.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteA returns a number in the guise of a handle, and values up to 32 are errors.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

void AddItem(HWND control, UINT addMessage, const char* text, LPARAM data, UINT dataMessage) {
    LRESULT index = ::SendMessageA(control, addMessage, 0, reinterpret_cast<LPARAM>(text));
    // The data goes to the index the control returned, since a sorted control may place the text
    // anywhere. A negative index is an error and has no item to attach data to.
    if (index >= 0) ::SendMessageA(control, dataMessage, index, data);
}

void InsertFirst(HWND control, UINT insertMessage, const char* text, LPARAM data, UINT dataMessage) {
    LRESULT index = ::SendMessageA(control, insertMessage, 0, reinterpret_cast<LPARAM>(text));
    if (index >= 0) ::SendMessageA(control, dataMessage, index, data);
}

bool FillNodes(HWND control, const CNodeList* nodes, uint16_t listKind, bool withNew, bool combo) {
    const UINT reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT;
    const UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING;
    const UINT insert = combo ? CB_INSERTSTRING : LB_INSERTSTRING;
    const UINT setData = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
    ::SendMessageA(control, reset, 0, 0);
    // Declared outside the if because nodes may point to it for the rest of the function.
    CNodeList fetched;
    if (!nodes) {
        // The control has already been emptied, so a failed fetch leaves it blank.
        if (!fetched.Fetch(0, listKind)) return false;
        nodes = &fetched;
    }
    for (int i = 0; i < nodes->GetCount(); ++i) {
        const NodeEntry* node = nodes->GetEntry(i);
        if (!node || node->id == 0) continue;
        // One byte longer than the field and zeroed, so a name that fills the whole field still
        // ends in a terminator.
        char name[sizeof node->name + 1] = {};
        std::copy(node->name, node->name + sizeof node->name, name);
        AddItem(control, add, name, node->id, setData);
    }
    // Inserting at index 0 bypasses sorting and keeps this entry on top. It comes last because
    // adding to a sorted control relies on the items already being in order. Its data of -1 tells
    // it from the node entries' ids.
    if (withNew) InsertFirst(control, insert, LoadResString(IDS_NEW_USERS).c_str(), -1, setData);
    return true;
}

}  // namespace

void DDX_CBItemData(CDataExchange* dx, int id, int& value) {
    HWND combo = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
        // With nothing selected the value becomes 0, so an item whose data is 0 can't be told from
        // no selection.
        value = sel == CB_ERR ? 0 : static_cast<int>(::SendMessageA(combo, CB_GETITEMDATA, sel, 0));
        return;
    }
    LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    // Searching from the end picks the last of several equal items: data 5, 7, 5 with value 5
    // selects index 2. Without a match the selection stays as it was.
    for (LRESULT i = count - 1; i >= 0; --i) {
        if (static_cast<int>(::SendMessageA(combo, CB_GETITEMDATA, i, 0)) == value) {
            ::SendMessageA(combo, CB_SETCURSEL, i, 0);
            return;
        }
    }
}

bool FillComboFromSection(HWND combo, const char* file, const char* section) {
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    std::vector<char> text(kMaxSectionBytes);
    DWORD n = ::GetPrivateProfileSectionA(section, text.data(), kMaxSectionBytes, file);
    n = std::min<DWORD>(n, kMaxSectionBytes);
    for (const SectionComboItem& item : ParseSectionItems(std::string_view(text.data(), n))) {
        LRESULT index = ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
        if (index < 0) continue;
        ::SendMessageA(combo, CB_SETITEMDATA, index, item.data);
        // If several items are flagged, the last one added ends up selected. A later insertion in
        // a sorted combo can shift indexes, so the index just returned is used at once.
        if (item.selected) ::SendMessageA(combo, CB_SETCURSEL, index, 0);
    }
    return true;
}

bool FillCategoryCombo(HWND combo) {
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // A combo box takes CBS_SORT only at creation, so the names go in already sorted, in the
    // order a sorted list box would keep them.
    ::SetWindowLongA(combo, GWL_STYLE, ::GetWindowLongA(combo, GWL_STYLE) | CBS_SORT);
    CCategoryList list;
    if (!list.Load(false)) return false;
    struct Entry {
        std::string name;
        uint32_t id;
    };
    // Names are copied with a limit of 50 bytes, so a field without a terminator is not read past
    // that length.
    std::vector<Entry> entries;
    for (const CategoryRecord& r : list.m_data.records)
        entries.push_back({std::string(r.name, strnlen(r.name, 50)), r.id});
    // Names that differ only in case compare as equal, and the stable sort keeps those in record
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.name.c_str(), -1, b.name.c_str(), -1) ==
               CSTR_LESS_THAN;
    });
    for (const Entry& e : entries) {
        // Index -1 appends at the end, which preserves the order made by the sort.
        LRESULT index = ::SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(e.name.c_str()));
        if (index >= 0) ::SendMessageA(combo, CB_SETITEMDATA, index, e.id);
    }
    return true;
}

void EnableByCheck(HWND dialog, int checkId, int controlId) {
    ::EnableWindow(::GetDlgItem(dialog, controlId), ::IsDlgButtonChecked(dialog, checkId) == BST_CHECKED);
}

bool FillNodeListBox(HWND listBox, const CNodeList* nodes, uint16_t listKind, bool withNew) {
    return FillNodes(listBox, nodes, listKind, withNew, false);
}

// Passing no list makes FillNodes fetch one, and the entry for new users is always included.
bool FillNodeCombo(HWND combo, uint16_t listKind) {
    return FillNodes(combo, nullptr, listKind, true, true);
}

bool FillGroupListBox(HWND listBox) {
    CGroupList groups;
    if (!groups.Load(false)) return false;
    // The walk starts from 0, and each GetNextGroupId call takes the previous id and replaces it
    // with the next until it returns false.
    uint32_t id = 0;
    while (groups.GetNextGroupId(id)) {
        char name[64] = {};
        groups.GetName(id, name, sizeof name);
        AddItem(listBox, LB_ADDSTRING, name, static_cast<LPARAM>(id), LB_SETITEMDATA);
    }
    return true;
}

// The rectangle has to be in screen coordinates, because the children are compared by
// GetWindowRect. Without one, the window's own bounds are used, which picks the children that
// stick out of it.
void ShowChildrenOutsideRect(HWND wnd, const RECT* rect, int show) {
    RECT bounds;
    if (rect)
        bounds = *rect;
    else
        ::GetWindowRect(wnd, &bounds);
    for (HWND child = ::GetWindow(wnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        ::GetWindowRect(child, &r);
        // A child has to lie wholly within the bounds: with a right edge of 300, a child ending at
        // 301 counts as outside.
        bool inside = r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right &&
                      r.bottom <= bounds.bottom;
        if (!inside) ::ShowWindow(child, show);
    }
}

int32_t GetDateControlTime(HWND dateControl) {
    tm t{};
    ::SendMessageA(dateControl, kDateGetTime, 0, reinterpret_cast<LPARAM>(&t));
    // mktime counts years from 1900, so 2001 becomes 101.
    t.tm_year -= 1900;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    return static_cast<int32_t>(std::mktime(&t));
}

bool SetDateControlTime(HWND dateControl, int32_t t) {
    // Zero and negative values are offsets from the current time: 0 is now and -86400 is 24 hours
    // ago. Positive values are absolute times.
    time_t when = t <= 0 ? static_cast<time_t>(DvgTime()) + t : static_cast<time_t>(t);
    tm* local = std::localtime(&when);
    if (!local) return false;
    // localtime returns a shared static buffer, which other code could overwrite while the message
    // is handled.
    tm copy = *local;
    return ::SendMessageA(dateControl, kDateSetTime, 0, reinterpret_cast<LPARAM>(&copy)) == 0;
}

bool OpenSiteInBrowser(const char* name, const char* address, const char* scheme) {
    std::string link = BuildSiteLink(name ? name : "", address ? address : "", scheme ? scheme : "");
    return !link.empty() && ShellOpen(link);
}

bool OpenNodeWebPage(const NodeEntry& node, const char* scheme) {
    auto name = NodeBracketText(std::string_view(node.name, strnlen(node.name, sizeof node.name)));
    if (!name) return false;
    std::string address;
    // A negative id with a zero address has no address to show, so the link is built from the name
    // alone.
    if (!(node.id < 0 && node.address == 0)) {
        uint8_t bytes[4];
        // Copies the bytes in memory order, so FormatIpAddress gets them as stored, without any
        // byte swapping.
        std::memcpy(bytes, &node.address, 4);
        address = FormatIpAddress(bytes);
    }
    return OpenSiteInBrowser(name->c_str(), address.c_str(), scheme);
}

// Hands back the previous handler so that the caller can restore it; setting an empty one sends
// links to the shell again.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler) {
    ShellOpenHandler previous = std::move(OpenHandler());
    OpenHandler() = std::move(handler);
    return previous;
}
