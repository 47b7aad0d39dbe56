#include "client/next_token.h"

#include <cstring>

namespace {
bool g_leadBytes[256];

bool IsSeparator(unsigned char c) {
    return c == '=' || c == ',' || c == ';' || c == ':' || c == '>' || c == '\n' || c == 0;
}
}  // namespace

void SetLeadByteTable(const bool table[256]) {
    std::memcpy(g_leadBytes, table, sizeof g_leadBytes);
}

bool IsLeadByte(unsigned char c) {
    return g_leadBytes[c];
}

int NextToken(char*& cursor, int& remaining, char*& token) {
    token = cursor;
    if (remaining <= 0)
        return 0;
    int i = 0;
    while (i < remaining) {
        unsigned char c = static_cast<unsigned char>(cursor[i]);
        if (IsSeparator(c)) {
            cursor[i] = 0;
            cursor += i + 1;
            remaining -= i + 1;
            return i;
        }
        if (IsLeadByte(c)) {
            // A lead byte in the last position has no second byte here: the token is cut.
            if (i + 1 >= remaining)
                return -1;
            // No trail byte is a separator or NUL: a lead byte before one stands alone.
            i += IsSeparator(static_cast<unsigned char>(cursor[i + 1])) ? 1 : 2;
        } else {
            i += 1;
        }
    }
    return -1;
}
