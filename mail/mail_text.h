// The small text pieces of a mail: the Date header, the Message-ID, the RFC 822 token
// scanner and the address check built on it.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

// "Mon, 03 Jan 00 09:05:07 EST": weekday, day, month, two-digit year, time and zone. A zone
// name that a mail reader cannot parse (longer than 5 letters, as the Windows C library's
// "Pacific Standard Time") is written as the numeric offset "+hhmm" instead.
std::string FormatMailDate(const std::tm& local, std::string_view zoneName, int offsetMinutes);
// The same for the current local time and the C library's zone.
std::string FormatMailDate();

// "%02d%02d%02d%02d%02d%02d.%lu@%s": month, day, years since 1900, hours, minutes, seconds, a
// counter and the host. A host with characters that a Message-ID cannot hold is left out.
std::string MakeMessageId(const std::tm& local, unsigned long counter, std::string_view host);
// The same for the current local time and a per-process counter starting at 0.
std::string MakeMessageId(std::string_view host);

// Token types of Rfc822NextToken.
enum Rfc822TokenType {
    kRfc822Atom = 1,
    kRfc822MimeToken = 2,
    kRfc822Quoted = 3,
    kRfc822Literal = 4,  // a domain literal or a comment
    kRfc822Special = 6,
    kRfc822MimeSpecial = 7,
    kRfc822Control = 8,  // also a byte above 127: no part of any token
    kRfc822End = 9,
    kRfc822Unclosed = -1,
};

// Skips blanks and tabs from pos, reads one token (mode 0: RFC 822 words, mode 1: MIME
// tokens) into token, at most maxLength characters of it kept, and returns the position
// after it. Quoted strings, domain literals and comments are returned without their
// delimiters, a backslash taking the next character literally; comments nest.
size_t Rfc822NextToken(int mode, std::string_view text, size_t pos, std::string& token,
                       int& type, size_t maxLength = 1024);

// True for word *("." word) "@" part *("." part) with nothing after it, a word being an atom
// or a quoted string and a part an atom or a domain literal, made only of printable ASCII and
// at most 254 characters long.
bool CheckMailAddress(std::string_view address);
