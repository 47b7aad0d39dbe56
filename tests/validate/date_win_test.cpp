// The date control on real Wine edit controls, with layouts given as pictures (VDS_PICTURE), so
// WIN.INI does not matter; the WIN.INI layouts are tested in intl_win_test.cpp.
#include <gtest/gtest.h>

#include "tests/validate/win_test_util.h"

namespace validate::wintest {
namespace {

// The styles below are combined with this one, so the control takes its window text as the layout.
constexpr DWORD kPicture = VDS_PICTURE;

void Spin(HWND c, int* lo, int* hi, int* pos) {
    GetScrollRange(c, SB_VERT, lo, hi);
    *pos = GetScrollPos(c, SB_VERT);
}

// A click on the character at `index`.
void Click(HWND c, int index) {
    // EM_POSFROMCHAR packs the character's corner into one value. The small offset puts the point
    // inside the character, and both button messages are sent because the field that was left is
    // completed when the button comes up.
    const LRESULT at = SendMessageA(c, EM_POSFROMCHAR, index, 0);
    const LPARAM point = MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 2);
    SendMessageA(c, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(c, WM_LBUTTONUP, 0, point);
}

// The control's own style bits share the low word with the ES_ styles, so the low word must read 0
// afterwards, while WS_VSCROLL in the high word has to survive. The text limit is the layout's
// length: "mmm dd, yyyy" has 12 positions.
TEST(DateControl, OwnStyleBitsNeverReachTheEditControl) {
    Host host;
    // 0x0008 would be ES_UPPERCASE: the month names would show in capitals.
    HWND c = host.Create(kValidateDateClass, "mmm dd, yyyy", kPicture | VDS_SPIN | 0x0008 | WS_VSCROLL);
    ASSERT_TRUE(c);
    EXPECT_EQ(GetWindowLongA(c, GWL_STYLE) & 0xFFFF, 0);
    EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_VSCROLL);
    SetTime(c, 2005, 1, 5);
    EXPECT_EQ(Text(c), "Jan 05, 2005");
    EXPECT_EQ(Picture(c), "mmm dd, yyyy");
    EXPECT_EQ(SendMessageA(c, EM_GETLIMITTEXT, 0, 0), 12);
}

TEST(DateControl, SetTimeAndGetTimeAreNotSymmetricInTheYear) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yy", kPicture);
    SetTime(c, 2005, 3, 9);
    EXPECT_EQ(Text(c), "03/09/05");
    tm t = GetTime(c);
    // GETTIME returns the full year in tm_year, unlike the usual struct tm, which counts from
    // 1900. The month does count from 0.
    EXPECT_EQ(t.tm_year, 2005);
    EXPECT_EQ(t.tm_mon, 2);
    EXPECT_EQ(t.tm_mday, 9);
    EXPECT_EQ(t.tm_wday, 3);
    // A null record is answered with 4 by both messages.
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETTIME, 0, 0), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETTIME, 0, 0), 4);

    tm bad{};
    bad.tm_year = 2000000000;  // clamped, not stored as it is
    bad.tm_mon = 14;
    // Day 40 is limited to 31 only because month 14 has first become December.
    bad.tm_mday = 40;
    bad.tm_hour = -5;
    ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_SETTIME, 0, reinterpret_cast<LPARAM>(&bad)), 0);
    t = GetTime(c);
    EXPECT_EQ(t.tm_year, 9999);
    EXPECT_EQ(t.tm_mon, 11);
    EXPECT_EQ(t.tm_mday, 31);
    EXPECT_EQ(t.tm_hour, 0);
    EXPECT_EQ(Text(c), "12/31/99");
}

