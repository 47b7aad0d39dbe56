/*
 * Builds the login request's payload and turns the replies to login and lock requests into result
 * codes. The functions touch no globals: ApplyLoginAnswer changes just the two variables passed
 * in. ParseLoginReply leaves access unset unless it returns RC_OK, so a caller parses first and
 * applies the answer only on that code.
 */
#include "client/login_protocol.h"

#include <cstring>

#include "client/reply_tokens.h"

int BuildLoginPayload(const unsigned char digest1[8], const unsigned char digest2[8], uint32_t flag,
                      unsigned char* payload) {
    PutU16BE(payload, REQ_LOGIN);
    std::memcpy(payload + 2, digest1, 8);
    std::memcpy(payload + 10, digest2, 8);
    PutU32LE(payload + 18, flag);
    return kLoginPayloadSize;
}

int ParseLoginReply(const char* payload, unsigned length, uint32_t* access) {
    // Length decides first, so a 4-byte payload is taken as an answer whatever its bytes are.
    if (length == 4) {
        *access = GetU32LE(reinterpret_cast<const unsigned char*>(payload));
        return RC_OK;
    }
    if (IsErrorReply(payload, length)) {
        // The number starts 6 bytes in ("Error" and one separator) and ends at the first byte
        // that is no hexadecimal digit, or at the end of the payload.
        uint32_t code = 0;
        unsigned i = 6;
        unsigned digits = 0;
        // Eight digits fill the 32 bits of code; a ninth would shift the first one out. "1F" gives
        // 1, then 31.
        while (i < length && digits < 8) {
            char c = payload[i];
            int d = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                    : -1;
            if (d < 0)
                break;
            code = (code << 4) | uint32_t(d);
            ++digits;
            ++i;
        }
        return digits ? ServiceErrorCode(code) : RC_SERVER_ERROR;
    }
    return RC_BAD_RESPONSE;
}

void ApplyLoginAnswer(uint32_t access, int& mode, int& restriction) {
    if (access == kLoginFullAccess) {
        restriction = 0;
        // Only a console not yet logged in changes mode, so a repeated login keeps the mode of a
        // held lock.
        if (mode == WLM_NOT_LOGGED_IN)
            mode = WLM_WRITABLE;
    } else {
        restriction = int(access);
        if (mode == WLM_NOT_LOGGED_IN)
            mode = WLM_READ_ONLY;
    }
}

LockReply ParseLockReply(const char* payload, unsigned length) {
    if (length == 0)
        return {false, 0, true};
    if (IsErrorReply(payload, length))
        return {true, ErrorReplyCode(payload, length), false};
    if (length == 4 && GetU32LE(reinterpret_cast<const unsigned char*>(payload)) == 1)
        return {true, RC_OK, true};
    return {true, RC_BAD_RESPONSE, false};
}
