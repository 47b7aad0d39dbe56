// Numbers typed by the user: strict, bounded parsing and the text form shown back.
// Portable: no Windows header.
//
//   int32_t v; if (!ParseInt32(" -42 ", v)) complain();
//
// Blanks around the number are allowed; anything else (a second number, letters, a value out of
// the type's range, an empty text) fails and leaves out untouched.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

bool ParseInt32(std::string_view text, int32_t& out);
bool ParseUInt32(std::string_view text, uint32_t& out);  // no sign but an optional '+'
bool ParseDouble(std::string_view text, double& out);    // finite values only, '.' as the point

std::string FormatDouble(double value);  // up to 15 significant digits, "%g" style
