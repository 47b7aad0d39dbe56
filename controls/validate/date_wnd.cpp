// "RoduzEze-ValidateDate": the date and time edit control.
#include "controls/validate/control_support.h"
#include "controls/validate/editing_messages.h"
#include "controls/validate/core/date_state.h"
#include "controls/validate/validate.h"

using namespace validate;
using namespace validate::win;

namespace {

DateTime LocalNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    DateTime t;
    t.year = now.wYear;
    t.mon = now.wMonth - 1;
    t.mday = now.wDay;
    t.hour = now.wHour;
    t.min = now.wMinute;
    t.sec = now.wSecond;
    t.wday = now.wDayOfWeek;
    return t;
}

// A control created with a vertical scroll bar keeps it: a single-line edit control may drop
// WS_VSCROLL at creation (Wine's does) and reset the scroll bar when its text changes.
constexpr char kScrollBarProperty[] = "RoduzEze-ScrollBar";

// The spin needs 0 to 2 at 1; a scroll bar of the window style gets the same, so that both of
// its arrows step the field.
void SetSpin(HWND wnd) {
    if (!IsWindow(wnd) || !((OwnStyle(wnd) & VDS_SPIN) || GetPropA(wnd, kScrollBarProperty))) return;
    SetScrollRange(wnd, SB_VERT, 0, 2, TRUE);
    SetScrollPos(wnd, SB_VERT, 1, TRUE);
}

bool BuildDate(HWND wnd, const std::string& picture) {
    const unsigned style = OwnStyle(wnd);
    const DateSettings settings = ResolveDateSettings(ReadIntl());
    const std::string layout = (style & VDS_PICTURE) ? picture : DateLayoutText(style, settings);
    auto fresh = DateState::Create(layout, style, settings, LocalNow(), PlatformCharTests());
    if (!fresh) return false;
    const std::string display = fresh->display();
    if (!InstallState(wnd, std::move(*fresh))) return false;
    ShowLayout(wnd, display);
    SetSpin(wnd);
    return true;
}

void Run(HWND wnd, DateState* st, const Outcome& o) {
    Apply(wnd, o, st->display());
    if (o.writeText) SetSpin(wnd);
}

void Step(HWND wnd, bool up) {
    if (GetFocus() != wnd) SetFocus(wnd);  // the keys and the spin give the control the focus
    if (DateState* st = GetState<DateState>(wnd)) Run(wnd, st, st->Step(up));
}

}  // namespace

