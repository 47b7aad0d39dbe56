// What the three window procedures share: the saved edit procedure, the state block in movable
// memory behind the edit class's extra bytes, the kept style, text and selection access through
// the edit procedure, the clipboard, WIN.INI `Intl` and the character tests.
#pragma once

#include <windows.h>

#include <new>
#include <string>
#include <utility>

#include "controls/validate/core/intl_settings.h"
#include "controls/validate/core/validate_core.h"

namespace validate::win {

static_assert(sizeof(void*) == 4, "the state block's address is kept in 4 window extra bytes");

// Set once by the first successful query of the edit class.
WNDPROC EditProc();
int EditExtraBytes();

// Every call into the edit control goes through its saved procedure.
inline LRESULT CallEdit(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    return CallWindowProcA(EditProc(), wnd, msg, wp, lp);
}

void* BlockAddress(HWND wnd);
void SetBlockAddress(HWND wnd, void* block);

template <class State>
struct Block {
    HGLOBAL memory;
    State state;
};

template <class State>
State* GetState(HWND wnd) {
    auto* block = static_cast<Block<State>*>(BlockAddress(wnd));
    return block ? &block->state : nullptr;
}

template <class State>
void FreeState(HWND wnd) {
    auto* block = static_cast<Block<State>*>(BlockAddress(wnd));
    if (!block) return;
    SetBlockAddress(wnd, nullptr);
    HGLOBAL memory = block->memory;
    block->~Block<State>();
    GlobalUnlock(memory);
    GlobalFree(memory);
}

// Replaces the window's state block by a new one holding `state`; false when memory fails
// (then the old block stays).
template <class State>
bool InstallState(HWND wnd, State&& state) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Block<State>));
    if (!memory) return false;
    void* at = GlobalLock(memory);
    if (!at) {
        GlobalFree(memory);
        return false;
    }
    auto* block = new (at) Block<State>{memory, std::move(state)};
    FreeState<State>(wnd);
    SetBlockAddress(wnd, block);
    return true;
}

// The numeric and date controls keep the low word of their creation style here: the edit
// control must not see those bits, and the state block does not exist before WM_CREATE.
void KeepOwnStyle(HWND wnd, CREATESTRUCTA* cs);
unsigned OwnStyle(HWND wnd);
void SetOwnStyle(HWND wnd, unsigned style);
void DropOwnStyle(HWND wnd);

std::string EditText(HWND wnd);
Selection EditSelection(HWND wnd);
void WriteText(HWND wnd, const std::string& text);
void SetSelection(HWND wnd, Selection sel);
// A new layout: the text limit and the text.
void ShowLayout(HWND wnd, const std::string& display);
void SetFixedFont(HWND wnd);
// Carries out an editing outcome; `display` is a copy, since writing the text lets the parent
// call back into the control (EN_CHANGE) and even rebuild its state block.
void Apply(HWND wnd, const Outcome& outcome, std::string display);
void Beep();
bool ShiftDown();

// The clipboard's CF_TEXT, at most `limit` characters; empty when there is none.
std::string ClipboardText(HWND wnd, size_t limit);
IntlValues ReadIntl();
CharTests PlatformCharTests();

// WM_CHAR's character as a byte, or -1 for values that are not one single-byte character.
int CharOf(WPARAM wp);

}  // namespace validate::win
