// Small readers over reply text, on top of NextToken. Portable.
// Every reader stays inside the bytes it is given; a false return means the token is missing,
// cut at the end of the frame or not a number, which the caller treats as malformed (12).
#pragma once
#include <cstdint>

// The next token as a hexadecimal 32-bit number (leading blanks allowed, 1 or more hex digits,
// at most 0xFFFFFFFF).
bool NextHexToken(char*& cursor, int& remaining, uint32_t& value);
// The same for 64-bit numbers.
bool NextHexToken64(char*& cursor, int& remaining, uint64_t& value);
// The next token as a decimal 32-bit unsigned number.
bool NextDecimalToken(char*& cursor, int& remaining, uint32_t& value);
// The text up to the next NUL, which must lie within the remaining bytes; null otherwise.
// Separators inside it are kept (names may contain them).
char* NextText(char*& cursor, int& remaining);

// A token's text as a number; false for an empty or non-numeric text or an overflow.
bool ParseHex32(const char* text, int length, uint32_t& value);
bool ParseHex64(const char* text, int length, uint64_t& value);
bool ParseDecimal32(const char* text, int length, uint32_t& value);

// "Error" replies: the payload's first 5 bytes are "Error".
bool IsErrorReply(const char* payload, unsigned length);
// The result code of an "Error" reply, read only from the payload's own bytes: its second token
// as hexadecimal. 12 when it is missing. Codes 0 and 18 are taken as 4: a service that says
// "Error" has not succeeded, and the user has cancelled nothing.
int ErrorReplyCode(const char* payload, unsigned length);
// Maps a code the service sent in an "Error" reply as ErrorReplyCode does (0 and 18 become 4).
int ServiceErrorCode(uint32_t code);
