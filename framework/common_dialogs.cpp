/*
 * Runs the font, file and popup menu choosers through a replaceable handler if one is set, else
 * through the Win32 call. The Set functions swap a handler in and hand back the one it replaced,
 * so overrides can nest and be undone in reverse order. The choosers enter a CNestedLoop before
 * they look for a handler, so both routes run inside it.
 */
#include "framework/common_dialogs.h"

#include "framework/nested_loop.h"

namespace {
FontDialogHandler& FontHandler() {
    static FontDialogHandler h;
    return h;
}
FileDialogHandler& FileHandler() {
    static FileDialogHandler h;
    return h;
}
PopupMenuHandler& MenuHandler() {
    static PopupMenuHandler h;
    return h;
}
template <class H>
H Swap(H& slot, H next) {
    H previous = std::move(slot);
    slot = std::move(next);
    return previous;
}
}  // namespace

FontDialogHandler SetFontDialogHandler(FontDialogHandler handler) { return Swap(FontHandler(), std::move(handler)); }
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) { return Swap(FileHandler(), std::move(handler)); }
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler) { return Swap(MenuHandler(), std::move(handler)); }

// Each common dialog and popup menu runs a loop of its own that dispatches the thread's messages.
bool DvgChooseFont(CHOOSEFONTA& cf) {
    CNestedLoop nested;
    if (const auto& h = FontHandler()) return h(cf);
    return ChooseFontA(&cf) != FALSE;
}

bool DvgGetOpenFileName(OPENFILENAMEA& ofn) {
    CNestedLoop nested;
    if (const auto& h = FileHandler()) return h(ofn, false);
    return GetOpenFileNameA(&ofn) != FALSE;
}

bool DvgGetSaveFileName(OPENFILENAMEA& ofn) {
    CNestedLoop nested;
    if (const auto& h = FileHandler()) return h(ofn, true);
    return GetSaveFileNameA(&ofn) != FALSE;
}

UINT DvgTrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner) {
    CNestedLoop nested;
    if (const auto& h = MenuHandler()) {
        UINT command = h(menu, flags, x, y, owner);
        if (flags & TPM_RETURNCMD) return command;
        // Posted rather than sent, so the owner handles the command after this function has
        // returned and its nested loop has ended. 0 means nothing was chosen and posts nothing.
        if (command && owner) PostMessageA(owner, WM_COMMAND, command, 0);
        return 1;
    }
    return static_cast<UINT>(TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr));
}
