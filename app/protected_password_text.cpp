/*
 * Recognises the marker of a protected password, converts bytes to and from hexadecimal text, and
 * wipes strings that held secrets.
 */
#include <cstring>

#include "app/protected_password.h"

bool IsProtectedPasswordText(const std::string& stored) {
    // A text shorter than the marker, the empty one included, compares unequal and counts as
    // clear.
    return stored.compare(0, sizeof kProtectedPasswordMarker - 1, kProtectedPasswordMarker) == 0;
}

std::string HexEncode(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Read as unsigned, or a byte above 0x7F could give a negative index into digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

bool HexDecode(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 2)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) {
            // No partly decoded bytes are left behind on failure.
            bytes.clear();
            return false;
        }
        bytes += char(hi * 16 + lo);
    }
    return true;
}

void SecureWipe(std::string& secret) {
    // Writing through volatile keeps the compiler from dropping stores to memory that is about to
    // be released.
    volatile char* p = secret.empty() ? nullptr : &secret[0];
    for (size_t i = 0; i < secret.size(); ++i)
        p[i] = 0;
    secret.clear();
}
