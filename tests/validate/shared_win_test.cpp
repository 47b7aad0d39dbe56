// Tests on state that every program of the Wine prefix shares, so this program runs alone:
// the clipboard, and the WIN.INI [Intl] values (written through the profile API and restored).
#include <gtest/gtest.h>

#include "tests/validate/win_test_util.h"

namespace validate::wintest {
namespace {

// ---- clipboard ----

TEST(PictureClipboard, PasteCutAndCopy) {
    // The steps build on each other. The accepted pastes go in at index 1 and push the earlier
    // digits back, so 999 becomes 12999, then 3412999, then 03412999.
    Host host;
    HWND c = host.Create(kValidateClass, "(###) ###-####", 0);
    Chars(c, "999");
    SetClipboard(host.hwnd(), "12");
    Select(c, 1, 1);
    SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(c), "(129) 99_-____");
    EXPECT_EQ(Caret(c), 3);

    SetClipboard(host.hwnd(), "34");
    Select(c, 1, 1);
    Key(c, VK_INSERT, true);  // Shift+Insert
    EXPECT_EQ(Text(c), "(341) 299-9___");
    SetClipboard(host.hwnd(), "0");
    Select(c, 1, 1);
    SendMessageA(c, WM_CHAR, 0x16, 0);  // Ctrl+V comes back from the edit control as WM_PASTE
    EXPECT_EQ(Text(c), "(034) 129-99__");

    BeepCounter beeps;
    SetClipboard(host.hwnd(), "12ab");
    SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Text(c), "(034) 129-99__");

    // Indexes 2 to 6 hold "34) 1". The clipboard gets that display text, while the entry loses
    // only 3, 4 and 1 and closes up to 02999.
    Select(c, 2, 7);
    Key(c, VK_DELETE, true);  // Shift+Delete: the selected display text, literals included
    EXPECT_EQ(Clipboard(host.hwnd()), "34) 1");
    EXPECT_EQ(Text(c), "(029) 99_-____");
    EXPECT_EQ(Caret(c), 2);
    Select(c, 0, 3);
    SendMessageA(c, WM_CHAR, 0x18, 0);  // Ctrl+X
    EXPECT_EQ(Clipboard(host.hwnd()), "(02");
    EXPECT_EQ(Text(c), "(999) ___-____");
    Select(c, 1, 3);
    SendMessageA(c, WM_CHAR, 0x03, 0);  // Ctrl+C: the edit control's copy
    EXPECT_EQ(Clipboard(host.hwnd()), "99");
    EXPECT_EQ(Text(c), "(999) ___-____");
    EXPECT_EQ(Input(c), "999");
}

TEST(PictureClipboard, EmptyOrOtherClipboardPastesNothing) {
    Host host;
    HWND c = host.Create(kValidateClass, "###", 0);
    ASSERT_TRUE(OpenClipboard(host.hwnd()));
    EmptyClipboard();
    CloseClipboard();
    BeepCounter beeps;
    // Having nothing to paste is not a refusal here, so there is no beep; the date control below
    // does beep.
    SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(c), "___");
    EXPECT_EQ(beeps.count(), 0);
    SetClipboard(host.hwnd(), std::string(5000, '7'));  // read no further than needed
    SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(c), "777");
}

TEST(NumberClipboard, PasteSignsAndRefusals) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "#####.##", VNS_OWNFORMAT);
    BeepCounter beeps;
    // Index 0 is the sign place, so the number begins at index 1. The pasted 1.5 is refused whole
    // and not even the 1 stays.
    SetClipboard(host.hwnd(), "1.5");
    Select(c, 1, 1);
    SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Text(c), " __,___.__");
    // Parentheses mean a negative number: the '-' goes to the sign place and 123 fills from the
    // left, for now without the group separator.
    SetClipboard(host.hwnd(), "(123)");
    SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(c), "-123___.__");
    double v = 0;
    SendMessageA(c, CWM_VALIDATE_GETDOUBLE, 0, reinterpret_cast<LPARAM>(&v));
    EXPECT_DOUBLE_EQ(v, -123);
    // The control must hold the focus first, because losing it triggers the reformat that moves
    // the digits up to the decimal point and the sign next to them.
    SetFocus(c);
    SetFocus(host.Other());
    EXPECT_EQ(Text(c), " __-123.00");
    // Indexes 2 to 5 are "_-12", so the sign leaves together with two digits and 3.00 remains.
    Select(c, 2, 6);
    Key(c, VK_DELETE, true);
    EXPECT_EQ(Clipboard(host.hwnd()), "_-12");
    EXPECT_EQ(Text(c), " _____3.00");
    SendMessageA(c, CWM_VALIDATE_GETDOUBLE, 0, reinterpret_cast<LPARAM>(&v));
    EXPECT_DOUBLE_EQ(v, 3);  // the cut took the sign
}