// An empty picture still gives a window, but one without a date behind it. The time messages
// return 0 and do nothing, and the others return 4. Even a valid "dd" cannot supply the layout
// later, so the text stays empty to the end.
TEST(DateControl, ControlWithoutLayout) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "", kPicture);
    ASSERT_TRUE(c);
    tm t{};
    // A marker value: GETTIME must leave the record untouched, so 77 is still there afterwards.
    t.tm_year = 77;
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETTIME, 0, reinterpret_cast<LPARAM>(&t)), 0);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETTIME, 0, reinterpret_cast<LPARAM>(&t)), 0);
    EXPECT_EQ(t.tm_year, 77);
    int n;
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETINPUTCOUNT, 0, reinterpret_cast<LPARAM>(&n)), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("")), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("dd")), 4);
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("07")), 4);
    SetTime(c, 2001, 1, 7);
    EXPECT_EQ(Text(c), "");
}

TEST(DateControl, TypingDigitsAndStepping) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yyyy", kPicture);
    SetTime(c, 1999, 1, 31);
    Select(c, 0, 0);
    BeepCounter beeps;
    Chars(c, "04");
    EXPECT_EQ(Text(c), "04/31/1999");
    // The shown 04 does not fit day 31, so January stays stored. The step below therefore gives
    // February with the day cut to 28.
    EXPECT_EQ(GetTime(c).tm_mon, 0);  // April has 30 days
    EXPECT_EQ(Caret(c), 2);
    Key(c, VK_UP);  // gives the control the focus, steps the month at the saved caret
    EXPECT_EQ(GetFocus(), c);
    EXPECT_EQ(Text(c), "02/28/1999");
    Key(c, VK_DOWN);
    Key(c, VK_DOWN);
    // Two steps down pass through 28 January to 28 December of the year before; the 31 that was
    // cut is not restored.
    EXPECT_EQ(Text(c), "12/28/1998");
    Chars(c, "x");
    // The counter has been running since before "04" was typed, so this also shows that those
    // digits were accepted without a beep.
    EXPECT_EQ(beeps.count(), 1);
    Key(c, VK_INSERT);  // ignored
    EXPECT_EQ(Text(c), "12/28/1998");
}

// A two-digit year stored outside what its digits read as (1950 shows as 50, which reads as
// 2050): stepping the day or the month by key or scroll bar leaves it as it is.
TEST(DateControl, SteppingTheDayNeverChangesAnUntouchedYear) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yy", kPicture | WS_VSCROLL);
    struct Case {
        int mon, day, caret;
        UINT key;  // 0: the scroll bar's line up
        // The month is set from 1 but read back from 0, so a row with mon 6 expects 5 when the
        // month does not change.
        int wantYear, wantMon, wantDay;
        const char* text;
    } cases[] = {
        {6, 15, 3, VK_UP, 1950, 5, 16, "06/16/50"},
        {6, 15, 3, VK_DOWN, 1950, 5, 14, "06/14/50"},
        {6, 15, 0, VK_UP, 1950, 6, 15, "07/15/50"},
        {6, 15, 3, 0, 1950, 5, 16, "06/16/50"},
        {12, 31, 3, VK_UP, 1951, 0, 1, "01/01/51"},  // the carry moves the year by one
        {1, 1, 3, VK_DOWN, 1949, 11, 31, "12/31/49"},
    };
    // With the caret on the day or month, 1950 stays or moves by one with the carry. A step on the
    // year field itself would go to 2051, since there the digits decide.
    for (const Case& k : cases) {
        SetTime(c, 1950, k.mon, k.day);
        SetFocus(c);
        Select(c, k.caret, k.caret);
        SetFocus(host.Other());  // the caret is saved when the control loses the focus
        if (k.key)
            Key(c, k.key);
        else
            SendMessageA(c, WM_VSCROLL, SB_LINEUP, 0);
        const tm t = GetTime(c);
        EXPECT_EQ(t.tm_year, k.wantYear) << k.text;
        EXPECT_EQ(t.tm_mon, k.wantMon) << k.text;
        EXPECT_EQ(t.tm_mday, k.wantDay) << k.text;
        EXPECT_EQ(Text(c), k.text);
    }
}

