// "RoduzEze-Validate": the edit control masked by a picture.
#include "controls/validate/control_support.h"
#include "controls/validate/core/picture_state.h"
#include "controls/validate/validate.h"

using namespace validate;
using namespace validate::win;

namespace {

// Builds the layout for `picture`; the insert flag of a replaced block carries over.
bool BuildPicture(HWND wnd, const std::string& picture) {
    auto fresh = PictureState::Create(picture, PlatformCharTests());
    if (!fresh) return false;
    if (PictureState* old = GetState<PictureState>(wnd)) fresh->setInsertMode(old->insertMode());
    const std::string display = fresh->display();
    if (!InstallState(wnd, std::move(*fresh))) return false;
    ShowLayout(wnd, display);
    return true;
}

void Run(HWND wnd, PictureState* st, Outcome o) { Apply(wnd, o, st->display()); }

}  // namespace

LRESULT CALLBACK ValidateWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Decided per message: writing the text sends EN_CHANGE, and the parent may send the
    // control another message before this one is done.
    bool passOn = false;
    LRESULT result = 0;
    PictureState* st = GetState<PictureState>(wnd);
    switch (msg) {
    case WM_CREATE: {
        result = CallEdit(wnd, msg, wp, lp);
        if (result == -1) return result;
        BuildPicture(wnd, EditText(wnd));
        SetFixedFont(wnd);
        return result;
    }
    case WM_DESTROY:
    case WM_NCDESTROY:
        FreeState<PictureState>(wnd);
        passOn = true;
        break;
    case WM_KEYDOWN:
        if (!st) break;
        switch (wp) {
        case VK_BACK:
            Run(wnd, st, st->Delete(EditSelection(wnd), true));
            break;
        case VK_DELETE:
            Run(wnd, st, ShiftDown() ? st->Cut(EditSelection(wnd)) : st->Delete(EditSelection(wnd), false));
            break;
        case VK_INSERT:
            if (ShiftDown()) {
                Run(wnd, st, st->Paste(ClipboardText(wnd, PictureState::kMaxClipboardText), EditSelection(wnd)));
            } else {
                st->ToggleInsert();
                passOn = true;
            }
            break;
        default:
            passOn = true;
        }
        break;
    case WM_SYSKEYDOWN:
        passOn = wp != VK_BACK;  // Alt+Backspace is the edit control's undo
        break;
    case WM_CHAR: {
        const int c = CharOf(wp);
        if (!st || c == 8 || c == 0x7F || c == 0x1A || c < 0) break;  // 0x1A: Ctrl+Z, undo
        if (IsPrintable(static_cast<unsigned char>(c)))
            Run(wnd, st, st->Enter(static_cast<unsigned char>(c), EditSelection(wnd)));
        else
            passOn = true;
        break;
    }
    case WM_CUT:
        if (st) Run(wnd, st, st->Cut(EditSelection(wnd)));
        break;
    case WM_PASTE:
        if (st) Run(wnd, st, st->Paste(ClipboardText(wnd, PictureState::kMaxClipboardText), EditSelection(wnd)));
        break;
    case WM_CLEAR:
        if (st) Run(wnd, st, st->Delete(EditSelection(wnd), false));
        break;
    case WM_UNDO:
    case EM_UNDO:
    case EM_CANUNDO:
        // The edit control's undo would bring back a text that the entered input does not match.
        break;
    case CWM_VALIDATE_GETINPUTCOUNT:
        if (!st || !lp) return kNoState;
        *reinterpret_cast<int*>(lp) = st->FilledCount();
        break;
    case CWM_VALIDATE_GETINPUT:
        if (!st || !lp || static_cast<int>(wp) <= 0) return kNoState;
        CopyBounded(st->Input(), reinterpret_cast<char*>(lp), static_cast<int>(wp));
        break;
    case CWM_VALIDATE_SETINPUT: {
        if (!st || !lp) return kNoState;
        result = st->SetInput(reinterpret_cast<const char*>(lp));
        if (result == kOk) Run(wnd, st, Outcome::TextAndCaret(st->FirstInputPosition()));
        break;
    }
    case CWM_VALIDATE_GETPICTURE:
        if (!st || !lp || static_cast<int>(wp) <= 0) return kNoState;
        CopyBounded(st->picture(), reinterpret_cast<char*>(lp), static_cast<int>(wp));
        break;
    case CWM_VALIDATE_SETPICTURE:
        // A control whose creation layout was refused has no state and stays without.
        if (!st) return kNoState;
        result = BuildPicture(wnd, lp ? reinterpret_cast<const char*>(lp) : "") ? kOk : kRefusedLayout;
        break;
    case WM_SETTEXT: {
        if (!st) return kNoState;
        const char* text = lp ? reinterpret_cast<const char*>(lp) : "";
        result = st->SetText(text);
        if (result == kOk) Run(wnd, st, Outcome::TextAndCaret(st->FirstInputPosition()));
        break;
    }
    default:
        return CallEdit(wnd, msg, wp, lp);
    }
    if (passOn && IsWindow(wnd)) return CallEdit(wnd, msg, wp, lp);
    return result;
}
