/*
 * Treats the selection of a multiple-selection list box as its check marks. Reading and setting go
 * through the selection messages, and drawing takes the same state from ODS_SELECTED, so no second
 * copy has to be kept in step. The CIdSelection methods at the end turn the items into plain pairs
 * and back into marks.
 */
#include "dialogs/rules/check_list.h"

#include <string>

std::vector<CheckItem> GetCheckItems(HWND list) {
    std::vector<CheckItem> items;
    int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        items.push_back({uint32_t(SendMessageA(list, LB_GETITEMDATA, i, 0)), IsItemChecked(list, i)});
    return items;
}

// LB_GETSEL answers -1 for a bad index, which reads as unchecked.
bool IsItemChecked(HWND list, int index) { return SendMessageA(list, LB_GETSEL, index, 0) > 0; }

void SetItemChecked(HWND list, int index, bool checked) {
    SendMessageA(list, LB_SETSEL, checked ? TRUE : FALSE, index);
}

// Index -1 addresses every item at once.
void SetAllChecked(HWND list, bool checked) { SendMessageA(list, LB_SETSEL, checked ? TRUE : FALSE, -1); }

void DrawCheckListItem(const DRAWITEMSTRUCT* dis) {
    // An empty list box that has the focus sends itemID -1, with no item to draw.
    if (dis->itemID == UINT(-1)) return;
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    bool enabled = IsWindowEnabled(dis->hwndItem) != FALSE;
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    // A square with a one-pixel margin: an item 16 high gets a box of 14.
    int box = r.bottom - r.top - 2;
    RECT check = {r.left + 1, r.top + 1, r.left + 1 + box, r.top + 1 + box};
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (dis->itemState & ODS_SELECTED) state |= DFCS_CHECKED;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &check, DFC_BUTTON, state);
    int length = int(SendMessageA(dis->hwndItem, LB_GETTEXTLEN, dis->itemID, 0));
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) SendMessageA(dis->hwndItem, LB_GETTEXT, dis->itemID, reinterpret_cast<LPARAM>(&text[0]));
    RECT t = r;
    t.left = check.right + 4;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (dis->itemState & ODS_FOCUS) DrawFocusRect(dc, &t);
}

void CIdSelection::FromListBox(HWND list) { FromItems(GetCheckItems(list)); }

void CIdSelection::ToListBox(HWND list) const {
    std::vector<bool> marks = CheckMarks(GetCheckItems(list));
    for (size_t i = 0; i < marks.size(); ++i)
        SetItemChecked(list, int(i), marks[i]);
}