TEST(DateControl, LeftAndRightCompleteAndMove) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yy", kPicture);
    SetTime(c, 2000, 5, 5);
    Select(c, 3, 5);
    Key(c, VK_BACK);
    EXPECT_EQ(Text(c), "05/__/00");
    Chars(c, "2");
    Key(c, VK_RIGHT);
    EXPECT_EQ(Text(c), "05/20/00");
    EXPECT_EQ(GetTime(c).tm_mday, 20);
    EXPECT_EQ(Caret(c), 6);
    // The year is the last field, so a second Right has nowhere to go and the caret stays at 6.
    // The two Lefts then pass the day at 3 and end at 0.
    Key(c, VK_RIGHT);
    EXPECT_EQ(Caret(c), 6);
    Key(c, VK_LEFT);
    Key(c, VK_LEFT);
    EXPECT_EQ(Caret(c), 0);
    Key(c, VK_UP);  // the saved caret followed the moves
    EXPECT_EQ(Text(c), "06/20/00");
}

// The arrow keys set the saved caret that Up and Down step at: Right selects the minutes, Left the
// hour. The carry past midnight leaves the day at 5.
TEST(DateControl, TimeCarriesAndWraps) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "hh:tt", kPicture);
    SetTime(c, 2000, 5, 5, 23, 59);
    Select(c, 0, 0);
    Key(c, VK_RIGHT);
    Key(c, VK_UP);
    EXPECT_EQ(Text(c), "_0:00");
    EXPECT_EQ(GetTime(c).tm_mday, 5);
    Key(c, VK_LEFT);
    Key(c, VK_DOWN);
    EXPECT_EQ(Text(c), "23:00");
}

TEST(DateControl, FocusLossCompletesAndFocusRestoresTheSelection) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yy", kPicture);
    SetTime(c, 1999, 4, 10);
    SetFocus(c);
    Select(c, 3, 5);
    Key(c, VK_BACK);
    Chars(c, "3");
    EXPECT_EQ(Text(c), "04/3_/99");
    // Losing the focus completes "3_" to 30, which exists in April and is therefore stored. The
    // caret was at 4 after the typed 3, and it comes back there with the focus.
    SetFocus(host.Other());
    EXPECT_EQ(Text(c), "04/30/99");
    EXPECT_EQ(GetTime(c).tm_mday, 30);
    SetFocus(c);
    EXPECT_EQ(Caret(c), 4);
}

TEST(DateControl, ClickIntoAnotherFieldCompletesTheOneLeft) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yy", kPicture);
    SetTime(c, 2000, 5, 5);
    SetFocus(c);
    Select(c, 3, 5);
    Key(c, VK_BACK);
    Chars(c, "1");
    EXPECT_EQ(Text(c), "05/1_/00");
    // The click on the year first completes the day from "1_" to 10, then becomes the saved caret,
    // so Up below steps the year and not the day.
    Click(c, 7);
    EXPECT_EQ(Text(c), "05/10/00");
    EXPECT_EQ(GetTime(c).tm_mday, 10);
    EXPECT_EQ(Caret(c), 7);
    Key(c, VK_UP);
    EXPECT_EQ(Text(c), "05/10/01");

    SetFocus(host.Other());
    // Getting the focus normally restores the old caret, which was in the year. The click has to
    // win, or Up would step the year instead of the day.
    Click(c, 3);  // the click that brings the focus keeps its position
    EXPECT_EQ(GetFocus(), c);
    EXPECT_EQ(Caret(c), 3);
    Key(c, VK_UP);
    EXPECT_EQ(Text(c), "05/11/01");
}

