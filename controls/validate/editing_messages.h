// The editing messages that the numeric and date controls answer alike: Backspace, Delete,
// Shift+Delete, Shift+Insert, typed characters, cut, paste, clear, the refused undo and the
// input queries. `State` offers Backspace, Delete, Cut, Paste, Type, InputCount and Input;
// `run` carries an outcome out.
#pragma once

#include "controls/validate/control_support.h"
#include "controls/validate/validate.h"

namespace validate::win {

template <class State, class Run>
bool EditingKey(HWND wnd, State* st, WPARAM key, Run run) {
    switch (key) {
    case VK_BACK:
        run(wnd, st, st->Backspace(EditSelection(wnd)));
        return true;
    case VK_DELETE:
        run(wnd, st, ShiftDown() ? st->Cut(EditSelection(wnd)) : st->Delete(EditSelection(wnd)));
        return true;
    case VK_INSERT:
        if (!ShiftDown()) return false;
        run(wnd, st, st->Paste(ClipboardText(wnd, State::kMaxClipboardText), EditSelection(wnd)));
        return true;
    default:
        return false;
    }
}

// False for a message that is not one of these; else `passOn` and `result` are set.
template <class State, class Run>
bool EditingMessage(HWND wnd, State* st, UINT msg, WPARAM wp, LPARAM lp, Run run, bool& passOn, LRESULT& result) {
    switch (msg) {
    case WM_SYSKEYDOWN:
        passOn = wp != VK_BACK;  // Alt+Backspace is the edit control's undo
        return true;
    case WM_CHAR: {
        const int c = CharOf(wp);
        if (!st || c == 8 || c == 0x7F || c == 0x1A || c < 0) return true;  // 0x1A: Ctrl+Z, undo
        if (IsPrintable(static_cast<unsigned char>(c)))
            run(wnd, st, st->Type(static_cast<unsigned char>(c), EditSelection(wnd)));
        else
            passOn = true;
        return true;
    }
    case WM_CUT:
        if (st) run(wnd, st, st->Cut(EditSelection(wnd)));
        return true;
    case WM_PASTE:
        if (st) run(wnd, st, st->Paste(ClipboardText(wnd, State::kMaxClipboardText), EditSelection(wnd)));
        return true;
    case WM_CLEAR:
        if (st) run(wnd, st, st->Delete(EditSelection(wnd)));
        return true;
    case WM_UNDO:
    case EM_UNDO:
    case EM_CANUNDO:
        // The edit control's undo would bring back a text that the entered input does not match.
        return true;
    case CWM_VALIDATE_GETINPUTCOUNT:
        if (!st || !lp) result = kNoState;
        else *reinterpret_cast<int*>(lp) = st->InputCount();
        return true;
    case CWM_VALIDATE_GETINPUT:
        if (!st || !lp || static_cast<int>(wp) <= 0) result = kNoState;
        else CopyBounded(st->Input(), reinterpret_cast<char*>(lp), static_cast<int>(wp));
        return true;
    default:
        return false;
    }
}

}  // namespace validate::win
