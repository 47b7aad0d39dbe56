// The controls inside a real dialog: created by the dialog manager from a template, values set
// at WM_INITDIALOG and read back at OK, as dialog data exchange does it.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/validate/validate_dialog.h"
#include "tests/validate/win_test_util.h"

namespace validate::wintest {
namespace {

struct Values {
    tm day{};
    tm time{};
    double amount = 0;
    char phone[16] = {};
    bool stored = false;
};

INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* v = reinterpret_cast<Values*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dlg, DWLP_USER, lp);
        v = reinterpret_cast<Values*>(lp);
        SendDlgItemMessageA(dlg, IDC_DAY, CWM_VALIDATE_SETTIME, 0, reinterpret_cast<LPARAM>(&v->day));
        SendDlgItemMessageA(dlg, IDC_TIME, CWM_VALIDATE_SETTIME, 0, reinterpret_cast<LPARAM>(&v->time));
        {
            char amount[32];
            std::snprintf(amount, sizeof amount, "%.2f", v->amount);
            SendDlgItemMessageA(dlg, IDC_AMOUNT, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>(amount));
        }
        SendDlgItemMessageA(dlg, IDC_PHONE, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>(v->phone));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK && v) {
            SendDlgItemMessageA(dlg, IDC_DAY, CWM_VALIDATE_GETTIME, 0, reinterpret_cast<LPARAM>(&v->day));
            v->day.tm_year -= 1900;  // GETTIME gives the full year
            SendDlgItemMessageA(dlg, IDC_TIME, CWM_VALIDATE_GETTIME, 0, reinterpret_cast<LPARAM>(&v->time));
            v->time.tm_year -= 1900;
            SendDlgItemMessageA(dlg, IDC_AMOUNT, CWM_VALIDATE_GETDOUBLE, 0, reinterpret_cast<LPARAM>(&v->amount));
            SendDlgItemMessageA(dlg, IDC_PHONE, CWM_VALIDATE_GETINPUT, sizeof v->phone,
                                reinterpret_cast<LPARAM>(v->phone));
            v->stored = true;
            return TRUE;
        }
        break;
    }
    return FALSE;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        values.day.tm_year = 99;
        values.day.tm_mon = 11;
        values.day.tm_mday = 31;
        values.time.tm_year = 99;
        values.time.tm_hour = 9;
        values.time.tm_min = 5;
        values.amount = 1234.5;
        std::strcpy(values.phone, "5551234567");
        dlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_VALIDATE_TEST), nullptr, Proc,
                                 reinterpret_cast<LPARAM>(&values));
        ASSERT_TRUE(dlg);  // left hidden, as the test host is
    }
    void TearDown() override { DestroyWindow(dlg); }
    HWND Item(int id) { return GetDlgItem(dlg, id); }
    void Focus(int id) { SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE); }

    Values values;
    HWND dlg = nullptr;
};

TEST_F(DialogTest, ValuesSetAtInitAreShown) {
    EXPECT_EQ(Text(Item(IDC_DAY)), "12/31/99");
    EXPECT_EQ(Text(Item(IDC_TIME)), "_9:05");
    EXPECT_EQ(Text(Item(IDC_AMOUNT)), " _1,234.50");
    EXPECT_EQ(Text(Item(IDC_PHONE)), "(555) 123-4567");
    // The dialog manager's font replaces the fixed font; the layout does not depend on it.
    EXPECT_NE(reinterpret_cast<HGDIOBJ>(SendMessageA(Item(IDC_DAY), WM_GETFONT, 0, 0)), nullptr);
    EXPECT_EQ(GetWindowLongA(Item(IDC_DAY), GWL_STYLE) & 0xFFFF, 0);
    int lo = -1, hi = -1;
    GetScrollRange(Item(IDC_DAY), SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 2);
}

TEST_F(DialogTest, EditedValuesAreReadBackAtOk) {
    Focus(IDC_DAY);
    EXPECT_EQ(GetFocus(), Item(IDC_DAY));
    // The dialog manager selects the whole text on focus; the control puts back its own selection.
    EXPECT_EQ(Caret(Item(IDC_DAY)), 0);
    Key(Item(IDC_DAY), VK_UP);  // the month: 12/31/99 becomes 01/31/00
    EXPECT_EQ(Text(Item(IDC_DAY)), "01/31/00");

    Focus(IDC_TIME);
    Key(Item(IDC_TIME), VK_RIGHT);
    Key(Item(IDC_TIME), VK_DOWN);
    EXPECT_EQ(Text(Item(IDC_TIME)), "_9:04");

    Focus(IDC_AMOUNT);
    Select(Item(IDC_AMOUNT), 1, 1);
    Chars(Item(IDC_AMOUNT), "7");
    Focus(IDC_PHONE);  // the amount is reformatted as it loses the focus
    EXPECT_EQ(Text(Item(IDC_AMOUNT)), " 71,234.50");
    Chars(Item(IDC_PHONE), "9");  // the whole text was selected by the dialog manager
    EXPECT_EQ(Text(Item(IDC_PHONE)), "(9__) ___-____");

    SendMessageA(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(values.stored);
    EXPECT_EQ(values.day.tm_year, 100);
    EXPECT_EQ(values.day.tm_mon, 0);
    EXPECT_EQ(values.day.tm_mday, 31);
    EXPECT_EQ(values.time.tm_hour, 9);
    EXPECT_EQ(values.time.tm_min, 4);
    EXPECT_DOUBLE_EQ(values.amount, 71234.5);
    EXPECT_STREQ(values.phone, "9");
}

TEST_F(DialogTest, TabKeyThroughTheDialogManager) {
    Focus(IDC_PLAIN);
    MSG msg{};
    msg.hwnd = Item(IDC_PLAIN);
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    msg.lParam = 1;
    EXPECT_TRUE(IsDialogMessageA(dlg, &msg));
    EXPECT_EQ(GetFocus(), Item(IDC_DAY));
    Chars(Item(IDC_DAY), "1");  // at the saved caret: the month's first position
    EXPECT_EQ(Text(Item(IDC_DAY)), "12/31/99");
    EXPECT_EQ(Caret(Item(IDC_DAY)), 1);
}

}  // namespace
}  // namespace validate::wintest