// The bar serves as a pair of arrows: its range is 0 to 2 and the position returns to 1, so there
// is room to move both ways. After a step the thumb must be back in the middle.
TEST(DateControl, SpinScrollBar) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yy", kPicture | VDS_SPIN | WS_VSCROLL);
    int lo, hi, pos;
    Spin(c, &lo, &hi, &pos);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(pos, 1);
    SetTime(c, 2000, 5, 5);
    Select(c, 3, 3);
    Chars(c, "1");
    Spin(c, &lo, &hi, &pos);
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(pos, 1);
    SendMessageA(c, WM_VSCROLL, SB_LINEUP, 0);  // the day at the saved caret
    EXPECT_EQ(Text(c), "05/16/00");
    // Page and end commands count as a single step in their direction, so these two take 16 to 14.
    // Tracking the thumb and the end of scrolling change nothing.
    SendMessageA(c, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessageA(c, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(Text(c), "05/14/00");
    SendMessageA(c, WM_VSCROLL, SB_THUMBTRACK, 0);
    SendMessageA(c, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(Text(c), "05/14/00");
    Spin(c, &lo, &hi, &pos);
    EXPECT_EQ(pos, 1);
    ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("hh:tt")), 0);
    // A new picture must leave the range and the middle position in place.
    Spin(c, &lo, &hi, &pos);
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(pos, 1);

    HWND plain = host.Create(kValidateDateClass, "dd", kPicture | WS_VSCROLL, 101);
    SetTime(plain, 2000, 5, 5);
    SendMessageA(plain, WM_VSCROLL, SB_LINEUP, 0);  // without VDS_SPIN the scroll bar still steps
    EXPECT_EQ(Text(plain), "06");
}

// The dialogs' date fields (style 0x0008 with WS_VSCROLL) keep a scroll bar whose two arrows
// can be clicked, also after their text changed; without WS_VSCROLL there is none.
TEST(DateControl, ScrollBarOfTheWindowStyleStays) {
    Host host;
    // In rgstate, entry 0 describes the bar itself and entries 1 and 5 the two arrow buttons. An
    // arrow is unavailable when the position is at that end of the range.
    auto visible = [](HWND c) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        return GetScrollBarInfo(c, OBJID_VSCROLL, &info) && !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE) &&
               !(info.rgstate[1] & STATE_SYSTEM_UNAVAILABLE) && !(info.rgstate[5] & STATE_SYSTEM_UNAVAILABLE);
    };
    HWND field = host.Create(kValidateDateClass, "", 0x0008 | WS_VSCROLL);
    EXPECT_TRUE(GetWindowLongA(field, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(visible(field));
    SetTime(field, 2001, 3, 4, 5, 6, 7);
    Select(field, 0, 0);
    Chars(field, "1");
    EXPECT_TRUE(visible(field));
    int lo = 0, hi = 0;
    GetScrollRange(field, SB_VERT, &lo, &hi);
    EXPECT_LT(lo, hi);
    const int pos = GetScrollPos(field, SB_VERT);
    // Strictly between the ends, so that both arrows stay usable after the text has changed.
    EXPECT_TRUE(pos > lo && pos < hi) << "one arrow would be at its end";

    HWND bare = host.Create(kValidateDateClass, "", 0x0008, 101);
    EXPECT_FALSE(GetWindowLongA(bare, GWL_STYLE) & WS_VSCROLL);
}

// Letters in the names move the whole date: m takes Wednesday 2 June to Monday the 7th, and j goes
// to July and then wraps to January of the same year. The weekday is recomputed after each.
TEST(DateControl, BackspaceDeleteClearAndNames) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "ddd mmm dd hh:tt", kPicture);
    SetTime(c, 1999, 6, 2, 10, 34);  // a Wednesday
    EXPECT_EQ(Text(c), "Wed Jun 02 10:34");
    BeepCounter beeps;
    Select(c, 0, 0);
    Chars(c, "m");
    EXPECT_EQ(Text(c), "Mon Jun 07 10:34");
    Select(c, 4, 4);
    Chars(c, "j");
    EXPECT_EQ(Text(c), "Wed Jul 07 10:34");
    Chars(c, "j");
    EXPECT_EQ(Text(c), "Thu Jan 07 10:34");
    EXPECT_EQ(GetTime(c).tm_mon, 0);
    Select(c, 14, 14);
    Key(c, VK_DELETE);
    EXPECT_EQ(Text(c), "Thu Jan 07 10:4_");
    // With no selection, WM_CLEAR acts on the position at the caret, here the second digit of the
    // day.
    Select(c, 9, 9);
    SendMessageA(c, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(c), "Thu Jan 0_ 10:4_");
    Select(c, 1, 1);
    Key(c, VK_BACK);  // inside the weekday
    EXPECT_EQ(beeps.count(), 1);
    // The display has "0_" for the day by now, but clearing does not touch the stored 7.
    EXPECT_EQ(GetTime(c).tm_mday, 7);
}

