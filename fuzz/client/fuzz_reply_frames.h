// Splits fuzz input into reply frames: byte 0 picks the grammar, byte 1 the frame size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzFrames {
    unsigned choice = 0;
    std::vector<std::vector<char>> frames;
};

inline FuzzFrames SplitFuzzInput(const uint8_t* data, size_t size) {
    FuzzFrames out;
    if (size < 2)
        return out;
    out.choice = data[0];
    size_t piece = size_t(data[1]) * 8 + 1;  // up to 2041: sometimes beyond one payload
    if (piece > 2030)
        piece = 2030;
    for (size_t pos = 2; pos < size; pos += piece) {
        size_t n = size - pos < piece ? size - pos : piece;
        out.frames.emplace_back(data + pos, data + pos + n);
    }
    return out;
}
