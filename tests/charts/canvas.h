// A 32-bit top-down DIB with a memory DC, saved as a PNG under the test's run directory.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/chartdraw/png_writer.h"

// An off-screen drawing surface whose pixels tests can read straight from memory. Code under test
// draws through dc(), and the results are then checked with at, Colours, Count or Pixels, or
// written out by Save. The bitmap's memory belongs to the DIB section, so bits_ is valid only as
// long as the canvas lives. Copying is disabled because the destructor frees the DC and the
// bitmap.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        // The negative height puts the top row first in memory, which the indexing in at relies
        // on.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        RECT r{0, 0, w, h};
        FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        // The bitmap must leave the DC before it can be deleted, so the original one is put back
        // first.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    COLORREF at(int x, int y) const {
        // GDI may batch drawing calls; flushing makes them reach the memory before it is read
        // directly.
        GdiFlush();
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return CLR_INVALID;
        const std::uint32_t p = bits_[static_cast<long>(y) * w_ + x];
        // The DIB holds red in the high byte and COLORREF in the low one: 0x00FF8000 becomes
        // RGB(255, 128, 0), which is 0x000080FF.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Distinct colours in a rectangle.
    std::set<COLORREF> Colours(int left, int top, int right, int bottom) const {
        // The right and bottom edges are excluded. Any part of the rectangle outside the canvas
        // adds CLR_INVALID to the set.
        std::set<COLORREF> s;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) s.insert(at(x, y));
        return s;
    }
    int Count(COLORREF c, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += at(x, y) == c;
        return n;
    }
    // Saved as name under DVG_RUN_DIR; the path, or "" when it could not be written.
    std::string Save(const std::string& name) const {
        GdiFlush();
        std::vector<unsigned char> rgb;
        rgb.reserve(size_t(w_) * size_t(h_) * 3);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                COLORREF c = at(x, y);
                rgb.push_back(GetRValue(c));
                rgb.push_back(GetGValue(c));
                rgb.push_back(GetBValue(c));
            }
        const char* dir = std::getenv("DVG_RUN_DIR");
        // Without DVG_RUN_DIR the file goes to the current directory.
        const std::string path = std::string(dir ? dir : ".") + "/" + name;
        return WritePng(path, w_, h_, rgb) ? path : std::string();
    }
    // Every pixel as the DIB holds it, rows from the top.
    std::vector<std::uint32_t> Pixels() const {
        GdiFlush();
        // Returns a copy, so later drawing does not change a snapshot taken for comparison.
        return std::vector<std::uint32_t>(bits_, bits_ + static_cast<long>(w_) * h_);
    }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    std::uint32_t* bits_ = nullptr;
};
