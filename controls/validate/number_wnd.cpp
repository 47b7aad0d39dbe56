// "RoduzEze-ValidateNum": the numeric and currency edit control.
#include "controls/validate/control_support.h"
#include "controls/validate/editing_messages.h"
#include "controls/validate/core/number_state.h"
#include "controls/validate/validate.h"

using namespace validate;
using namespace validate::win;

namespace {

// Serves both creation and CWM_VALIDATE_SETPICTURE. A refused format returns before the installed
// state or the stored style is touched, so a failed change of format keeps the old layout working.
bool BuildNumber(HWND wnd, const std::string& format, unsigned style) {
    auto fresh = NumberState::Create(format, style, ResolveNumberSettings(style, ReadIntl()));
    if (!fresh) return false;
    // Copied first, because the next line moves the state away and `fresh` may no longer be read
    // for its text.
    const std::string display = fresh->display();
    if (!InstallState(wnd, std::move(*fresh))) return false;
    SetOwnStyle(wnd, style);
    ShowLayout(wnd, display);
    return true;
}

// The callback handed to EditingKey and EditingMessage. The outcome is an argument, so the edit
// has already been carried out and display() gives the new text.
void Run(HWND wnd, NumberState* st, const Outcome& o) { Apply(wnd, o, st->display()); }

}  // namespace

LRESULT CALLBACK ValidateNumWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    bool passOn = false;  // per message, as in the picture control
    LRESULT result = 0;
    NumberState* st = GetState<NumberState>(wnd);
    switch (msg) {
    case WM_NCCREATE:
        // The edit control takes its style from the creation record here: our bits would
        // read as ES_PASSWORD, ES_MULTILINE, ES_UPPERCASE...
        KeepOwnStyle(wnd, reinterpret_cast<CREATESTRUCTA*>(lp));
        return CallEdit(wnd, msg, wp, lp);
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        // Clears the control's own bits before the edit procedure sees the record: 0x5000A000
        // (child, visible, currency, blank fill) becomes 0x50000000.
        cs->style &= ~0xFFFFul;
        result = CallEdit(wnd, msg, wp, lp);
        if (result == -1) return result;
        // Runs after the edit procedure, which has by then taken over the window text that serves
        // as the format. A refused format does not stop creation: the window lives on without
        // state.
        BuildNumber(wnd, EditText(wnd), OwnStyle(wnd));
        SetFixedFont(wnd);
        return result;
    }
    case WM_DESTROY:
        // `st` must not be used from here on; it was read before the state was freed.
        FreeState<NumberState>(wnd);
        passOn = true;
        break;
    case WM_NCDESTROY:
        FreeState<NumberState>(wnd);
        DropOwnStyle(wnd);
        passOn = true;
        break;
    case WM_KILLFOCUS:
        // Done before the edit procedure reports the lost focus, so a parent that reads the text
        // at EN_KILLFOCUS gets the reformatted number. The string is a copy because the write can
        // make the parent send messages that change the state.
        if (st && st->ReformatIfModified()) WriteText(wnd, std::string(st->display()));
        passOn = true;
        break;
    case WM_KEYDOWN:
        if (!st) break;
        switch (wp) {
        default:
            // A handled key stays away from the edit procedure, which would otherwise change the
            // text a second time. Arrows, Home and a plain Insert go through.
            if (!EditingKey(wnd, st, wp, Run))
                passOn = true;
        }
        break;
    case CWM_VALIDATE_SETINPUT:
        if (!st || !lp) return kNoState;
        result = st->SetInput(reinterpret_cast<const char*>(lp));
        if (result == kOk) Run(wnd, st, Outcome::TextAndCaret(st->firstNumberPosition()));
        break;
    case CWM_VALIDATE_GETPICTURE:
        if (!st || !lp || static_cast<int>(wp) <= 0) return kNoState;
        CopyBounded(st->format(), reinterpret_cast<char*>(lp), static_cast<int>(wp));
        break;
    case CWM_VALIDATE_SETPICTURE:
        // A control whose creation layout was refused has no state and stays without.
        if (!st) return kNoState;
        // The low word of wParam is the complete new style; nothing is merged from the old one. A
        // null format counts as an empty one.
        result = BuildNumber(wnd, lp ? reinterpret_cast<const char*>(lp) : "", static_cast<unsigned>(wp) & 0xFFFF)
                     ? kOk
                     : kRefusedLayout;
        break;
    case CWM_VALIDATE_GETDOUBLE:
        if (!st || !lp) return kNoState;
        *reinterpret_cast<double*>(lp) = st->Double();
        break;
    case CWM_VALIDATE_GETINT:
        if (!st || !lp) return kNoState;
        *reinterpret_cast<int*>(lp) = st->Int();
        break;
    case CWM_VALIDATE_GETLONG:
        if (!st || !lp) return kNoState;
        *reinterpret_cast<long*>(lp) = st->Int();
        break;
    case WM_SETTEXT:
        if (!st || !lp) return kNoState;
        // The new text goes through the state, not straight to the edit control, so that text and
        // entered input stay in step. A refused text leaves the window as it was.
        result = st->SetText(reinterpret_cast<const char*>(lp));
        if (result == kOk) Run(wnd, st, Outcome::TextAndCaret(st->firstNumberPosition()));
        break;
    default:
        if (!EditingMessage(wnd, st, msg, wp, lp, Run, passOn, result))
            return CallEdit(wnd, msg, wp, lp);
    }
    // The parent may have destroyed the window while handling a notification sent from above.
    if (passOn && IsWindow(wnd)) return CallEdit(wnd, msg, wp, lp);
    return result;
}
