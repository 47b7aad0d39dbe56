// Bounded readers over one reply frame, on top of NextToken. Portable.
// Every reader takes the frame cursor and the bytes left and returns false when the data at the
// cursor does not parse (a cut token, a missing NUL, a bad number): the reply is malformed.
#pragma once
#include <cstddef>
#include <cstdint>

// Most bytes one array of a reply may take; larger announced counts are refused with 13.
constexpr uint64_t kMaxReplyAllocation = 64ull << 20;

// A hexadecimal token ("%X", "%I64X"): one or more digits whose value fits.
bool TakeHex32(char*& cursor, int& remaining, uint32_t& out);
bool TakeHex64(char*& cursor, int& remaining, uint64_t& out);
// A decimal token whose value fits in 32 bits.
bool TakeDecimal32(char*& cursor, int& remaining, uint32_t& out);
// A decimal floating-point token ("%lg").
bool TakeDouble(char*& cursor, int& remaining, double& out);
// The next token, whatever it holds (empty allowed); false when cut at the frame end.
bool TakeToken(char*& cursor, int& remaining, char*& token, int& length);
// A token equal to word.
bool TakeKeyword(char*& cursor, int& remaining, const char* word);
// Dotted IPv4 text into the address in network order (first number in the first byte).
bool TakeAddress(char*& cursor, int& remaining, uint32_t& networkOrder);
// Text up to its NUL, which must lie within the frame (separators inside are part of it).
bool TakeText(char*& cursor, int& remaining, const char*& text, int& length);
// Exactly n raw bytes.
bool TakeBytes(char*& cursor, int& remaining, int n, const unsigned char*& bytes);

// Parses a whole token as a number (the token's own bytes, length given).
bool HexValue64(const char* text, int length, uint64_t& out);
bool HexValue32(const char* text, int length, uint32_t& out);

// Copies at most size - 1 bytes of text and a NUL into dst, never splitting a double-byte
// character. Returns true when the whole text fitted.
bool CopyTextCut(char* dst, size_t size, const char* text, size_t length);

// The count check before an allocation for an announced count: 0 when count elements of
// elementSize bytes (times factor) may be allocated, 12 for a count that is negative as a
// signed number, 13 above kMaxReplyAllocation.
int CheckReplyCount(uint32_t count, uint64_t elementSize, uint64_t factor = 1);

// -1 when the payload does not begin with "Error"; else the result code it carries (12 when it
// carries none; 4 for a code of 0, which would read as success, or 18, a cancel).
int ParseErrorReply(char* data, int length);

// Acknowledgement of one upload frame.
enum class AckReply { Ack, NoAck, Other };
AckReply ClassifyAck(const char* data, int length);
