// Replies to the login (code 6) and the write lock (16, 17), and "Error" codes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/login_protocol.h"
#include "client/reply_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so reading a byte past the payload is caught.
    std::vector<char> payload(data, data + size);
    uint32_t access = 0;
    int code = ParseLoginReply(payload.data(), unsigned(size), &access);
    if (code == 18 || (code == 0 && size != 4))
        __builtin_trap();
    LockReply lock = ParseLockReply(payload.data(), unsigned(size));
    if (lock.finish && lock.code == 0 && size != 4)
        __builtin_trap();
    if (IsErrorReply(payload.data(), unsigned(size))) {
        int e = ErrorReplyCode(payload.data(), unsigned(size));
        if (e == 0 || e == 18)
            __builtin_trap();
    }
    return 0;
}
