// Dialog data exchange on a real dialog, failed checks, and the message-box seam.
#include "framework/ddx.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/message_box.h"
#include "test_resource.h"
#include "test_support.h"

namespace {

// Runs a modal dialog through data exchange in both directions and checks the message box
// function. ExchangeDialog names its controls once in DoDataExchange, which serves both to fill
// them at the start and to read them back on OK. DoModal blocks until the dialog closes, so the
// tests do their work through the onInit and onTimer callbacks, which edit controls and click OK
// from inside. The remaining tests call DvgMessageBox directly, first with prepared answers and
// then with a real box on screen.
class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(IDD_DDX) {}
    std::string m_text = "abc";
    int m_int = 5;
    unsigned int m_uint = 7;
    long m_long = -3;
    double m_double = 0.25;
    int m_check = 1;
    int m_radio = 2;
    int m_combo = 1;
    std::function<void(ExchangeDialog&)> onInit;
    std::function<void(ExchangeDialog&)> onTimer;

    // Each limit check follows the transfer of its own field, so it tests the value just read and
    // a failure points to that control.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_TEXT, m_text);
        DDV_MaxChars(dx, m_text, 5);
        DDX_Text(dx, IDC_INT, m_int);
        DDV_MinMaxInt(dx, m_int, 1, 99);
        DDX_Text(dx, IDC_UINT, m_uint);
        DDX_Text(dx, IDC_LONG, m_long);
        DDV_MinMaxLong(dx, m_long, -10, 10);
        DDX_Text(dx, IDC_DOUBLE, m_double);
        DDV_MinMaxDouble(dx, m_double, 0.0, 1.0);
        DDX_Check(dx, IDC_CHECK, m_check);
        DDX_Radio(dx, IDC_RADIO1, m_radio);
        DDX_CBIndex(dx, IDC_COMBO, m_combo);
    }
    BOOL OnInitDialog() override {
        // The list is filled before the base call loads the fields, since index 1 can only be
        // selected once the items exist.
        for (const char* item : {"zero", "one", "two"})
            ::SendDlgItemMessageA(m_hWnd, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        CDialog::OnInitDialog();
        // Runs after the load, so the callback sees the initial values and its own edits are not
        // overwritten.
        if (onInit) onInit(*this);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override {
        KillTimer(id);
        if (onTimer) onTimer(*this);
    }
    // Posted, not sent, so the click is handled after the calling handler has returned.
    void ClickOK() { ::PostMessageA(GetDlgItemHwnd(IDOK), BM_CLICK, 0, 0); }
};

TEST(DataExchange, LoadsControlsAndReadsThemBack) {
    ExchangeDialog dlg;
    std::string loaded;
    dlg.onInit = [&](ExchangeDialog& d) {
        loaded = d.GetDlgItemText(IDC_TEXT) + "|" + d.GetDlgItemText(IDC_INT) + "|" + d.GetDlgItemText(IDC_UINT) +
                 "|" + d.GetDlgItemText(IDC_LONG) + "|" + d.GetDlgItemText(IDC_DOUBLE) + "|" +
                 std::to_string(d.IsDlgButtonChecked(IDC_CHECK)) + "|" +
                 std::to_string(d.IsDlgButtonChecked(IDC_RADIO3)) + "|" +
                 std::to_string(::SendDlgItemMessageA(d.m_hWnd, IDC_COMBO, CB_GETCURSEL, 0, 0));
        // The maximum length also limits typing.
        EXPECT_EQ(::SendDlgItemMessageA(d.m_hWnd, IDC_TEXT, EM_GETLIMITTEXT, 0, 0), 5);
        d.SetDlgItemText(IDC_TEXT, "xy");
        // The blanks around the number are accepted and the field becomes 42.
        d.SetDlgItemText(IDC_INT, " 42 ");
        // Too large for a signed 32-bit int, so this shows that the field is read as unsigned.
        d.SetDlgItemText(IDC_UINT, "4000000000");
        // Exactly the lower limit, which the range check includes.
        d.SetDlgItemText(IDC_LONG, "-10");
        d.SetDlgItemText(IDC_DOUBLE, "0.5");
        ::PostMessageA(d.GetDlgItemHwnd(IDC_CHECK), BM_CLICK, 0, 0);
        ::PostMessageA(d.GetDlgItemHwnd(IDC_RADIO1), BM_CLICK, 0, 0);
        ::SendDlgItemMessageA(d.m_hWnd, IDC_COMBO, CB_SETCURSEL, 2, 0);
        // Queued behind the check box and radio clicks, so both have taken effect when OK reads
        // the controls.
        d.ClickOK();
    };
    MessageBoxRecorder boxes;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Radio value 2 counts from zero and means the third button, hence the 1 for IDC_RADIO3; the
    // last 1 is the combo index.
    EXPECT_EQ(loaded, "abc|5|7|-3|0.25|1|1|1");
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(dlg.m_text, "xy");
    EXPECT_EQ(dlg.m_int, 42);
    EXPECT_EQ(dlg.m_uint, 4000000000u);
    EXPECT_EQ(dlg.m_long, -10);
    EXPECT_DOUBLE_EQ(dlg.m_double, 0.5);
    EXPECT_EQ(dlg.m_check, 0);
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_EQ(dlg.m_combo, 2);
}

TEST(DataExchange, AFailedCheckShowsOneBoxFocusesTheControlAndKeepsTheDialogOpen) {
    // Each row holds a rejected text, an accepted one and the expected message. 1e999 overflows a
    // double, so it fails as a number before its range is checked.
    struct Case {
        int control;
        const char* bad;
        const char* good;
        const char* message;
    } cases[] = {
        {IDC_TEXT, "toolong", "short", "Please enter no more than 5 characters."},
        {IDC_INT, "abc", "12", "Please enter an integer."},
        {IDC_INT, "100", "99", "Please enter an integer between 1 and 99."},
        {IDC_UINT, "-1", "1", "Please enter a positive integer."},
        {IDC_LONG, "11", "10", "Please enter an integer between -10 and 10."},
        {IDC_DOUBLE, "1e999", "1", "Please enter a number."},
        {IDC_DOUBLE, "1.5", "0", "Please enter a number between 0 and 1."},
    };
    for (const Case& c : cases) {
        MessageBoxRecorder boxes;
        ExchangeDialog dlg;
        bool openAfterFailure = false, focused = false, selected = false;
        size_t boxesAtFailure = 0;
        dlg.onInit = [&](ExchangeDialog& d) {
            d.SetDlgItemText(c.control, c.bad);
            d.ClickOK();
            // Timer messages come only when no posted message is waiting, so the OK click and its
            // failure are handled first.
            d.SetTimer(1, 50);
        };
        dlg.onTimer = [&](ExchangeDialog& d) {
            // Captured before the good text goes in; the total checked after DoModal then shows
            // that the second OK added no box.
            boxesAtFailure = boxes.calls.size();
            openAfterFailure = d.IsWindow();
            HWND control = d.GetDlgItemHwnd(c.control);
            focused = GetFocus() == control;
            DWORD start = 0, end = 0;
            ::SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            // The whole rejected text must be selected, for example 0 to 7 for "toolong", so that
            // typing replaces it.
            selected = start == 0 && end == strlen(c.bad);
            d.SetDlgItemText(c.control, c.good);
            d.ClickOK();
        };
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.bad;
        EXPECT_TRUE(openAfterFailure) << c.bad;
        EXPECT_EQ(boxesAtFailure, 1u) << c.bad;
        ASSERT_EQ(boxes.calls.size(), 1u) << c.bad;
        EXPECT_EQ(boxes.calls[0].text, c.message);
        EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_TRUE(focused) << c.bad;
        EXPECT_TRUE(selected) << c.bad;
    }
}

TEST(MessageBoxSeam, DefaultsAndAnswers) {
    CWinApp app("Seam Test");
    // The answers are handed out in call order, one for each box.
    MessageBoxRecorder boxes({IDOK, IDNO, IDRETRY});
    EXPECT_EQ(DvgMessageBox("plain"), IDOK);
    EXPECT_EQ(DvgMessageBox("question?", "Own caption", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(DvgMessageBox(IDS_HELLO, MB_RETRYCANCEL), IDRETRY);
    ASSERT_EQ(boxes.calls.size(), 3u);
    EXPECT_EQ(boxes.calls[0].text, "plain");
    EXPECT_EQ(boxes.calls[0].caption, "Seam Test");
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));  // no icon: the warning
    EXPECT_EQ(boxes.calls[1].caption, "Own caption");
    EXPECT_EQ(boxes.calls[1].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes.calls[2].text, "Hello from the table");
    EXPECT_EQ(boxes.calls[2].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
}

HWND s_owner;
// The timer callback is a plain function and cannot capture locals, so the owner it finds is
// passed back through this variable.
HWND s_boxOwner;
void CALLBACK AnswerRealBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowA(nullptr, "Real box");
    // The timer keeps firing, so a tick that comes before the box is up is simply followed by
    // another try.
    if (!box) return;
    // Read before the box is dismissed, because its handle is of no use afterwards.
    s_boxOwner = GetWindow(box, GW_OWNER);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST(MessageBoxSeam, TheRealBoxIsOwnedByTheActiveWindow) {
    // The real MessageBoxA, answered by pressing its button from a timer.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, TestWindowClass(), "box owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                               200, nullptr, nullptr));
    SetActiveWindow(owner.m_hWnd);
    s_owner = owner.m_hWnd;
    s_boxOwner = nullptr;
    // With no window given, the callback is run by the message loop inside the box, while this
    // thread waits in DvgMessageBox. The returned id is needed to kill the timer.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerRealBox);
    EXPECT_EQ(DvgMessageBox("real", "Real box", MB_OK), IDOK);
    KillTimer(nullptr, timer);
    EXPECT_EQ(s_boxOwner, s_owner);
}

}  // namespace
