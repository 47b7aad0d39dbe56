/*
 * Wraps the list-box messages with which the group dialog fills, reads and extends its boxes.
 */
#include "dialogs/config/list_box_util.h"

void FillNodeListBox(HWND list, const CNodeList& nodes) {
    for (int i = 0; i < nodes.GetCount(); ++i) {
        const NodeEntry* e = nodes.GetEntry(i);
        if (e->id != 0) AddListItem(list, e->name, LPARAM(e->id));
    }
}

std::vector<int> SelectedItems(HWND list) {
    int n = int(::SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    std::vector<int> items(n > 0 ? size_t(n) : 0);
    if (n > 0) {
        // LB_GETSELITEMS returns how many it stored, or a negative value on failure, which gives
        // an empty result.
        n = int(::SendMessageA(list, LB_GETSELITEMS, WPARAM(n), LPARAM(items.data())));
        items.resize(n > 0 ? size_t(n) : 0);
    }
    return items;
}

std::string ListBoxText(HWND list, int index) {
    LRESULT length = ::SendMessageA(list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length == LB_ERR) return {};
    // One more for the null that LB_GETTEXT writes; resize drops it.
    std::string text(size_t(length) + 1, '\0');
    length = ::SendMessageA(list, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(length == LB_ERR ? 0 : size_t(length));
    return text;
}

int AddListItem(HWND list, const std::string& text, LPARAM data) {
    int index = int(::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text.c_str())));
    // In a sorted box the new item can land anywhere, so the data is set through the returned
    // index.
    if (index >= 0) ::SendMessageA(list, LB_SETITEMDATA, WPARAM(index), data);
    return index;
}
