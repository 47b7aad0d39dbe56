/*
 * Cuts tokens out of reply text and turns them into numbers, NUL-ended texts and error codes. The
 * token readers let NextToken cut one token and hand its bytes and length to the matching parser,
 * which writes its output when the whole token is valid. Cursor and remaining count describe one
 * position in the frame, so callers pass the same pair from reader to reader. ErrorReplyCode runs
 * these readers over a private copy, which leaves the payload unchanged.
 */
#include "client/reply_tokens.h"

#include <cstring>

#include "client/next_token.h"
#include "client/protocol.h"

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Skips leading blanks; false when nothing is left.
bool SkipBlanks(const char*& text, int& length) {
    while (length > 0 && (*text == ' ' || *text == '\t')) {
        ++text;
        --length;
    }
    return length > 0;
}
}  // namespace

bool ParseHex64(const char* text, int length, uint64_t& value) {
    // Blanks are skipped at the front only; one after the digits fails like any other non-digit.
    if (!text || !SkipBlanks(text, length))
        return false;
    uint64_t v = 0;
    for (int i = 0; i < length; ++i) {
        int d = HexDigit(text[i]);
        if (d < 0)
            return false;
        // Tested before the shift, which would push the top four bits out. Leading zeros keep v at
        // 0 and so use up none of the 16 digits.
        if (v >> 60)
            return false;  // a 17th significant digit
        v = (v << 4) | uint64_t(d);
    }
    value = v;
    return true;
}

bool ParseHex32(const char* text, int length, uint32_t& value) {
    uint64_t v;
    if (!ParseHex64(text, length, v) || v > 0xFFFFFFFFu)
        return false;
    value = uint32_t(v);
    return true;
}

bool ParseDecimal32(const char* text, int length, uint32_t& value) {
    if (!text || !SkipBlanks(text, length))
        return false;
    uint64_t v = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + uint64_t(text[i] - '0');
        // Testing after every digit keeps v far below the 64-bit limit: 4294967295 passes,
        // 4294967296 fails at its last digit.
        if (v > 0xFFFFFFFFu)
            return false;
    }
    value = uint32_t(v);
    return true;
}

bool NextHexToken(char*& cursor, int& remaining, uint32_t& value) {
    char* token;
    int n = NextToken(cursor, remaining, token);
    return n > 0 && ParseHex32(token, n, value);
}

bool NextHexToken64(char*& cursor, int& remaining, uint64_t& value) {
    char* token;
    int n = NextToken(cursor, remaining, token);
    return n > 0 && ParseHex64(token, n, value);
}

bool NextDecimalToken(char*& cursor, int& remaining, uint32_t& value) {
    char* token;
    int n = NextToken(cursor, remaining, token);
    return n > 0 && ParseDecimal32(token, n, value);
}

char* NextText(char*& cursor, int& remaining) {
    if (remaining <= 0)
        return nullptr;
    const void* nul = std::memchr(cursor, 0, size_t(remaining));
    if (!nul)
        return nullptr;
    char* text = cursor;
    // The NUL is counted, so the cursor lands on the byte after it: "AB" uses 3 bytes.
    int used = int(static_cast<const char*>(nul) - cursor) + 1;
    cursor += used;
    remaining -= used;
    return text;
}

bool IsErrorReply(const char* payload, unsigned length) {
    return payload && length >= 5 && std::memcmp(payload, "Error", 5) == 0;
}

int ServiceErrorCode(uint32_t code) {
    if (code == RC_OK || code == RC_CANCELLED)
        return RC_SERVER_ERROR;
    return int(code);
}

int ErrorReplyCode(const char* payload, unsigned length) {
    // Work on a bounded copy: tokens are cut in place, and the end of the payload ends the last
    // token as a separator would.
    char copy[64];
    unsigned n = length < sizeof copy - 1 ? length : unsigned(sizeof copy - 1);
    std::memcpy(copy, payload, n);
    copy[n] = 0;
    char* cursor = copy;
    int remaining = int(n) + 1;
    char* token;
    NextToken(cursor, remaining, token);  // "Error..."
    uint32_t code;
    if (!NextHexToken(cursor, remaining, code))
        return RC_BAD_RESPONSE;
    return ServiceErrorCode(code);
}
