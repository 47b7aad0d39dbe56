// Calendar arithmetic of the date control: leap years, month lengths, weekdays and the fixed
// English month and weekday names.
#pragma once

#include <string_view>

namespace validate {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;

inline bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
// month 0 to 11
int MonthLength(int month, int year);
// 0 Sunday; counted from 1 January 1900 (a Monday).
int Weekday(int year, int month, int day);

std::string_view MonthName(int month, bool longName);    // long names padded to 9 characters
std::string_view WeekdayName(int weekday, bool longName);

}  // namespace validate
