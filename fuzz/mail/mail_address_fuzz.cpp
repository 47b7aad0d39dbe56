// The address check and the token scanner on any user text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mail/mail_text.h"

// Checks that an accepted address holds only printable ASCII, then scans the same bytes for tokens
// in both modes, with a token limit of 16 characters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (CheckMailAddress(text)) {
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) std::abort();
    }
    for (int mode = 0; mode < 2; ++mode) {
        size_t pos = 0;
        // Each pass moves on by at least one byte or ends the scan, so size + 2 passes are enough.
        for (int guard = 0; guard <= static_cast<int>(size) + 1; ++guard) {
            std::string token;
            int type = 0;
            size_t next = Rfc822NextToken(mode, text, pos, token, type, 16);
            if (token.size() > 16 || next > size) std::abort();
            if (type == kRfc822End || type == kRfc822Unclosed) break;
            if (next <= pos) std::abort();  // every token moves on
            pos = next;
        }
    }
    return 0;
}