LRESULT CALLBACK ValidateDateWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    bool passOn = false;  // per message, as in the picture control
    LRESULT result = 0;
    DateState* st = GetState<DateState>(wnd);
    switch (msg) {
    case WM_NCCREATE:
        // The edit control takes its style from the creation record here: our bits would
        // read as ES_PASSWORD, ES_MULTILINE, ES_UPPERCASE...
        if (reinterpret_cast<CREATESTRUCTA*>(lp)->style & WS_VSCROLL) SetPropA(wnd, kScrollBarProperty, HANDLE(1));
        KeepOwnStyle(wnd, reinterpret_cast<CREATESTRUCTA*>(lp));
        return CallEdit(wnd, msg, wp, lp);
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        cs->style &= ~0xFFFFul;
        result = CallEdit(wnd, msg, wp, lp);
        if (result == -1) return result;
        BuildDate(wnd, EditText(wnd));
        SetFixedFont(wnd);
        return result;
    }
    case WM_DESTROY:
        FreeState<DateState>(wnd);
        passOn = true;
        break;
    case WM_NCDESTROY:
        FreeState<DateState>(wnd);
        DropOwnStyle(wnd);
        RemovePropA(wnd, kScrollBarProperty);
        passOn = true;
        break;
    case WM_SETFOCUS:
        if (st) SetSelection(wnd, st->savedSelection());
        passOn = true;
        break;
    case WM_KILLFOCUS:
        if (st) {
            st->FocusLost(EditSelection(wnd));
            WriteText(wnd, std::string(st->display()));
            SetSpin(wnd);
        }
        passOn = true;
        break;
    case WM_LBUTTONDOWN:
        // The edit control takes the focus only after it has put the caret at the click, and
        // focus gain puts back the saved selection: take the focus first.
        if (GetFocus() != wnd) SetFocus(wnd);
        st = GetState<DateState>(wnd);
        if (st) st->SaveSelection(EditSelection(wnd));
        passOn = true;
        break;
    case WM_LBUTTONUP:
        if (st) Run(wnd, st, st->ButtonUp(EditSelection(wnd)));
        passOn = true;
        break;
    case WM_VSCROLL:
        switch (LOWORD(wp)) {
        case SB_LINEUP: case SB_PAGEUP: case SB_TOP:
            Step(wnd, true);
            break;
        case SB_LINEDOWN: case SB_PAGEDOWN: case SB_BOTTOM:
            Step(wnd, false);
            break;
        default:
            break;
        }
        SetSpin(wnd);
        break;
    case WM_KEYDOWN:
        if (!st) break;
        switch (wp) {
        case VK_UP:
        case VK_DOWN:
            Step(wnd, wp == VK_UP);
            break;
        case VK_LEFT:
        case VK_RIGHT:
            Run(wnd, st, st->Move(wp == VK_RIGHT, EditSelection(wnd)));
            break;
        default:
            if (!EditingKey(wnd, st, wp, Run))
                passOn = wp != VK_INSERT;
        }
        break;
    case CWM_VALIDATE_SETINPUT:
        if (!st || !lp) return kNoState;
        result = st->SetInput(reinterpret_cast<const char*>(lp));
        if (result == kOk) Run(wnd, st, Outcome::TextAndCaret(0));
        break;
    case CWM_VALIDATE_GETPICTURE:
        if (!st || !lp || static_cast<int>(wp) <= 0) return kNoState;
        CopyBounded(st->layout(), reinterpret_cast<char*>(lp), static_cast<int>(wp));
        break;
    case CWM_VALIDATE_SETPICTURE:
        // A control whose creation layout was refused has no state and stays without.
        if (!st) return kNoState;
        result = BuildDate(wnd, lp ? reinterpret_cast<const char*>(lp) : "") ? kOk : kRefusedLayout;
        break;
    case CWM_VALIDATE_SETTIME: {
        if (!lp) return kNoState;
        if (!st) break;
        const tm* t = reinterpret_cast<const tm*>(lp);
        st->SetTime(DateState::FromRecord(t->tm_sec, t->tm_min, t->tm_hour, t->tm_mday, t->tm_mon, t->tm_year, t->tm_wday));
        Run(wnd, st, [] {
            Outcome o;
            o.writeText = true;
            return o;
        }());
        break;
    }
    case CWM_VALIDATE_GETTIME: {
        if (!lp) return kNoState;
        if (!st) break;
        tm* t = reinterpret_cast<tm*>(lp);
        const DateTime v = st->GetTime();
        t->tm_sec = v.sec;
        t->tm_min = v.min;
        t->tm_hour = v.hour;
        t->tm_mday = v.mday;
        t->tm_mon = v.mon;
        t->tm_year = v.year;  // the full year; callers subtract 1900
        t->tm_wday = v.wday;
        break;
    }
    case WM_SETTEXT: {
        if (!st) return kNoState;
        const char* text = lp ? reinterpret_cast<const char*>(lp) : "";
        result = st->SetText(text);
        if (result == kOk) {
            Outcome o = *text ? Outcome::TextAndCaret(0) : Outcome{};
            o.writeText = true;
            Run(wnd, st, o);
        }
        break;
    }
    default:
        if (!EditingMessage(wnd, st, msg, wp, lp, Run, passOn, result))
            return CallEdit(wnd, msg, wp, lp);
    }
    if (passOn && IsWindow(wnd)) return CallEdit(wnd, msg, wp, lp);
    return result;
}
