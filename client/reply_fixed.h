// The node rename (code 18) and the response limits (codes 22, 23). Portable.
#pragma once
#include <cstdint>

// Code 18: "%X,%X,%s" (node id, the attribute's low byte, the name) and a NUL. A null name
// counts as empty. -1 when the text could never fit a frame (nothing is sent then).
int BuildRenamePayload(int32_t nodeId, uint32_t attribute, const char* name,
                       unsigned char* payload);
// Its reply: exactly 4 raw bytes, the answer.
int ParseRenameReply(const char* data, int length, bool more, uint32_t& answer);

// Code 22 (no payload) and its reply: a raw u32 answer, then three raw u32 words (unused, upper
// and lower response-time limits). The words are written only on success.
int BuildGetResponseLimitsPayload(unsigned char* payload);
int ParseResponseLimitsReply(const char* data, int length, bool more, uint32_t& answer,
                             uint32_t words[3]);
// Code 23, which the console never sends: the three words raw.
int BuildSetResponseLimitsPayload(const uint32_t words[3], unsigned char* payload);