// A '-' typed into the number counts at the next reformat; a paste after it keeps it.
TEST(NumberClipboard, PasteKeepsATypedSign) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "#####.##", VNS_OWNFORMAT);
    struct Case {
        const char* typed;
        const char* pasted;
        double want;
    } cases[] = {
        {"1-", "5", -15},
        {"1", "5", 15},
        {"1", "-5", -15},
        {"1--", "5", 15},  // two signs make a pair
    };
    for (const Case& k : cases) {
        // Rebuilding the picture clears the digits and sign of the row before. The style travels
        // in wParam.
        ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, VNS_OWNFORMAT, reinterpret_cast<LPARAM>("#####.##")), 0);
        SetFocus(c);
        Select(c, 1, 1);
        Chars(c, k.typed);
        SetClipboard(host.hwnd(), k.pasted);
        SendMessageA(c, WM_PASTE, 0, 0);
        // Leaving the control makes it reformat and count the typed '-': the sequence 1, '-', 5
        // gives -15 although the sign stands between the digits.
        SetFocus(host.Other());
        double v = 0;
        SendMessageA(c, CWM_VALIDATE_GETDOUBLE, 0, reinterpret_cast<LPARAM>(&v));
        EXPECT_DOUBLE_EQ(v, k.want) << k.typed << " then " << k.pasted << ": " << Text(c);
    }
}

TEST(DateClipboard, PasteIntoAFieldAndCut) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yy", VDS_PICTURE);
    // The helper takes months from 1, while tm_mon starts at 0, so December reads as 11 below.
    SetTime(c, 1999, 2, 10);
    SetClipboard(host.hwnd(), "12");
    Select(c, 0, 0);
    // The pasted 1 goes in front of the 2 of February and makes month 12.
    SendMessageA(c, WM_PASTE, 0, 0);  // one position: only the 1
    EXPECT_EQ(Text(c), "12/10/99");
    EXPECT_EQ(GetTime(c).tm_mon, 11);
    Select(c, 3, 5);
    Key(c, VK_INSERT, true);
    EXPECT_EQ(Text(c), "12/12/99");
    EXPECT_EQ(GetTime(c).tm_mday, 12);
    BeepCounter beeps;
    // A 9 would make month 92, so it is refused. The empty clipboard gives the second beep.
    SetClipboard(host.hwnd(), "9");
    Select(c, 0, 0);
    SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(c), "12/12/99");
    ASSERT_TRUE(OpenClipboard(host.hwnd()));
    EmptyClipboard();
    CloseClipboard();
    SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_EQ(beeps.count(), 2);
    // Cutting the year blanks its field in the text, but the time read back still holds 1999.
    Select(c, 6, 8);
    SendMessageA(c, WM_CUT, 0, 0);
    EXPECT_EQ(Clipboard(host.hwnd()), "99");
    EXPECT_EQ(Text(c), "12/12/__");
    EXPECT_EQ(GetTime(c).tm_year, 1999);
}

// ---- WIN.INI [Intl] ----

class IntlTest : public ::testing::Test {
protected:
    // Every key the controls read starts out missing.
    void SetUp() override {
        // A null value removes the key, so settings of the machine cannot leak into the expected
        // texts.
        for (const char* key : {"sShortDate", "sLongDate", "sTime", "s1159", "s2359", "iTime", "iTLZero",
                                "iCurrency", "iNegCurr", "sCurrency", "sThousand"})
            intl.Set(key, nullptr);
    }
    IntlOverride intl;
};

