// Reply bytes as the service sends them, for the client benchmarks.
#pragma once
#include <string>
#include <vector>

#include "client/protocol.h"

// Entries packed into reply frames, none split.
inline std::string Frames(const std::vector<std::string>& entries) {
    std::string wire, payload;
    auto flush = [&] {
        unsigned char head[kFrameHeaderSize];
        WriteFrameHeaderWith(head, FRAME_REPLY, 1, uint16_t(payload.size()));
        wire.append(reinterpret_cast<char*>(head), kFrameHeaderSize);
        wire += payload;
        payload.clear();
    };
    for (const std::string& e : entries) {
        if (payload.size() + e.size() > size_t(kMaxPayload))
            flush();
        payload += e;
    }
    flush();
    return wire;
}
