/*
 * Moves values between a dialog's members and its controls. UpdateData builds a CDataExchange
 * whose flag gives the direction, true for controls to members, and DoDataExchange then calls the
 * DDX_ functions to transfer and the DDV_ functions to check. DDX_ calls record their control in
 * the exchange, so a DDV_ call belongs directly after the DDX_ call for the same value. A failure
 * is thrown as CDataExchange::Failure and ends the whole exchange in UpdateData, which then
 * returns false; values transferred before it stay changed.
 */
#include "framework/ddx.h"

#include <cstdio>

#include "framework/message_box.h"
#include "framework/number_text.h"

bool CWnd::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchange::Failure&) {
        return false;
    }
    return true;
}

void CWnd::DoDataExchange(CDataExchange*) {}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_hWndLastControl = control;
    m_bEditLastControl = false;
    if (!control) throw Failure{};  // a template without the control: a programming fault
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag; Fail and DDV_MaxChars rely on it to send edit
    // messages to edit controls alone.
    m_bEditLastControl = true;
    return control;
}

// Never returns. The message comes first because closing the box gives the focus back to the
// window that had it; then the focus goes to the offending control, with an edit's text selected
// for retyping. A null text shows no message.
void CDataExchange::Fail(const char* text) {
    if (text) DvgMessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw Failure{};
}

namespace {

std::string ControlText(HWND control) { return CWnd::FromHandle(control)->GetWindowText(); }

template <class T, class Parse>
void ExchangeNumber(CDataExchange* dx, int id, T& value, Parse parse, const char* error, std::string shown) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowTextA(control, shown.c_str());
        return;
    }
    // Parsed into a temporary, and Fail throws, so a bad entry leaves the member as it was.
    T parsed{};
    if (!parse(ControlText(control), parsed)) dx->Fail(error);
    value = parsed;
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = ControlText(control);
    else
        ::SetWindowTextA(control, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    ExchangeNumber(dx, id, value, [](const std::string& t, int& v) {
        int32_t x;
        if (!ParseInt32(t, x)) return false;
        v = x;
        return true;
    }, "Please enter an integer.", std::to_string(value));
}

void DDX_Text(CDataExchange* dx, int id, unsigned int& value) {
    ExchangeNumber(dx, id, value, [](const std::string& t, unsigned int& v) {
        uint32_t x;
        if (!ParseUInt32(t, x)) return false;
        v = x;
        return true;
    }, "Please enter a positive integer.", std::to_string(value));
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
    static_assert(sizeof(long) == 4, "the 32-bit target");
    ExchangeNumber(dx, id, value, [](const std::string& t, long& v) {
        int32_t x;
        if (!ParseInt32(t, x)) return false;
        v = x;
        return true;
    }, "Please enter an integer.", std::to_string(value));
}

void DDX_Text(CDataExchange* dx, int id, unsigned long& value) {
    ExchangeNumber(dx, id, value, [](const std::string& t, unsigned long& v) {
        uint32_t x;
        if (!ParseUInt32(t, x)) return false;
        v = x;
        return true;
    }, "Please enter a positive integer.", std::to_string(value));
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    ExchangeNumber(dx, id, value, [](const std::string& t, double& v) { return ParseDouble(t, v); },
                   "Please enter a number.", FormatDouble(value));
}

// States outside 0 to 2 are shown as unchecked.
void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, (value >= 0 && value <= 2) ? value : 0, 0);
}

// The value is the index among the group's radio buttons; other controls in the group are skipped
// and not counted. With the second of three buttons checked a save gives 1, with none checked -1,
// and loading -1 clears them all.
void DDX_Radio(CDataExchange* dx, int firstId, int& value) {
    HWND control = dx->PrepareCtrl(firstId);
    if (dx->m_bSaveAndValidate) value = -1;
    // The group runs from the first button to the next control that starts a group.
    int index = 0;
    for (HWND wnd = control; wnd; wnd = ::GetWindow(wnd, GW_HWNDNEXT)) {
        if (wnd != control && (::GetWindowLongA(wnd, GWL_STYLE) & WS_GROUP)) break;
        if (!(::SendMessageA(wnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
        if (dx->m_bSaveAndValidate) {
            if (value == -1 && ::SendMessageA(wnd, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessageA(wnd, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, CB_SETCURSEL, index, 0);
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = ControlText(control);
        return;
    }
    // The search starts at the top and ignores case, so "arial" selects an entry "Arial", and a
    // later save returns the list's spelling. A string not in the list is set as the control's
    // text instead.
    LRESULT found = ::SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(value.c_str()));
    if (found != CB_ERR)
        ::SendMessageA(control, CB_SETCURSEL, found, 0);
    else
        ::SetWindowTextA(control, value.c_str());
}

// The messages used are those for a single-selection list; -1 stands for no selection in both
// directions.
void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, LB_SETCURSEL, index, 0);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& wnd) {
    // Attaches once, so repeated UpdateData calls leave it alone. This return skips PrepareCtrl,
    // so the exchange still refers to the control before.
    if (wnd.m_hWnd) return;
    HWND control = dx->PrepareCtrl(id);
    if (!wnd.SubclassWindow(control)) throw CDataExchange::Failure{};
}

// Loading limits what can be typed; saving still checks, since that limit does not affect text set
// by code.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars) {
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_hWndLastControl && dx->m_bEditLastControl)
            ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, maxChars, 0);
        return;
    }
    if (static_cast<int>(value.size()) > maxChars) {
        char text[96];
        std::snprintf(text, sizeof text, "Please enter no more than %d characters.", maxChars);
        dx->Fail(text);
    }
}

// Both limits are allowed values. The DDX_ call before has already stored the number, and a
// failure here does not undo that, so use the members only when UpdateData returned true.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    char text[96];
    std::snprintf(text, sizeof text, "Please enter an integer between %d and %d.", minValue, maxValue);
    dx->Fail(text);
}

void DDV_MinMaxUInt(CDataExchange* dx, unsigned int value, unsigned int minValue, unsigned int maxValue) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    char text[96];
    std::snprintf(text, sizeof text, "Please enter an integer between %u and %u.", minValue, maxValue);
    dx->Fail(text);
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    char text[96];
    std::snprintf(text, sizeof text, "Please enter an integer between %ld and %ld.", minValue, maxValue);
    dx->Fail(text);
}

// A NaN fails both comparisons and is refused.
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    std::string text = "Please enter a number between " + FormatDouble(minValue) + " and " + FormatDouble(maxValue) + ".";
    dx->Fail(text.c_str());
}
