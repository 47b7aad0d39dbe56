// Tokenizing a reply payload until it is used up or cut, with and without lead bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/next_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool table[256] = {};
    if (size && (data[0] & 1))
        for (int c = 0x81; c <= 0xFE; ++c) table[c] = true;
    SetLeadByteTable(table);
    // Exactly size bytes, so a read past them is caught.
    std::vector<char> bytes(data, data + size);
    char* cursor = bytes.data();
    int remaining = int(size);
    for (int guard = 0; guard <= int(size) + 1; ++guard) {
        char* token;
        int n = NextToken(cursor, remaining, token);
        if (n < 0 || remaining <= 0) break;
    }
    return 0;
}
