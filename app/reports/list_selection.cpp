/*
 * Moves a list view's selection and focus by clearing both everywhere, then setting each on its
 * new row.
 */
#include "app/reports/list_selection.h"

#include <commctrl.h>

void MoveListSelection(HWND list, int selected, int focused, int newSelected, int newFocused) {
    if (newSelected == selected && newFocused == focused) return;
    LVITEMA clear{};
    clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Index -1 addresses every item, and the zero state clears the masked bits, so this must
    // precede the two sets.
    SendMessageA(list, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&clear));
    if (newFocused >= 0) {
        LVITEMA f{};
        f.stateMask = f.state = LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, WPARAM(newFocused), LPARAM(&f));
    }
    if (newSelected >= 0) {
        LVITEMA sel{};
        sel.stateMask = sel.state = LVIS_SELECTED;
        SendMessageA(list, LVM_SETITEMSTATE, WPARAM(newSelected), LPARAM(&sel));
    }
}
