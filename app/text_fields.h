// Small text helpers for configuration values: cutting at a character, skipping words, and
// reading numbers the way the files write them, without the overflow of the C scanners.
// Portable: no Windows header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Blank for the helpers below: space, tab, CR, LF, vertical tab, form feed.
bool IsBlank(char c);

// Returns the text before the first c and leaves the text after it in text; without c returns
// the whole text and leaves text empty.
std::string SplitAt(std::string& text, char c);

// Skips blanks, then one run of non-blank characters; returns the position reached.
const char* SkipWord(const char* text);
std::string_view SkipWord(std::string_view text);

// Number readers: skip leading blanks, read the number at the start of text and move text past
// it. Nothing is consumed and nullopt is returned when no digit is there or the value does not
// fit. What follows the number is left to the caller (like atol, "5 ; note" reads 5).
std::optional<int32_t> ReadLeadingInt32(std::string_view& text);     // [+|-]decimal
std::optional<uint32_t> ReadLeadingUInt32(std::string_view& text);   // [+]decimal
std::optional<uint32_t> ReadLeadingHex32(std::string_view& text);    // [0x]hex, either case
std::optional<double> ReadLeadingDouble(std::string_view& text);     // finite decimal double

// Whole-value forms for configuration values: the number at the start of the value.
std::optional<int32_t> ParseConfigInt32(std::string_view value);
std::optional<double> ParseConfigDouble(std::string_view value);

// Length of the longest prefix of text of at most maxBytes bytes that does not end inside a
// double-byte character (nor in a lead byte without its trail byte); isLead tells the lead
// bytes of the code page.
using LeadBytePredicate = bool (*)(unsigned char);
size_t CharBoundaryPrefix(std::string_view text, size_t maxBytes, LeadBytePredicate isLead);
