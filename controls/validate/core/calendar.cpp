/*
 * Works out month lengths and weekdays by counting days from the start of 1900, and serves names
 * from fixed tables whose equal widths let a new name overwrite an old one completely.
 */
#include "controls/validate/core/calendar.h"

namespace validate {

namespace {
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::string_view kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kLongMonths[12] = {"January  ", "February ", "March    ", "April    ",
                                              "May      ", "June     ", "July     ", "August   ",
                                              "September", "October  ", "November ", "December "};
constexpr std::string_view kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::string_view kLongDays[7] = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday",
                                           "Thursday ", "Friday   ", "Saturday "};

// Leap days in the years before this one: for 2001 that is 500 - 20 + 5 = 485, for 1900 it is 460.
long LeapDaysBefore(int year) {
    long y = year - 1;
    return y / 4 - y / 100 + y / 400;
}
}  // namespace

int MonthLength(int month, int year) {
    if (month < 0 || month > 11) return 31;
    return month == 1 && IsLeapYear(year) ? 29 : kMonthDays[month];
}

int Weekday(int year, int month, int day) {
    // For 1 January 2001 this is 101 * 365 + 485 - 460 = 36890; the day adds 1, and 36891 % 7 = 1,
    // a Monday.
    long days = 365L * (year - kFirstYear) + LeapDaysBefore(year) - LeapDaysBefore(kFirstYear);
    for (int m = 0; m < month && m < 12; ++m) days += MonthLength(m, year);
    days += day;
    // The second modulo keeps the result in 0 to 6 for years before 1900.
    return static_cast<int>(((days % 7) + 7) % 7);
}

std::string_view MonthName(int month, bool longName) {
    // An index outside the table falls back to January.
    if (month < 0 || month > 11) month = 0;
    return longName ? kLongMonths[month] : kShortMonths[month];
}

std::string_view WeekdayName(int weekday, bool longName) {
    if (weekday < 0 || weekday > 6) weekday = 0;
    return longName ? kLongDays[weekday] : kShortDays[weekday];
}

}  // namespace validate
