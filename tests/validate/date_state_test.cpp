/*
 * Drives the date field's state machine without a window, feeding it characters, steps, moves,
 * pastes and messages and comparing the shown text with the stored date. The two can differ:
 * digits that are unfinished or do not fit the month stay on display while GetTime keeps the last
 * value that fitted, and that gap is what many expectations turn on. Typing, clearing and moving
 * get the selection as an argument and answer with an Outcome that says whether to beep, where to
 * put the caret and whether to write the text. Step instead works on the caret saved earlier, so
 * tests call SaveSelection first unless typing has already left it in place.
 */
#include "controls/validate/core/date_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "controls/validate/core/calendar.h"

namespace validate {
namespace {

// Takes the month from 1 to 12 but stores it from 0, so At(1999, 2, 3) has mon 1. The weekday is
// left unset and nothing is range-checked here.
DateTime At(int year, int mon1, int day, int hour = 0, int min = 0, int sec = 0) {
    DateTime t;
    t.year = year;
    t.mon = mon1 - 1;
    t.mday = day;
    t.hour = hour;
    t.min = min;
    t.sec = sec;
    return t;
}

// Settings with texts for both halves of the day. With default settings these texts are empty, and
// an 'e' in a layout then takes up no position.
DateSettings AmPm() {
    DateSettings s;
    s.s1159 = "AM";
    s.s2359 = "PM";
    return s;
}

// A layout that cannot be built is reported as a failure, but the test then runs on with a plain
// "d" state. EXPECT is used because ASSERT cannot appear in a function that returns a value, and
// without the fallback the empty optional would be dereferenced.
DateState Picture(std::string_view layout, DateTime now, DateSettings settings = {}, unsigned style = kVdsPicture) {
    auto st = DateState::Create(layout, style, settings, now, AsciiCharTests());
    EXPECT_TRUE(st.has_value()) << layout;
    return st ? *st : *DateState::Create("d", kVdsPicture, {}, now, AsciiCharTests());
}

Selection Caret(int pos) { return {pos, pos}; }

// Types `text` from `sel` on, following the caret; returns the number of refused characters.
int TypeText(DateState& st, std::string_view text, Selection sel) {
    // A refused character is counted and typing goes on, so the next one is tried wherever the
    // last outcome left the caret. With "00" in an empty month the first 0 stays and the second is
    // refused, which counts 1.
    int refused = 0;
    for (char c : text) {
        // The cast keeps characters above 0x7F from turning negative where char is signed.
        Outcome o = st.Type(static_cast<unsigned char>(c), sel);
        if (o.beep) ++refused;
        if (o.select) sel = o.selection;
    }
    return refused;
}

// Months count from 0 and weekdays from Sunday as 0, so Weekday(1998, 11, 17) is 17 December 1998
// and gives 4. The century years check the full leap rule: 2000 divides by 400 and has a 29
// February, 1900 and 2100 do not.
TEST(Calendar, WeekdaysAndLeapYears) {
    EXPECT_EQ(Weekday(1900, 0, 1), 1);     // Monday
    EXPECT_EQ(Weekday(1998, 11, 17), 4);   // Thursday
    EXPECT_EQ(Weekday(2000, 1, 29), 2);    // Tuesday
    EXPECT_EQ(Weekday(1999, 5, 2), 3);     // Wednesday
    EXPECT_EQ(Weekday(9999, 11, 31), 5);   // Friday
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(MonthLength(1, 2000), 29);
    EXPECT_EQ(MonthLength(1, 2100), 28);
    EXPECT_EQ(MonthLength(3, 2001), 30);
}

// The hour letters carry both settings: iTime 1 doubles the H, and iTLZero 1 adds two more, so
// both together give HHHH. Date-only wins when time-only is set as well. An iTime outside 0 and 1
// yields no time part at all, which leaves "m/d/yy " with its trailing blank for style 0.
TEST(DateLayoutText, FromStyleAndSettings) {
    DateSettings d;
    struct Case {
        unsigned style;
        int iTime, iTLZero;
        char sep;
        const char* layout;
    } cases[] = {
        {0, 0, 0, ':', "m/d/yy H:TT:SS E"},
        {kVdsDateOnly, 0, 0, ':', "m/d/yy"},
        {kVdsDateOnly | kVdsLongDate, 0, 0, ':', "dddd, mmmm d, yyyy"},
        {kVdsTimeOnly, 0, 0, ':', "H:TT:SS E"},
        {kVdsTimeOnly | kVdsDateOnly, 0, 0, ':', "m/d/yy"},
        {kVdsLongDate, 0, 0, ':', "dddd, mmmm d, yyyy"},
        {kVdsTimeOnly, 1, 0, '.', "HH.TT.SS E"},
        {kVdsTimeOnly, 0, 1, ':', "HHH:TT:SS E"},
        {kVdsTimeOnly, 1, 1, ':', "HHHH:TT:SS E"},
        {kVdsTimeOnly, 5, 0, ':', ""},
        {0, -3, 0, ':', "m/d/yy "},
    };
    for (const Case& c : cases) {
        // Starts from fresh settings for each row, so a separator or hour format cannot carry over
        // into the next one.
        DateSettings s = d;
        s.iTime = c.iTime;
        s.iTLZero = c.iTLZero;
        s.timeSeparator = c.sep;
        EXPECT_EQ(DateLayoutText(c.style, s), c.layout) << c.style << " " << c.iTime;
    }
}

// A single letter pads with the empty mark, so February shows as "_2", and H turns 15 into "_3".
// The blank before E is a literal and stays at the end although the designator itself has no
// width.
TEST(DateLayout, DefaultSettingsWithoutDesignatorPositions) {
    DateSettings s;
    DateState st = Picture(DateLayoutText(0, s), At(1999, 2, 3, 15, 4, 5), s, 0);
    EXPECT_EQ(st.layout(), "m/d/yy H:TT:SS E");
    EXPECT_EQ(st.display(), "_2/_3/99 _3:04:05 ");
    EXPECT_EQ(st.twelveHourFlag(), 1);
}

// Half past midnight reads 12:30 AM on the twelve-hour clock, with halfOfDay 1 for the morning. On
// the 24-hour clock the same time is "_0:30" and the designator keeps its two positions as blanks,
// which with the literal blank makes three. Both flags are then -1.
TEST(DateLayout, DesignatorsWithTwelveAndTwentyFourHours) {
    DateSettings s = AmPm();
    DateState twelve = Picture(DateLayoutText(kVdsTimeOnly, s), At(2000, 1, 1, 0, 30, 0), s, kVdsTimeOnly);
    EXPECT_EQ(twelve.display(), "12:30:00 AM");
    EXPECT_EQ(twelve.halfOfDay(), 1);
    s.iTime = 1;
    DateState full = Picture(DateLayoutText(kVdsTimeOnly, s), At(2000, 1, 1, 0, 30, 0), s, kVdsTimeOnly);
    EXPECT_EQ(full.display(), "_0:30:00   ");
    EXPECT_EQ(full.twelveHourFlag(), -1);
    EXPECT_EQ(full.halfOfDay(), -1);
    DateState evening = Picture("hhh:tt e", At(2000, 1, 1, 21, 5), AmPm());
    EXPECT_EQ(evening.display(), "09:05 PM");
}

// Full names fill nine positions, the length of "Wednesday" and "September", so later fields do
// not shift when the name changes. "December" gets one blank of padding and the literal blank
// follows it, hence the two blanks before 17.
TEST(DateLayout, NamesArePaddedToNinePositions) {
    DateState st = Picture("dddd, mmmm d, yyyy", At(1998, 12, 17));
    EXPECT_EQ(st.display(), "Thursday , December  17, 1998");
    DateState shortNames = Picture("ddd mmm dd", At(1998, 12, 7));
    EXPECT_EQ(shortNames.display(), "Mon Dec 07");
}

TEST(DateLayout, LettersInEitherCaseAndRepeatedFields) {
    DateState st = Picture("M/D/YYYY", At(2024, 3, 9));
    EXPECT_EQ(st.display(), "_3/_9/2024");
    DateState repeated = Picture("d/d mm", At(2024, 3, 9));  // a second day shows as text
    EXPECT_EQ(repeated.display(), "_9/d 03");
    // A layout must produce at least one position: the empty picture has none, and neither has a
    // lone 'e' while the designator texts are empty.
    EXPECT_FALSE(DateState::Create("", kVdsPicture, {}, At(2000, 1, 1), AsciiCharTests()));
    EXPECT_FALSE(DateState::Create("e", kVdsPicture, {}, At(2000, 1, 1), AsciiCharTests()));  // no designator text
}

// The designator is as wide as its text, here nine characters. The second e is a repeated field
// and so appears as the letter itself.
TEST(DateLayout, LongLayoutsAreSizedFromTheirFields) {
    DateSettings s;
    s.s1159 = "Morning..";
    s.s2359 = "Afternoon";
    DateState st = Picture("dddd mmmm h e e", At(2001, 9, 12, 14), s);
    EXPECT_EQ(st.display(), "Wednesday September _2 Afternoon e");
    std::string layout;
    for (int i = 0; i < 20; ++i) layout += "dddd-";  // one weekday field, then letters as text
    DateState many = Picture(layout, At(2001, 9, 12));
    // Nine positions for the weekday, one for its dash, then 19 repeats of the five characters
    // "dddd-" as text: 105 in all.
    EXPECT_EQ(many.displayLength(), 9 + 1 + 19 * 5);
}

// FromRecord takes its arguments in the order of struct tm: second, minute, hour, day, month from
// 0, year from 1900, weekday. 105 therefore means 2005, while GetTime hands back the full year.
// The weekday passed in is ignored.
TEST(DateMessages, SetTimeGetTimeRoundTripAndYearFrom1900) {
    DateState st = Picture("mm/dd/yy", At(2000, 1, 1));
    st.SetTime(DateState::FromRecord(0, 0, 0, 9, 2, 105, 0));
    EXPECT_EQ(st.display(), "03/09/05");
    DateTime t = st.GetTime();
    EXPECT_EQ(t.year, 2005);
    EXPECT_EQ(t.mon, 2);
    EXPECT_EQ(t.mday, 9);
    EXPECT_EQ(t.wday, 3);  // recomputed: 9 March 2005 was a Wednesday
}

TEST(DateMessages, SetTimeClampsEveryField) {
    DateState st = Picture("dddd mm/dd/yyyy hhhh:tt:ss", At(2000, 1, 1));
    // The day has to be limited after the month, since its upper bound depends on it: 31 with
    // month 3 becomes 30 April. The year is 20000 + 1900 and ends at 9999.
    st.SetTime(DateState::FromRecord(75, -3, 30, 31, 3, 20000, 9));
    DateTime t = st.GetTime();
    EXPECT_EQ(t.sec, 59);
    EXPECT_EQ(t.min, 0);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.mon, 3);
    EXPECT_EQ(t.mday, 30);  // April has 30 days
    EXPECT_EQ(t.year, 9999);
    EXPECT_EQ(t.wday, Weekday(9999, 3, 30));
    st.SetTime(DateState::FromRecord(0, 0, 0, 0, 12, INT_MIN, 0));
    t = st.GetTime();
    EXPECT_EQ(t.year, 1900);
    EXPECT_EQ(t.mon, 11);
    EXPECT_EQ(t.mday, 1);
    // INT_MAX + 1900 does not fit in an int, so a plain addition would overflow before any limit
    // could apply. The result must still be the upper bound.
    st.SetTime(DateState::FromRecord(0, 0, 0, 1, 0, INT_MAX, 0));
    EXPECT_EQ(st.GetTime().year, 9999);
}

// Input holds the field characters without the separators, so "022999" is 29 February 1999 and is
// refused, while "022900" falls in the leap year 2000. Two-digit years from 70 on belong to the
// 1900s and those up to 69 to the 2000s. An underscore may stand for the missing lead, as in
// "_1_199" for 1 January 1999.
TEST(DateMessages, SetInputValidatesTheDate) {
    DateState st = Picture("mm/dd/yy", At(2010, 6, 6));
    struct Case {
        const char* input;
        int result;
        // Compared for accepted rows; the refused ones carry 0 as filler.
        int year;
    } cases[] = {
        {"022999", kRefused, 0}, {"022900", kOk, 2000}, {"021599", kOk, 1999}, {"023100", kRefused, 0},
        {"010170", kOk, 1970},   {"010169", kOk, 2069}, {"13", kRefused, 0},   {"130199", kRefused, 0},
        {"_1_199", kOk, 1999},   {"010a99", kRefused, 0},
    };
    for (const Case& c : cases) {
        // Kept to show that a refused input leaves the display as it was, even if its first fields
        // were valid, as in "010a99".
        std::string before = st.display();
        EXPECT_EQ(st.SetInput(c.input), c.result) << c.input;
        if (c.result == kOk)
            EXPECT_EQ(st.GetTime().year, c.year) << c.input;
        else
            EXPECT_EQ(st.display(), before) << c.input;
    }
}

TEST(DateMessages, SetInputWithNamesAndTwelveHours) {
    DateState st = Picture("ddd, mmm dd yyyy h:tt e", At(2010, 6, 6, 15, 0), AmPm());
    // The weekday given is checked as a name and then follows the date.
    EXPECT_EQ(st.SetInput("MonDec171998_914"), kOk);
    EXPECT_EQ(st.display(), "Thu, Dec 17 1998 _9:14 PM");
    EXPECT_EQ(st.GetTime().hour, 21);  // the current half of the day was the afternoon
    // Names have to match in full and in case, so both an unknown weekday and "DEC" refuse the
    // whole input. Single letters typed into a name field are accepted in either case.
    EXPECT_EQ(st.SetInput("XyzDec171998_914"), kRefused);
    EXPECT_EQ(st.SetInput("MonDEC171998_914"), kRefused);
}

TEST(DateMessages, SetTextReadsFieldPositionsAndEmptyShowsTemplate) {
    DateState st = Picture("hh:tt e", At(2010, 6, 6, 9, 41), AmPm());
    EXPECT_EQ(st.display(), "_9:41   ");
    EXPECT_EQ(st.SetText("12:05"), kOk);
    EXPECT_EQ(st.GetTime().hour, 12);
    // The text is read by position against the layout, so one that ends before the minutes is
    // refused as a whole.
    EXPECT_EQ(st.SetText("12"), kRefused);  // stops at the text's end
    EXPECT_EQ(st.SetText(""), kOk);
    // An empty text resets the display but not the stored time, so the minutes still come back as
    // 5. The designator's positions show the letter E instead of the empty mark, which is why they
    // count as input below.
    EXPECT_EQ(st.display(), "__:__ EE");
    EXPECT_EQ(st.GetTime().min, 5);
    EXPECT_EQ(st.InputCount(), 2);  // the template's designator letters
    EXPECT_EQ(st.Input(), "EE");
}

// An emptied day or month becomes 1, and an hour becomes 0 on the 24-hour clock but 1 on the
// twelve-hour clock, where 0 does not exist. Whether the lead is an underscore or a zero follows
// the layout letter. An empty year becomes 1900, and "2___" becomes 2900 because its first digit
// is kept.
TEST(DateCompletion, DefaultsForEmptyPositions) {
    struct Case {
        const char* layout;
        int clearFrom, clearTo;
        const char* expected;
    } cases[] = {
        {"d/mm/yyyy", 0, 2, "_1/06/2010"},
        {"dd/mm/yyyy", 0, 2, "01/06/2010"},
        {"d/mm/yyyy", 3, 5, "_6/01/2010"},
        {"d/mm/yyyy", 6, 10, "_6/06/1900"},
        {"d/mm/yyyy", 7, 10, "_6/06/2900"},
        {"hh:tt", 0, 2, "_0:30"},
        {"h:tt", 0, 2, "_1:30"},
        {"hhh:tt", 0, 2, "01:30"},
        {"hh:tt", 3, 5, "14:00"},
        {"d/mm/yy", 5, 7, "_6/06/00"},
    };
    for (const Case& c : cases) {
        DateState st = Picture(c.layout, At(2010, 6, 6, 14, 30));
        st.Backspace({c.clearFrom, c.clearTo});
        EXPECT_TRUE(st.Complete(Caret(c.clearFrom)));
        EXPECT_EQ(st.display(), c.expected) << c.layout;
    }
}

// Here completion produces a date that does not exist. The 3 is typed while the month is January,
// the month then changes to February, and filling "3_" gives 30. The display shows it, but the
// stored day stays at 10.
TEST(DateCompletion, DayThatDoesNotFitKeepsTheStoredDay) {
    DateState st = Picture("mm/dd/yy", At(1999, 1, 10));
    st.Backspace({3, 5});
    EXPECT_EQ(TypeText(st, "3", Caret(3)), 0);  // January: 3 is a possible first digit
    EXPECT_EQ(TypeText(st, "02", Caret(0)), 0);
    EXPECT_EQ(st.display(), "02/3_/99");
    EXPECT_EQ(st.GetTime().mon, 1);
    st.Complete(Caret(3));
    EXPECT_EQ(st.display(), "02/30/99");
    EXPECT_EQ(st.GetTime().mday, 10);
}

TEST(DateTyping, MonthDigitsThatTheDayDoesNotFit) {
    DateState st = Picture("mm/dd/yy", At(1999, 1, 31));
    EXPECT_EQ(TypeText(st, "04", Caret(0)), 0);
    EXPECT_EQ(st.display(), "04/31/99");
    EXPECT_EQ(st.GetTime().mon, 0);  // April has 30 days: January stays
    Outcome o = st.Step(true);       // the saved caret is on the '/' after the month
    EXPECT_TRUE(o.writeText);
    // The step starts from the stored January and not from the 04 on display, so it lands in
    // February, where day 31 is cut to 28.
    EXPECT_EQ(st.display(), "02/28/99");
}

// Stepping the year may shorten the day, so 29 February 2000 becomes 28 February 2001. Typing may
// not: a 1 would make 2001 and is refused, while a 4 makes the leap year 2004 and is taken.
TEST(DateTyping, LeapDayAndTheYear) {
    DateState st = Picture("mm/dd/yy", At(2000, 2, 29));
    st.SaveSelection(Caret(6));
    st.Step(true);
    EXPECT_EQ(st.display(), "02/28/01");

    DateState typed = Picture("mm/dd/yy", At(2000, 2, 29));
    EXPECT_EQ(TypeText(typed, "0", Caret(6)), 0);
    EXPECT_TRUE(typed.Type('1', Caret(7)).beep);
    EXPECT_EQ(typed.display(), "02/29/00");
    EXPECT_EQ(TypeText(typed, "4", Caret(7)), 0);
    EXPECT_EQ(typed.GetTime().year, 2004);
}

// A digit is judged with those already in the field and, for a day, with the month. In April "3"
// is accepted but a following 1 is refused, since 31 does not exist there; in February even the 3
// is refused. A year must stay reachable from 1900 on, so "1" may not be followed by 8.
TEST(DateTyping, DigitRulesTable) {
    struct Case {
        const char* layout;
        DateTime at;
        int clearFrom, clearTo;  // cleared before typing
        const char* typed;       // typed from clearFrom on
        int refused;
        const char* display;
    } cases[] = {
        {"mm/dd/yy", At(1999, 4, 10), 3, 5, "31", 1, "04/3_/99"},  // 30 days
        {"mm/dd/yy", At(1999, 4, 10), 3, 5, "30", 0, "04/30/99"},
        {"mm/dd/yy", At(1999, 5, 10), 3, 5, "31", 0, "05/31/99"},
        {"mm/dd/yy", At(1999, 2, 10), 3, 5, "3", 1, "02/__/99"},   // never 3 in February
        {"mm/dd/yy", At(1999, 2, 10), 3, 5, "29", 1, "02/2_/99"},
        {"mm/dd/yy", At(2000, 2, 10), 3, 5, "29", 0, "02/29/00"},
        {"mm/dd/yy", At(1999, 5, 10), 0, 2, "13", 1, "1_/10/99"},
        {"mm/dd/yy", At(1999, 5, 10), 0, 2, "2", 1, "__/10/99"},
        {"mm/dd/yy", At(1999, 5, 10), 0, 2, "00", 1, "0_/10/99"},
        {"m/dd/yy", At(1999, 5, 10), 0, 2, " 7", 0, "_7/10/99"},   // the blank is the lead
        {"m/dd/yy", At(1999, 5, 10), 0, 2, "07", 2, "__/10/99"},   // '0' is no lead here
        {"mm/d/yy", At(1999, 5, 10), 3, 5, " 7", 2, "05/__/99"},   // a typed blank leads a day only with blank fill
        {"hh:tt", At(1999, 5, 10), 0, 2, "24", 1, "2_:00"},
        {"hh:tt", At(1999, 5, 10), 0, 2, "23", 0, "23:00"},
        {"hh:tt", At(1999, 5, 10), 0, 2, " 9", 0, "_9:00"},
        {"h:tt e", At(1999, 5, 10), 0, 2, "13", 1, "1_:00 "},
        {"h:tt e", At(1999, 5, 10), 0, 2, "0", 1, "__:00 "},
        {"h:tt", At(1999, 5, 10), 3, 5, "60", 1, "12:0_"},
        {"hh:tt", At(1999, 5, 10), 3, 5, "59", 0, "_0:59"},
        {"yyyy", At(1999, 5, 10), 0, 4, "18", 1, "1___"},
        {"yyyy", At(1999, 5, 10), 0, 4, "0", 1, "____"},
        {"yyyy", At(1999, 5, 10), 0, 4, "2024", 0, "2024"},
    };
    for (const Case& c : cases) {
        DateState st = Picture(c.layout, c.at);
        // Clearing empties the positions without changing the stored values, so the month or year
        // that a typed day is checked against is still there.
        st.Backspace({c.clearFrom, c.clearTo});
        EXPECT_EQ(TypeText(st, c.typed, Caret(c.clearFrom)), c.refused) << c.layout << " " << c.typed;
        EXPECT_EQ(st.display(), c.display) << c.layout << " " << c.typed;
    }
}

// The weekday is recomputed as soon as the digits form a valid date: 12 June 1999 is a Saturday,
// 12 June 2000 a Monday. Its nine positions are fixed, so the caret offsets 13 and 16 hold
// whatever the name's length.
TEST(DateTyping, StoredValuesFollowDigitsThatRead) {
    DateState st = Picture("dddd mm/dd/yyyy", At(1999, 6, 2));
    ASSERT_EQ(st.display(), "Wednesday 06/02/1999");
    TypeText(st, "12", Caret(13));
    EXPECT_EQ(st.display(), "Saturday  06/12/1999");
    EXPECT_EQ(st.GetTime().mday, 12);
    TypeText(st, "2000", Caret(16));
    EXPECT_EQ(st.GetTime().year, 2000);
    EXPECT_EQ(st.display(), "Monday    06/12/2000");
    EXPECT_TRUE(st.Type('5', Caret(0)).beep);  // the weekday takes no digit
    EXPECT_TRUE(st.Type('/', Caret(10)).beep);
}

// A typed hour on the twelve-hour clock does not say which half it means, so the stored one
// decides: 3 typed over 12:30 PM becomes 15. Nine steps up then reach 24, which wraps to 0 and
// turns the designator to AM.
TEST(DateTyping, TwelveHourTypingKeepsTheHalfOfTheDay) {
    DateState st = Picture("h:tt e", At(2000, 1, 1, 12, 30), AmPm());
    ASSERT_EQ(st.display(), "12:30 PM");
    st.Backspace({0, 2});
    EXPECT_EQ(TypeText(st, " 3", Caret(0)), 0);
    EXPECT_EQ(st.display(), "_3:30 PM");
    EXPECT_EQ(st.GetTime().hour, 15);
    st.SaveSelection(Caret(0));
    for (int i = 0; i < 9; ++i) st.Step(true);
    EXPECT_EQ(st.display(), "12:30 AM");  // carried across midnight
    EXPECT_EQ(st.GetTime().hour, 0);
    st.Step(false);
    EXPECT_EQ(st.display(), "11:30 PM");
}

// The letter looks for the next weekday beginning with it and moves the date to that day, at most
// six days on. From Wednesday 2 June, m gives Monday 7 June. Repeating s goes from Saturday to
// Sunday, because the search begins after the current day. The caret returns to the start of the
// name.
TEST(DateNames, WeekdayLetterMovesTheDateForward) {
    DateState st = Picture("ddd mm/dd/yyyy", At(1999, 6, 2));
    ASSERT_EQ(st.display(), "Wed 06/02/1999");
    Outcome o = st.Type('m', Caret(1));
    EXPECT_EQ(st.display(), "Mon 06/07/1999");
    EXPECT_EQ(o.selection.start, 0);
    EXPECT_TRUE(st.Type('x', Caret(0)).beep);
    EXPECT_FALSE(st.Type('M', Caret(0)).beep);  // only Monday begins with M: nothing moves
    EXPECT_EQ(st.display(), "Mon 06/07/1999");
    st.Type('s', Caret(0));
    EXPECT_EQ(st.display(), "Sat 06/12/1999");
    st.Type('s', Caret(0));
    EXPECT_EQ(st.display(), "Sun 06/13/1999");
}

// From March the next J is June, then July, then January. The wrap past December leaves the year
// at 2001. A day cut to 30 in June is not put back to 31 in July.
TEST(DateNames, MonthLetterSearchesRoundTheYear) {
    DateState st = Picture("mmm d, yyyy", At(2001, 3, 31));
    st.Type('j', Caret(0));
    EXPECT_EQ(st.display(), "Jun 30, 2001");  // the day is limited to the new month
    st.Type('J', Caret(1));
    EXPECT_EQ(st.display(), "Jul 30, 2001");
    st.Type('j', Caret(2));
    EXPECT_EQ(st.display(), "Jan 30, 2001");
    EXPECT_EQ(st.GetTime().mon, 0);
    EXPECT_TRUE(st.Type('q', Caret(0)).beep);
    EXPECT_TRUE(st.Type('1', Caret(0)).beep);
    EXPECT_TRUE(st.Type('a', Caret(4)).beep);  // a letter in a number field
}

// A day step carries into the month and the year and respects leap years in both directions. At
// the ends of the range it wraps, so the day after 31 December 9999 is 1 January 1900.
TEST(DateSteps, DayCarriesAcrossMonthsAndYears) {
    struct Case {
        DateTime at;
        bool up;
        const char* display;
    } cases[] = {
        {At(1999, 12, 31), true, "01/01/2000"},  {At(2000, 1, 1), false, "12/31/1999"},
        {At(2000, 2, 28), true, "02/29/2000"},   {At(2001, 2, 28), true, "03/01/2001"},
        {At(2000, 3, 1), false, "02/29/2000"},   {At(2001, 3, 1), false, "02/28/2001"},
        {At(9999, 12, 31), true, "01/01/1900"},  {At(1900, 1, 1), false, "12/31/9999"},
        {At(1999, 4, 30), true, "05/01/1999"},
    };
    for (const Case& c : cases) {
        DateState st = Picture("mm/dd/yyyy", c.at);
        // Offset 4 lies inside the day of mm/dd/yyyy.
        st.SaveSelection(Caret(4));
        st.Step(c.up);
        EXPECT_EQ(st.display(), c.display);
    }
}

// A month step carries into the year but only shortens the day when it must: 31 March goes to 29
// February, and two steps further down the day is still 29. The year wraps between 1900 and 9999.
TEST(DateSteps, MonthAndYearLimitTheDay) {
    DateState st = Picture("mm/dd/yyyy", At(2000, 3, 31));
    st.SaveSelection(Caret(1));
    st.Step(false);
    EXPECT_EQ(st.display(), "02/29/2000");
    st.Step(false);
    st.Step(false);
    EXPECT_EQ(st.display(), "12/29/1999");
    st.SaveSelection(Caret(6));
    st.Step(true);
    EXPECT_EQ(st.display(), "12/29/2000");
    DateState top = Picture("yyyy", At(9999, 1, 1));
    top.SaveSelection(Caret(0));
    top.Step(true);
    EXPECT_EQ(top.display(), "1900");
    top.Step(false);
    EXPECT_EQ(top.display(), "9999");
}

// Stepping the year itself with two digits stays within 1970 to 2069, so that the digits shown
// read back as the stored year. A year set from outside, such as 1950, is left alone until that
// step, which then takes 50 to 51 and stores 2051.
TEST(DateSteps, TwoDigitYearStaysWithinTheYearsItReadsAs) {
    DateState st = Picture("mm/dd/yy", At(2069, 6, 15));
    st.SaveSelection(Caret(6));
    st.Step(true);
    EXPECT_EQ(st.display(), "06/15/70");
    EXPECT_EQ(st.GetTime().year, 1970);
    st.Step(false);
    EXPECT_EQ(st.GetTime().year, 2069);
    st.SetTime(At(1950, 6, 15));  // shown as 50, which reads as 2050
    EXPECT_EQ(st.GetTime().year, 1950);
    st.Step(true);
    EXPECT_EQ(st.display(), "06/15/51");
    EXPECT_EQ(st.GetTime().year, 2051);
    st.SetTime(At(2069, 12, 31));
    st.SaveSelection(Caret(3));
    st.Step(true);
    EXPECT_EQ(st.GetTime().year, 1970);
    // Builds the input from the display without its two slashes, "010170" here, and feeds it back.
    EXPECT_EQ(st.SetInput(st.display().substr(0, 2) + st.display().substr(3, 2) + st.display().substr(6, 2)), kOk);
    EXPECT_EQ(st.GetTime().year, 1970);  // what is shown reads back as the stored year
}

// Time fields carry into one another, so 23:59 plus a minute is 0:00, but the date does not move.
// The hour wraps the same way, from 0 down to 23.
TEST(DateSteps, TimeCarriesWithoutTouchingTheDate) {
    DateState st = Picture("hh:tt", At(2000, 5, 5, 23, 59));
    st.SaveSelection(Caret(3));
    st.Step(true);
    EXPECT_EQ(st.display(), "_0:00");
    EXPECT_EQ(st.GetTime().mday, 5);
    st.SaveSelection(Caret(0));
    st.Step(false);
    EXPECT_EQ(st.display(), "23:00");

    DateState secs = Picture("hhhh:tt:ss", At(2000, 5, 5, 23, 59, 59));
    secs.SaveSelection(Caret(6));
    secs.Step(true);
    EXPECT_EQ(secs.display(), "00:00:00");
    secs.Step(false);
    EXPECT_EQ(secs.display(), "23:59:59");
}

TEST(DateSteps, FieldAtTheSavedCaret) {
    DateState st = Picture("(mm) dd", At(2000, 5, 5));
    st.SaveSelection(Caret(0));  // a literal before every field: the next field
    st.Step(true);
    EXPECT_EQ(st.display(), "(06) 05");
    st.SaveSelection(Caret(3));  // the literal directly after the month
    st.Step(true);
    EXPECT_EQ(st.display(), "(07) 05");
    st.SaveSelection(Caret(7));  // the end, directly after the day
    st.Step(true);
    EXPECT_EQ(st.display(), "(07) 06");
    // Caret 4 lies on the designator, which is not a steppable field, and no other field is chosen
    // in its place.
    DateState none = Picture("dd e", At(2000, 5, 5), AmPm());
    none.SaveSelection(Caret(4));
    EXPECT_FALSE(none.Step(true).writeText);
}

// Right goes to the start of the next field and stays put in the last one; Left does the same
// towards the first. A separator counts with the field before it, so Left from 2 goes to 0. The
// saved caret must follow, because a later step uses it.
TEST(DateMoves, LeftAndRightBetweenFields) {
    DateState st = Picture("mm/dd/yy", At(2000, 5, 5));
    struct Case {
        bool right;
        int from, to;
    } cases[] = {
        {true, 0, 3}, {true, 1, 3}, {true, 3, 6}, {true, 6, 6}, {true, 2, 3},
        {false, 6, 3}, {false, 7, 3}, {false, 2, 0}, {false, 0, 0}, {false, 8, 6},
    };
    for (const Case& c : cases) {
        Outcome o = st.Move(c.right, Caret(c.from));
        EXPECT_EQ(o.selection.start, c.to) << c.right << " " << c.from;
        EXPECT_EQ(st.savedSelection().start, c.to);
    }
}

// The unfinished "2_" is completed to 20 before the caret leaves, and the day is stored with it.
TEST(DateMoves, LeavingAFieldCompletesIt) {
    DateState st = Picture("mm/dd/yy", At(2000, 5, 5));
    st.Backspace({3, 5});
    TypeText(st, "2", Caret(3));
    Outcome o = st.Move(true, Caret(4));
    EXPECT_TRUE(o.writeText);
    EXPECT_EQ(st.display(), "05/20/00");
    EXPECT_EQ(st.GetTime().mday, 20);
}

TEST(DateClearing, BackspaceDeleteAndCut) {
    DateState st = Picture("mm/dd/yy", At(2000, 5, 25));
    Outcome back = st.Backspace(Caret(2));
    EXPECT_EQ(st.display(), "0_/25/00");
    EXPECT_EQ(back.selection.start, 1);
    EXPECT_TRUE(st.Backspace(Caret(3)).beep);  // before it stands a literal
    EXPECT_TRUE(st.Backspace(Caret(0)).beep);

    // Delete would pull the second digit forward and leave "5_", which no day can start with, so
    // the text stays. At the last position there is nothing to pull and the digit is just cleared.
    EXPECT_TRUE(st.Delete(Caret(3)).beep);  // 5 cannot lead a day
    EXPECT_EQ(st.display(), "0_/25/00");
    st.Delete(Caret(4));
    EXPECT_EQ(st.display(), "0_/2_/00");
    // Cut reports the range to copy as well as clearing it, leaving the clipboard to the caller.
    Outcome cut = st.Cut({6, 7});
    EXPECT_TRUE(cut.copy);
    EXPECT_EQ(cut.copyRange.start, 6);
    EXPECT_EQ(cut.copyRange.end, 7);
    EXPECT_EQ(st.display(), "0_/2_/_0");
    EXPECT_EQ(st.GetTime().mday, 25);  // clearing changes no stored value
    EXPECT_EQ(st.GetTime().year, 2000);
}

// Delete on the first digit moves the second one up if it can lead the field: 34 becomes "4_", but
// 37 stays because minutes cannot start with 7. Four-digit years and names are left unchanged. Cut
// still copies part of a name although it removes nothing.
TEST(DateClearing, DeleteOnMinutesAndTheFirstDigit) {
    DateState st = Picture("hh:tt", At(2000, 5, 5, 10, 34));
    st.Delete(Caret(3));
    EXPECT_EQ(st.display(), "10:4_");
    DateState high = Picture("hh:tt", At(2000, 5, 5, 10, 37));
    EXPECT_FALSE(high.Delete(Caret(3)).writeText);
    EXPECT_EQ(high.display(), "10:37");

    DateState day = Picture("mm/dd/yyyy", At(2000, 5, 13));
    day.Delete(Caret(3));
    EXPECT_EQ(day.display(), "05/3_/2000");
    EXPECT_FALSE(day.Delete(Caret(6)).writeText);  // a four-digit year
    DateState names = Picture("ddd mmm", At(2000, 5, 13));
    EXPECT_TRUE(names.Delete(Caret(0)).beep);
    EXPECT_FALSE(names.Delete(Caret(4)).writeText);
    EXPECT_TRUE(names.Backspace({4, 7}).beep);
    Outcome cut = names.Cut({4, 6});
    EXPECT_TRUE(cut.copy);
    EXPECT_EQ(names.display(), "Sat May");  // names stay
}

// Without a selection one character is pasted over one position, and the result must form a valid
// field: 1 over "02" gives 12, while 9 over "12" would give 92. A pasted weekday moves the date
// forward to it, here from 2 to 4 June, and a pasted month keeps the day and recomputes the
// weekday.
TEST(DatePaste, IntoFieldsAndRefusals) {
    DateState st = Picture("mm/dd/yy", At(1999, 2, 10));
    Outcome o = st.Paste("12", Caret(0));  // one position: only the 1
    EXPECT_EQ(st.display(), "12/10/99");
    EXPECT_EQ(st.GetTime().mon, 11);
    EXPECT_EQ(o.selection.start, 0);
    EXPECT_TRUE(st.Paste("9", Caret(0)).beep);  // 92 is no month
    EXPECT_EQ(st.display(), "12/10/99");
    st.Paste("2", {3, 5});
    EXPECT_EQ(st.display(), "12/20/99");
    EXPECT_EQ(st.GetTime().mday, 20);
    EXPECT_TRUE(st.Paste("", Caret(0)).beep);

    DateState names = Picture("ddd mmm dd", At(1999, 6, 2));
    names.Paste("Fri", {0, 3});
    EXPECT_EQ(names.display(), "Fri Jun 04");
    names.Paste("Dec", {4, 7});
    EXPECT_EQ(names.display(), "Sat Dec 04");
    EXPECT_TRUE(names.Paste("Foo", {4, 7}).beep);
}

// The field left is the one at the saved caret, so ButtonUp has to compare it with the new
// position before saving that. A click within the same field must leave the unfinished "1_" alone.
TEST(DateEvents, ButtonUpCompletesTheFieldThatWasLeft) {
    DateState st = Picture("mm/dd/yy", At(2000, 5, 5));
    st.Backspace({3, 5});
    TypeText(st, "1", Caret(3));
    st.SaveSelection(Caret(4));
    Outcome same = st.ButtonUp(Caret(3));  // still in the day
    EXPECT_FALSE(same.writeText);
    Outcome left = st.ButtonUp(Caret(7));
    EXPECT_TRUE(left.writeText);
    EXPECT_EQ(left.selection.start, 7);
    EXPECT_EQ(st.display(), "05/10/00");
    EXPECT_EQ(st.savedSelection().start, 7);
    st.FocusLost(Caret(1));
    EXPECT_EQ(st.savedSelection().start, 1);
}

// With blank fill an empty lead looks just like a literal blank, so fields must be found from the
// layout and not from the character shown. Offset 8 is the literal before the hour: the 1 goes to
// position 9 and the caret ends at 10.
TEST(DateFind, BlankFillDoesNotMistakeLiteralBlanksForFields) {
    DateState st = Picture("m/d/yy h:tt", At(2000, 5, 5, 12, 0), {}, kVdsPicture | kVdsBlankFill);
    ASSERT_EQ(st.display(), " 5/ 5/00 12:00");
    Outcome o = st.Type('1', Caret(8));  // on the literal blank before the hour
    EXPECT_FALSE(o.beep);
    EXPECT_EQ(o.selection.start, 10);
    // Offset 2 is the slash, so the blank goes to the lead of the day at 3 and the 7 to position
    // 4.
    EXPECT_EQ(TypeText(st, " 7", Caret(2)), 0);  // with blank fill a blank leads the day
    EXPECT_EQ(st.display(), " 5/ 7/00 12:00");
}

}  // namespace
}  // namespace validate