TEST_F(IntlTest, DefaultsWithoutAnyKey) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "", 0);
    EXPECT_EQ(Picture(c), "m/d/yy H:TT:SS E");
    // 15 hours show as 3 because a missing iTime means the twelve-hour clock. Without designators
    // only the separating blank follows.
    SetTime(c, 1999, 2, 3, 15, 4, 5);
    EXPECT_EQ(Text(c), "_2/_3/99 _3:04:05 ");
    HWND money = host.Create(kValidateNumClass, "#####.##", VNS_CURRENCY, 101);
    // Without keys the symbol is '$', ',' splits the groups, and a negative number has its '-'
    // behind the symbol.
    ASSERT_EQ(SendMessageA(money, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("-1234.5")), 0);
    EXPECT_EQ(Text(money), " $-1,234.50  ");
}

TEST_F(IntlTest, DesignatorsWithTwelveAndTwentyFourHours) {
    intl.Set("s1159", "AM");
    intl.Set("s2359", "PM");
    Host host;
    HWND twelve = host.Create(kValidateDateClass, "", VDS_TIMEONLY);
    // Hour 0 is shown as 12 with AM. One step down wraps to hour 23, shown as 11 PM.
    SetTime(twelve, 2000, 1, 1, 0, 30, 0);
    EXPECT_EQ(Text(twelve), "12:30:00 AM");
    Select(twelve, 0, 0);
    Key(twelve, VK_DOWN);  // across midnight: the half of the day follows the hour
    EXPECT_EQ(Text(twelve), "11:30:00 PM");
    EXPECT_EQ(GetTime(twelve).tm_hour, 23);
    intl.Set("iTime", "1");
    HWND full = host.Create(kValidateDateClass, "", VDS_TIMEONLY, 101);
    SetTime(full, 2000, 1, 1, 0, 30, 0);
    // On the 24-hour clock the designator is blank but keeps its two places, so the text ends in
    // three blanks.
    EXPECT_EQ(Text(full), "_0:30:00   ");
    intl.Set("iTLZero", "1");
    ASSERT_EQ(SendMessageA(full, CWM_VALIDATE_SETPICTURE, 0, 0), 0);  // reads WIN.INI again
    EXPECT_EQ(Picture(full), "HHHH:TT:SS E");
    SetTime(full, 2000, 1, 1, 7, 30, 0);
    EXPECT_EQ(Text(full), "07:30:00   ");
}

TEST_F(IntlTest, LocaleLayouts) {
    struct Case {
        const char* shortDate;
        const char* longDate;
        const char* time;
        const char* iTime;
        const char* iTLZero;
        DWORD style;
        const char* text;
    } cases[] = {
        {"dd.MM.yyyy", nullptr, ".", "1", "1", 0, "03.02.1999 15.04.05 "},
        {"yyyy-MM-dd", nullptr, ":", "1", "0", VDS_DATEONLY, "1999-02-03"},
        {"d/M/yy", nullptr, "", "0", "0", 0, "_3/_2/99 _3:04:05 "},  // an empty sTime is ':'
        {nullptr, "dddd, d. MMMM yyyy", ":", "0", "0", VDS_LONGDATE, "Wednesday, _3. February  1999"},
        {nullptr, "ddd d MMM yy", ":", "0", "0", VDS_DATEONLY | VDS_LONGDATE, "Wed _3 Feb 99"},
        {"", nullptr, ":", "9", "0", 0, "_2/_3/99 "},  // no time template for iTime 9
    };
    // A null entry removes its key and leaves the default in force. The fixed time has day 3,
    // month 2 and hour 15, so a swapped order or the wrong clock shows. The long month name is
    // padded to nine characters, the length of September, hence two blanks after February.
    for (const Case& k : cases) {
        intl.Set("sShortDate", k.shortDate);
        intl.Set("sLongDate", k.longDate);
        intl.Set("sTime", k.time);
        intl.Set("iTime", k.iTime);
        intl.Set("iTLZero", k.iTLZero);
        Host host;
        HWND c = host.Create(kValidateDateClass, "ignored without VDS_PICTURE", k.style);
        SetTime(c, 1999, 2, 3, 15, 4, 5);
        EXPECT_EQ(Text(c), k.text) << (k.shortDate ? k.shortDate : k.longDate);
    }
}

