/*
 * Reads typed values from reply text and checks them strictly before the list parsers use them.
 * The Take functions share a cursor and a count of remaining bytes, move both past what they read,
 * and return false on missing or malformed input; the cursor isn't put back then, so the caller
 * must give up. Tokens, text and bytes come back as pointers into the caller's buffer, not copies.
 * Other functions limit counts, cut names and classify acknowledgement and error replies.
 */
#include "client/reply_text.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "client/next_token.h"
#include "client/protocol.h"

namespace {
int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool NextNonEmpty(char*& cursor, int& remaining, char*& token, int& length) {
    length = NextToken(cursor, remaining, token);
    return length > 0;
}
}  // namespace

bool HexValue64(const char* text, int length, uint64_t& out) {
    // Leading blanks are allowed, as "%X" reads them.
    int i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i >= length)
        return false;
    uint64_t v = 0;
    for (; i < length; ++i) {
        int d = HexDigit(static_cast<unsigned char>(text[i]));
        // A filled top digit means the next shift would lose bits: 16 significant digits fit, a
        // 17th fails, and leading zeros are free.
        if (d < 0 || (v >> 60) != 0)
            return false;
        v = (v << 4) | uint64_t(d);
    }
    out = v;
    return true;
}

bool HexValue32(const char* text, int length, uint32_t& out) {
    uint64_t v;
    if (!HexValue64(text, length, v) || v > 0xFFFFFFFFull)
        return false;
    out = uint32_t(v);
    return true;
}

bool TakeHex64(char*& cursor, int& remaining, uint64_t& out) {
    char* token;
    int n;
    return NextNonEmpty(cursor, remaining, token, n) && HexValue64(token, n, out);
}

bool TakeHex32(char*& cursor, int& remaining, uint32_t& out) {
    char* token;
    int n;
    return NextNonEmpty(cursor, remaining, token, n) && HexValue32(token, n, out);
}

bool TakeDecimal32(char*& cursor, int& remaining, uint32_t& out) {
    char* token;
    int n;
    if (!NextNonEmpty(cursor, remaining, token, n))
        return false;
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(token[i]);
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v is within 32 bits before the multiply and can't wrap;
        // 4294967295 passes, 4294967296 fails on its last digit.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    out = uint32_t(v);
    return true;
}

bool TakeDouble(char*& cursor, int& remaining, double& out) {
    char* token;
    int n;
    if (!NextNonEmpty(cursor, remaining, token, n))
        return false;
    // NextToken has put a NUL behind the token, so strtod stays inside it.
    char* end = nullptr;
    double v = std::strtod(token, &end);
    // Rejects a token that is a number only in part: for "1.5x" strtod stops after 3 of 4
    // characters.
    if (end != token + n)
        return false;
    out = v;
    return true;
}

// Unlike the number readers, accepts an empty token; length is then 0 and the caller decides.
bool TakeToken(char*& cursor, int& remaining, char*& token, int& length) {
    if (remaining <= 0)
        return false;
    length = NextToken(cursor, remaining, token);
    return length >= 0;
}

bool TakeKeyword(char*& cursor, int& remaining, const char* word) {
    char* token;
    int n;
    if (!NextNonEmpty(cursor, remaining, token, n))
        return false;
    return size_t(n) == std::strlen(word) && std::memcmp(token, word, size_t(n)) == 0;
}

bool TakeAddress(char*& cursor, int& remaining, uint32_t& networkOrder) {
    char* token;
    int n;
    if (!NextNonEmpty(cursor, remaining, token, n))
        return false;
    unsigned char bytes[4];
    int part = 0, digits = 0;
    unsigned value = 0;
    // Runs one step past the last character so that the token's end closes the last part as a dot
    // would.
    for (int i = 0; i <= n; ++i) {
        if (i == n || token[i] == '.') {
            // Tested before the store: a fifth part would write past bytes, and "1..2" fails for
            // its empty part.
            if (digits == 0 || part > 3)
                return false;
            bytes[part++] = static_cast<unsigned char>(value);
            value = 0;
            digits = 0;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(token[i]);
        if (c < '0' || c > '9' || ++digits > 3)
            return false;
        value = value * 10 + (c - '0');
        if (value > 255)
            return false;
    }
    if (part != 4)
        return false;
    std::memcpy(&networkOrder, bytes, 4);
    return true;
}

bool TakeText(char*& cursor, int& remaining, const char*& text, int& length) {
    if (remaining <= 0)
        return false;
    // Text whose NUL isn't among the remaining bytes is refused, not continued in a later call.
    const void* nul = std::memchr(cursor, 0, size_t(remaining));
    if (!nul)
        return false;
    text = cursor;
    length = int(static_cast<const char*>(nul) - cursor);
    cursor += length + 1;
    remaining -= length + 1;
    return true;
}

bool TakeBytes(char*& cursor, int& remaining, int n, const unsigned char*& bytes) {
    if (n < 0 || remaining < n)
        return false;
    bytes = reinterpret_cast<const unsigned char*>(cursor);
    cursor += n;
    remaining -= n;
    return true;
}

bool CopyTextCut(char* dst, size_t size, const char* text, size_t length) {
    if (size == 0)
        return length == 0;
    size_t limit = size - 1;
    size_t i = 0;
    while (i < length) {
        // A two-byte character is kept or dropped whole. With size 4, two single bytes and then a
        // pair, limit is 3: i reaches 2, the pair would need 4, so two bytes are copied and the
        // result is false.
        size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length ? 2 : 1;
        if (i + step > limit)
            break;
        i += step;
    }
    std::memcpy(dst, text, i);
    dst[i] = 0;
    return i == length;
}

int CheckReplyCount(uint32_t count, uint64_t elementSize, uint64_t factor) {
    if (count > 0x7FFFFFFFu)
        return RC_BAD_RESPONSE;
    // Divide instead of multiplying, so no product can wrap before the comparison.
    uint64_t bytes = count;
    for (uint64_t f : {elementSize, factor}) {
        // Passing this test keeps the product within kMaxReplyAllocation for the next factor; a
        // factor of 0 makes the total 0, which is accepted.
        if (f != 0 && bytes > kMaxReplyAllocation / f)
            return RC_NO_MEMORY;
        bytes *= f;
    }
    return RC_OK;
}

int ParseErrorReply(char* data, int length) {
    if (length < 5 || std::memcmp(data, "Error", 5) != 0)
        return -1;
    char* cursor = data;
    int remaining = length;
    char* token;
    if (NextToken(cursor, remaining, token) < 0)
        return RC_BAD_RESPONSE;
    uint32_t code;
    // Larger codes would turn negative as int, and a negative result tells the caller that this is
    // no error reply.
    if (!TakeHex32(cursor, remaining, code) || code > 0x7FFFFFFFu)
        return RC_BAD_RESPONSE;
    // A service that says "Error" has not succeeded, and the user has cancelled nothing.
    return code == 0 || code == RC_CANCELLED ? RC_SERVER_ERROR : int(code);
}

// Only the leading bytes are compared, so whatever follows the word is ignored.
AckReply ClassifyAck(const char* data, int length) {
    if (length >= 5 && std::memcmp(data, "NOACK", 5) == 0)
        return AckReply::NoAck;
    if (length >= 3 && std::memcmp(data, "ACK", 3) == 0)
        return AckReply::Ack;
    return AckReply::Other;
}
