// The bar list's arithmetic: row geometry, bar length and segments, hit regions and sort order.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <vector>

struct BarRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct BarRowGeometry {
    int margin = 0;
    int rowHeight = 0;
    int textHeight = 0;
    BarRect name, secondName, bar, value;
    // From a width and the report text height (integer arithmetic, relative to the row).
    static BarRowGeometry Compute(int width, int textHeight);
};

enum BarRegion { kBarNone = 0, kBarName = 1, kBarSecondName = 2, kBarBar = 3 };
// The region of a point inside a row (y taken modulo the row height): name, bar, second name.
BarRegion BarHitRegion(const BarRowGeometry& g, int x, int y);

// The bar's right edge: left + barWidth * measure / max in 64-bit arithmetic (max at least 1).
int BarRight(int left, int barWidth, uint64_t measure, uint64_t max);

// The coloured segments of a bar of length length over category cells: [start, end) offsets
// from the bar's left edge; empty when the cells sum to 0.
struct BarSegment {
    int category;
    int start, end;
};
std::vector<BarSegment> BarSegments(int length, const std::vector<uint64_t>& cells);

// Traffic order (descending, 64-bit); names compare as strcmp (upper case first).
int CompareByTraffic(uint64_t a, uint64_t b);
int CompareByName(const char* a, const char* b);