TEST_F(IntlTest, WinIniLayoutStepsAndRoundTrips) {
    intl.Set("sShortDate", "dd/MM/yyyy");
    intl.Set("iTime", "1");
    Host host;
    HWND c = host.Create(kValidateDateClass, "", 0);
    SetTime(c, 2000, 2, 28, 23, 59, 59);
    EXPECT_EQ(Text(c), "28/02/2000 23:59:59 ");
    Select(c, 0, 0);
    // Up steps the day. 2000 is a leap year, so the 29th comes first and the next step carries
    // into March.
    Key(c, VK_UP);
    EXPECT_EQ(Text(c), "29/02/2000 23:59:59 ");
    Key(c, VK_UP);
    EXPECT_EQ(Text(c), "01/03/2000 23:59:59 ");
    Select(c, 17, 17);
    Key(c, VK_LEFT);  // the seconds' first position is 17: Left goes to the minutes
    Key(c, VK_RIGHT);
    Key(c, VK_UP);  // seconds carry into minutes and hour, the date stays
    EXPECT_EQ(Text(c), "01/03/2000 _0:00:00 ");
    tm t = GetTime(c);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_mon, 2);
    EXPECT_EQ(t.tm_year, 2000);
    // GetTime gave the full year 2000, while CWM_VALIDATE_SETTIME expects tm_year counted from
    // 1900.
    t.tm_year -= 1900;
    ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_SETTIME, 0, reinterpret_cast<LPARAM>(&t)), 0);
    EXPECT_EQ(Text(c), "01/03/2000 _0:00:00 ");
}

TEST_F(IntlTest, CurrencySettingsAndBadValues) {
    struct Case {
        const char *iCurrency, *iNegCurr, *sCurrency, *sThousand;
        const char* positive;
        const char* negative;
    } cases[] = {
        {"1", "5", "L", ".", "  _1.234.50L ", "  -1.234.50L "},
        {"2", "8", "$", ",", " $_1,234.50  ", " $-1,234.50  "},   // iNegCurr 8: the default 2
        {"3", "15", "", "", "  _1,234.50 $", " $-1,234.50  "},    // empty texts: '$' and ','
        {"9", "0", "kr", "'", "  k1'234.50  ", " (k1'234.50) "},  // iCurrency 9: the default 0
        {"x", "-1", "$", ",", "  $1,234.50  ", " $-1,234.50  "},
    };
    // Positive and negative layouts are chosen separately: with iCurrency 3 the symbol stands
    // behind 1,234.50, yet the default negative form puts it in front. Of "kr" only the first
    // character is used. Each expected text is 13 characters wide, so sign, symbol and parentheses
    // share a fixed room.
    for (const Case& k : cases) {
        intl.Set("iCurrency", k.iCurrency);
        intl.Set("iNegCurr", k.iNegCurr);
        intl.Set("sCurrency", k.sCurrency);
        intl.Set("sThousand", k.sThousand);
        Host host;
        HWND c = host.Create(kValidateNumClass, "#####.##", VNS_CURRENCY);
        ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("1234.5")), 0);
        EXPECT_EQ(Text(c), k.positive) << k.iCurrency << " " << k.iNegCurr;
        ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("-1234.5")), 0);
        EXPECT_EQ(Text(c), k.negative) << k.iCurrency << " " << k.iNegCurr;
        double v = 0;
        // Reading back must take parentheses for a minus and must not mistake a '.' between groups
        // for the decimal point.
        SendMessageA(c, CWM_VALIDATE_GETDOUBLE, 0, reinterpret_cast<LPARAM>(&v));
        EXPECT_DOUBLE_EQ(v, -1234.5);
    }
}

TEST_F(IntlTest, GroupSeparatorFromWinIniAndOwnFormat) {
    intl.Set("sThousand", " ");
    Host host;
    // Without VNS_OWNFORMAT the separator comes from WIN.INI; the control with that style below
    // keeps ','.
    HWND c = host.Create(kValidateNumClass, "#######", 0);
    ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("-1234567")), 0);
    EXPECT_EQ(Text(c), "-1 234 567");
    HWND own = host.Create(kValidateNumClass, "#######", VNS_OWNFORMAT, 101);
    ASSERT_EQ(SendMessageA(own, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("1234567")), 0);
    EXPECT_EQ(Text(own), " 1,234,567");
    // Setting a picture reads the key again, so the existing control picks up the '.'.
    intl.Set("sThousand", ".");
    ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("####")), 0);
    ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("1234")), 0);
    EXPECT_EQ(Text(c), " 1.234");
}

}  // namespace
}  // namespace validate::wintest
