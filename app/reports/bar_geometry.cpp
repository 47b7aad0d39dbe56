/*
 * Lays out a bar row, finds what lies under a point, and scales 64-bit amounts to pixels. BarRight
 * and BarSegments both go through MulDiv, which keeps the products within 64 bits.
 */
#include "app/reports/bar_geometry.h"

#include <algorithm>
#include <cstring>

#include "app/reports/report_table.h"

BarRowGeometry BarRowGeometry::Compute(int width, int h) {
    BarRowGeometry g;
    // With width 200 and h 16, m is 5 and W 195. Rows are 40 high, the bar spans x 5 to 131 and y
    // 20 to 36, and the value starts at x 135.
    int m = std::min(width / 2, 5);
    int W = width - m;
    g.margin = m;
    g.textHeight = h;
    g.rowHeight = h * 25 / 10;
    g.name = {m, 0, W / 2 - h / 2, h};
    g.secondName = {W / 2 + h / 2, 0, W, h};
    g.bar = {m, 5 * h / 4, W - 4 * h, 5 * h / 4 + h};
    g.value = {W - 4 * h + h / 4, 5 * h / 4, W, 5 * h / 4 + h};
    return g;
}

BarRegion BarHitRegion(const BarRowGeometry& g, int x, int y) {
    if (g.rowHeight <= 0)
        return kBarNone;
    // All rows have the same height, so y is reduced to a place within one row. C++ keeps the sign
    // of a remainder: -1 with height 40 stays -1 and becomes 39 below.
    y %= g.rowHeight;
    if (y < 0)
        y += g.rowHeight;
    if (g.name.Contains(x, y)) return kBarName;
    if (g.bar.Contains(x, y)) return kBarBar;
    if (g.secondName.Contains(x, y)) return kBarSecondName;
    return kBarNone;
}

namespace {
// a * b / c without overflow for a, b below 2^31 and any c (c at least 1).
uint64_t MulDiv(uint64_t a, uint64_t b, uint64_t c) {
    if (c == 0)
        c = 1;
    uint64_t q = b / c, r = b % c;
    // a * (q * c + r) / c = a * q + a * r / c; a * r may still be large: scale down.
    uint64_t whole = a * q;
    // With r at most 2^32 and a below 2^31, a * r fits in 64 bits. Halving both keeps their ratio
    // nearly the same.
    while (r > (uint64_t(1) << 32) && c > 1) {
        r >>= 1;
        c >>= 1;
    }
    return whole + a * r / c;
}
}  // namespace

int BarRight(int left, int barWidth, uint64_t measure, uint64_t max) {
    if (barWidth <= 0)
        return left;
    if (max == 0)
        max = 1;
    if (measure > max)
        measure = max;
    return left + int(MulDiv(uint64_t(barWidth), measure, max));
}

std::vector<BarSegment> BarSegments(int length, const std::vector<uint64_t>& cells) {
    std::vector<BarSegment> out;
    uint64_t sum = 0;
    for (uint64_t c : cells)
        sum = AddSaturated(sum, c);
    if (sum == 0 || length <= 0)
        return out;
    uint64_t running = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        uint64_t next = AddSaturated(running, cells[i]);
        // Both ends come from running sums, so neighbours share an edge and rounding leaves no
        // gaps. Length 10 with cells 1, 1, 1 gives 0-3, 3-6 and 6-10.
        int start = int(MulDiv(uint64_t(length), running, sum));
        int end = int(MulDiv(uint64_t(length), next, sum));
        // Segments under one pixel wide may vanish, so the cell's index is stored with each one
        // kept.
        if (end > start)
            out.push_back(BarSegment{int(i), start, end});
        running = next;
    }
    return out;
}

// Larger amounts sort first.
int CompareByTraffic(uint64_t a, uint64_t b) { return a > b ? -1 : a < b ? 1 : 0; }

int CompareByName(const char* a, const char* b) {
    int c = std::strcmp(a ? a : "", b ? b : "");
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
