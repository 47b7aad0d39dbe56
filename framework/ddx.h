// Dialog data exchange and validation: members of a dialog bound to its controls.
//
//   void CMyDlg::DoDataExchange(CDataExchange* dx) {
//       DDX_Text(dx, IDC_NAME, m_name);
//       DDV_MaxChars(dx, m_name, 31);
//       DDX_Text(dx, IDC_COUNT, m_count);
//       DDV_MinMaxInt(dx, m_count, 1, 99);
//       DDX_Radio(dx, IDC_FIRST_RADIO, m_choice);   // the first button of a WS_GROUP run
//   }
//
// UpdateData(false) loads the controls from the members; UpdateData(true) reads them back and
// checks them. The first failed read or check shows one message box (OK, exclamation), puts the
// focus on that control (an edit gets its text selected) and stops the exchange: UpdateData
// returns false and OnOK keeps the dialog open. A DDV_ check applies to the control of the
// DDX_ call just before it.
#pragma once
#include <string>

#include "framework/wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, bool saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    bool m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    bool m_bEditLastControl = false;

    // The control with this id (the exchange fails when there is none), remembered for Fail.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Shows text (when not null), focuses the last control and ends the exchange.
    [[noreturn]] void Fail(const char* text = nullptr);

    struct Failure {};
};

void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, unsigned int& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, unsigned long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);      // 0, 1, 2 (indeterminate)
void DDX_Radio(CDataExchange* dx, int firstId, int& value);  // index in the group, -1 none
void DDX_CBIndex(CDataExchange* dx, int id, int& index);     // -1 none
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
// Binds the control's window to wnd once (subclassing), so its messages reach wnd.
void DDX_Control(CDataExchange* dx, int id, CWnd& wnd);

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, unsigned int value, unsigned int minValue, unsigned int maxValue);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);
