/*
 * Writes three request payloads, each a big-endian 16-bit code followed by its data: text for the
 * rename, little-endian words for setting the limits, nothing for reading them.
 */
#include "client/reply_fixed.h"

#include <cstdio>
#include <cstring>

#include "client/protocol.h"

int BuildRenamePayload(int32_t nodeId, uint32_t attribute, const char* name,
                       unsigned char* payload) {
    const char* text = name ? name : "";
    char head[24];
    int n = std::snprintf(head, sizeof head, "%X,%X,", uint32_t(nodeId), attribute & 0xFF);
    size_t nameLength = std::strlen(text);
    // Checked before the payload is touched. The head needs at most 12 characters, as in
    // "FFFFFFFF,FF," for node -1, so it fits its buffer.
    if (size_t(n) + nameLength + 1 > size_t(kRequestTextArea))
        return -1;
    PutU16BE(payload, REQ_RENAME_NODE);
    std::memcpy(payload + 2, head, size_t(n));
    std::memcpy(payload + 2 + n, text, nameLength + 1);
    return 2 + n + int(nameLength) + 1;
}

int BuildGetResponseLimitsPayload(unsigned char* payload) {
    PutU16BE(payload, REQ_GET_RESPONSE_LIMITS);
    return 2;
}

int BuildSetResponseLimitsPayload(const uint32_t words[3], unsigned char* payload) {
    PutU16BE(payload, REQ_SET_RESPONSE_LIMITS);
    for (int i = 0; i < 3; ++i)
        PutU32LE(payload + 2 + 4 * i, words[i]);
    return 14;
}
