// Node ids: users have ids of 0 and up, sites negative ids. Two user ids name the same node when
// their low 16 bits agree; site ids only when they are equal.
// Portable: no Windows header.
#pragma once
#include <cstdint>

constexpr bool NodeIdsEqual(int32_t a, int32_t b) {
    if (a < 0 || b < 0) return a == b;
    return (a & 0xFFFF) == (b & 0xFFFF);
}