TEST(DateControl, SetInputSetTextAndSetPicture) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yy", kPicture);
    SetTime(c, 2010, 6, 6);
    // A refused date is answered with 5 and leaves the text alone; an accepted one returns 0 and
    // puts the caret at the start.
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("022999")), 5);
    EXPECT_EQ(Text(c), "06/06/10");
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("022900")), 0);
    EXPECT_EQ(Text(c), "02/29/00");
    EXPECT_EQ(Caret(c), 0);
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("01/01/70")), 0);
    EXPECT_EQ(GetTime(c).tm_year, 1970);
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("01/01/69")), 0);
    EXPECT_EQ(GetTime(c).tm_year, 2069);
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("01/0")), 5);  // stops at its end
    // A null text is treated like an empty one: the template appears and no position counts as
    // input, but the stored date remains 2069.
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, 0), 0);
    EXPECT_EQ(Text(c), "__/__/__");
    EXPECT_EQ(GetTime(c).tm_year, 2069);
    EXPECT_EQ(InputCount(c), 0);

    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("dddd, mmmm d, yyyy")), 0);
    EXPECT_EQ(Picture(c), "dddd, mmmm d, yyyy");
    SetTime(c, 1998, 12, 17);
    EXPECT_EQ(Text(c), "Thursday , December  17, 1998");
    // Counts the letters of "Thursday" and "December" without their padding, then two digits for
    // the day and four for the year. The separators are left out as well.
    EXPECT_EQ(InputCount(c), 8 + 8 + 2 + 4);
    EXPECT_EQ(Input(c), "ThursdayDecember171998");
    // An empty picture is refused with 1 and the old layout stays in force.
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("")), 1);
    EXPECT_EQ(Picture(c), "dddd, mmmm d, yyyy");
}

TEST(DateControl, ParentReadsTheStoredValueFromTheChangeNotification) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "mm/dd/yyyy", kPicture);
    SetTime(c, 2000, 5, 5);
    std::vector<int> days;
    // Installed after SetTime, so it records the typed digit and the key step. It reads the
    // control from inside the notification, which gives the new day only if the value is stored
    // before the text is written.
    host.onCommand = [&](HWND ctl, WORD code) {
        if (ctl == c && code == EN_CHANGE) days.push_back(GetTime(c).tm_mday);
    };
    Select(c, 3, 3);
    Chars(c, "2");  // '25' reads: stored before the text is written
    Key(c, VK_UP);
    // Has to stop the test here: with fewer than two entries, size() - 2 would wrap round and
    // index far outside the vector.
    ASSERT_GE(days.size(), 2u);
    EXPECT_EQ(days[days.size() - 2], 25);
    EXPECT_EQ(days.back(), 26);
}

// The edit control's own undo would bring back the old text behind the stored date's back, leaving
// 05 on display with 15 stored. Both undo messages and the Ctrl+Z character 0x1A must therefore
// have no effect.
TEST(DateControl, UndoIsSwallowed) {
    Host host;
    HWND c = host.Create(kValidateDateClass, "dd", kPicture);
    SetTime(c, 2000, 5, 5);
    Select(c, 0, 0);
    Chars(c, "1");
    SendMessageA(c, WM_UNDO, 0, 0);
    SendMessageA(c, EM_UNDO, 0, 0);
    SendMessageA(c, WM_CHAR, 0x1A, 0);
    EXPECT_EQ(Text(c), "15");
    EXPECT_EQ(GetTime(c).tm_mday, 15);
}

}  // namespace
}  // namespace validate::wintest
