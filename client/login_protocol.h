// Login (request code 6) and write lock (16, 17): payloads and replies. Portable.
#pragma once
#include <cstdint>

#include "client/protocol.h"

// The console's access mode, kept by theWriteLock.
enum WriteLockMode : int {
    WLM_NOT_LOGGED_IN = 0,
    WLM_LOCK_HELD = 1,
    WLM_WRITABLE = 2,
    WLM_READ_ONLY = 3,
};

// The login answer that means full access.
constexpr uint32_t kLoginFullAccess = 0xFFFFFFFFu;
// Payload of code 6 after the code: two digests and the flag.
constexpr int kLoginPayloadSize = 2 + 8 + 8 + 4;

// Writes code 6, the two digests and the flag (raw little-endian); returns the payload length.
int BuildLoginPayload(const unsigned char digest1[8], const unsigned char digest2[8], uint32_t flag,
                      unsigned char* payload);

// The reply to code 6: 0 with access set for a 4-byte answer; for "Error" the hexadecimal number
// 6 bytes into the payload (4 when there is none, or it is 0 or 18); 12 for any other length.
int ParseLoginReply(const char* payload, unsigned length, uint32_t* access);

// Applies a login answer: full access clears the restriction and makes a console that was not
// logged in writable; any other answer restricts to that group (0: none) and makes it read-only.
void ApplyLoginAnswer(uint32_t access, int& mode, int& restriction);

// The reply to codes 16 and 17.
struct LockReply {
    bool finish;     // the request has its result: code
    int code;
    bool keepOpen;   // HandleReply returns 1
};
// An empty frame is ignored; "Error" finishes with its code (12 when missing) and closes;
// exactly 4 bytes holding 1 finish with 0 and keep the connection; anything else is 12.
LockReply ParseLockReply(const char* payload, unsigned length);
