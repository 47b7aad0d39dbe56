// The probe library: loaded into another process by a WH_CALLWNDPROC hook, it reads that
// process's menus and list views, which cannot be read from outside (their handles and item
// texts belong to the process).
#include "window_probe.h"

#include <commctrl.h>

#include <string>

namespace {
// Answers one request for each probe message, inside the process that owns the window. The hook
// procedure compares a sent message with the registered one and hands the window and the test's
// process id to Serve. Serve opens that test's shared block, runs the operation named in it
// through the menu and list helpers, and writes back the text, then the status. Menu and list
// answers are tab-separated lines, so Clean keeps stray separators out of the fields.
UINT ProbeMessage() {
    static UINT message = RegisterWindowMessageA(kProbeMessage);
    return message;
}

// keepTabs: a menu item's text is the last field of its line and keeps its accelerator's tab.
std::string Clean(const char* text, bool keepTabs = false) {
    std::string s(text);
    // A tab or line break inside a text would add a field or a line to the answer: "a\tb" becomes
    // "a b".
    for (char& c : s)
        if ((c == '\t' && !keepTabs) || c == '\n' || c == '\r') c = ' ';
    return s;
}

void AddMenuItems(std::string& out, HMENU menu, int depth, bool withDepth) {
    // GetMenuItemCount gives -1 for a bad handle, and the loop then adds nothing.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_TYPE;
        info.dwTypeData = text;
        info.cch = sizeof text;
        // Read by position, not by id; an item that cannot be read gets no line.
        if (!GetMenuItemInfoA(menu, UINT(i), TRUE, &info)) continue;
        if (info.fType & MFT_SEPARATOR) text[0] = 0;
        char head[64];
        if (withDepth)
            wsprintfA(head, "%d\t%u\t%u\t%d\t", depth, info.wID, info.fState, info.hSubMenu ? 1 : 0);
        else
            wsprintfA(head, "%u\t%u\t%d\t", info.wID, info.fState, info.hSubMenu ? 1 : 0);
        out += head;
        out += Clean(text, true);
        out += '\n';
        // A submenu's items follow directly after its own line, one level deeper. Without the
        // depth field the levels could not be told apart, so that form stays on one level.
        if (withDepth && info.hSubMenu) AddMenuItems(out, info.hSubMenu, depth + 1, true);
    }
}

std::string ListRows(HWND list, int first, int count) {
    int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    int columns = header ? int(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    if (columns < 1) columns = 1;
    char line[64];
    wsprintfA(line, "%d\t%d\n", rows, columns);
    std::string out = line;
    // Rows outside the list are left out: first 2 and count 3 on a list of 4 rows give rows 2 and
    // 3.
    for (int r = first < 0 ? 0 : first; r < rows && r < first + count; ++r) {
        for (int c = 0; c < columns; ++c) {
            char text[1024] = "";
            LVITEMA item{};
            item.iSubItem = c;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(r), reinterpret_cast<LPARAM>(&item));
            if (c) out += '\t';
            out += Clean(text);
        }
        out += '\n';
        // Checked after a whole row. The first line still gives the full row count, so a shortened
        // answer can be recognised.
        if (out.size() > kProbeTextSize - 4096) break;
    }
    return out;
}

void Serve(HWND wnd, DWORD testPid) {
    char name[64];
    ProbeMappingName(testPid, name);
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!mapping) return;
    auto* block = static_cast<ProbeBlock*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ProbeBlock)));
    if (block) {
        std::string out;
        LONG status = 1;
        switch (block->op) {
        case kProbeMenuBar:
            if (HMENU menu = GetMenu(wnd))
                AddMenuItems(out, menu, 0, true);
            else
                status = -1;
            break;
        case kProbePopupMenu:
            if (HMENU menu = reinterpret_cast<HMENU>(SendMessageA(wnd, MN_GETHMENU, 0, 0)))
                AddMenuItems(out, menu, 0, false);
            else
                status = -1;
            break;
        case kProbeListRows:
            out = ListRows(wnd, block->args[0], block->args[1]);
            break;
        case kProbeListCellRect: {
            RECT rc{};
            BOOL ok;
            // The subitem message treats column 0 as the whole row, so the first cell asks for the
            // item's label instead. Both messages take their request in the rectangle itself: left
            // is the part, top the column.
            if (block->args[1] == 0) {
                rc.left = LVIR_LABEL;
                ok = BOOL(SendMessageA(wnd, LVM_GETITEMRECT, WPARAM(block->args[0]), reinterpret_cast<LPARAM>(&rc)));
            } else {
                rc.top = block->args[1];
                rc.left = LVIR_LABEL;
                ok = BOOL(SendMessageA(wnd, LVM_GETSUBITEMRECT, WPARAM(block->args[0]), reinterpret_cast<LPARAM>(&rc)));
            }
            char line[96];
            wsprintfA(line, "%ld %ld %ld %ld", rc.left, rc.top, rc.right, rc.bottom);
            out = line;
            if (!ok) status = -1;
            break;
        }
        case kProbeListTopIndex: {
            char line[64];
            wsprintfA(line, "%d\t%d", int(SendMessageA(wnd, LVM_GETTOPINDEX, 0, 0)),
                      int(SendMessageA(wnd, LVM_GETCOUNTPERPAGE, 0, 0)));
            out = line;
            break;
        }
        default:
            status = -1;
        }
        size_t n = out.size() < kProbeTextSize - 1 ? out.size() : kProbeTextSize - 1;
        // Text and ending null go in before the status, so a new status comes with a whole text.
        memcpy(block->text, out.data(), n);
        block->text[n] = 0;
        block->status = status;
        UnmapViewOfFile(block);
    }
    CloseHandle(mapping);
}
}  // namespace

// Runs in the window's own thread before its window procedure, so the answer is ready when the
// test's SendMessage returns. WH_CALLWNDPROC does not see posted messages. Each call is passed on
// to the next hook.
extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeCallWndProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (call->message == ProbeMessage()) Serve(call->hwnd, DWORD(call->wParam));
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}
