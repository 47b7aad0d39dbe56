// The node rename (code 18) and the response limits (codes 22, 23). Portable.
#pragma once
#include <cstdint>

#include "client/reply_upload.h"

// Code 18: "%X,%X,%s" (node id, the attribute's low byte, the name) and a NUL. A null name
// counts as empty. -1 when the text could never fit a frame (nothing is sent then).
int BuildRenamePayload(int32_t nodeId, uint32_t attribute, const char* name,
                       unsigned char* payload);
// Its reply: exactly 4 raw bytes, the answer; a reply of any other length is malformed.
class RenameReply : public FixedReply {
public:
    RenameReply() : FixedReply(4, RC_BAD_RESPONSE) {}
    uint32_t Answer() const { return U32LE(0); }
};

// Code 22 (no payload) and its reply: a raw u32 answer, then three raw u32 words (unused, upper
// and lower response-time limits).
int BuildGetResponseLimitsPayload(unsigned char* payload);
class ResponseLimitsReply : public FixedReply {
public:
    ResponseLimitsReply() : FixedReply(16) {}
    uint32_t Answer() const { return U32LE(0); }
    uint32_t Word(int i) const { return U32LE(4 + 4 * i); }
};
// Code 23, which the console never sends: the three words raw.
int BuildSetResponseLimitsPayload(const uint32_t words[3], unsigned char* payload);
