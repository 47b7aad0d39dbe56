/*
 * Copies windows off the screen and saves them as PNG files, singly or as a labelled grid.
 * ScreenBitmapOf takes the picture, RgbOf turns a bitmap into the byte order WritePng expects, and
 * ScreensFolder supplies the destination. A sheet collects bitmaps through Add and draws them only
 * in Save, so each tile shows the window as it was when added.
 */
#include "tests/chartdraw/screen_png.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/chartdraw/png_writer.h"

namespace {

std::string ScreensFolder() {
    const char* binary = std::getenv("DVG_BINARY_DIR");
    // With DVG_BINARY_DIR set to /build the folder is Z:/build/screens; without the variable it is
    // relative to the current directory.
    std::string dir = binary ? std::string("Z:") + binary + "/screens" : std::string("screens");
    // Only the last level is created, so the parent must exist. If the folder is already there the
    // call fails and the path is still good.
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// The pixels of a bitmap that no DC holds, as RGB rows from the top.
std::vector<unsigned char> RgbOf(HBITMAP bmp, int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height asks for rows from the top; a positive one would turn the picture upside
    // down.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<unsigned char> bgra(size_t(w) * h * 4);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bmp, 0, UINT(h), bgra.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
        // The DIB stores blue, green, red and an unused byte, so the first and third are swapped
        // and the fourth dropped.
        rgb[i * 3] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4];
    }
    return rgb;
}

}  // namespace

HBITMAP ScreenBitmapOf(HWND wnd, int& width, int& height) {
    RECT r{};
    GetWindowRect(wnd, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
    // The size is already in width and height here, even when null is returned.
    if (width <= 0 || height <= 0) return nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(mem, bmp);
    // The copy comes from the screen, not from the window's own DC, so anything covering the
    // window is in the picture too.
    BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bmp;
}

bool SaveScreenPng(HWND wnd, const std::string& name) {
    int w = 0, h = 0;
    HBITMAP bmp = ScreenBitmapOf(wnd, w, h);
    if (!bmp) return false;
    std::vector<unsigned char> rgb = RgbOf(bmp, w, h);
    DeleteObject(bmp);
    return WritePng(ScreensFolder() + "/" + name + ".png", w, h, rgb);
}

ScreenSheet::ScreenSheet(int columns, int tileWidth, int tileHeight)
    : columns_(columns), tileWidth_(tileWidth), tileHeight_(tileHeight) {}

ScreenSheet::~ScreenSheet() {
    // The sheet owns the bitmaps from Add until it is destroyed; Save leaves them alone, so it can
    // be called again after more tiles are added.
    for (Tile& t : tiles_) DeleteObject(t.picture);
}

void ScreenSheet::Add(HWND wnd, const std::string& label) {
    int w = 0, h = 0;
    // A window with no area adds no tile and leaves no gap in the grid.
    if (HBITMAP bmp = ScreenBitmapOf(wnd, w, h)) tiles_.push_back({bmp, w, h, label});
}

bool ScreenSheet::Save(const std::string& name) {
    if (tiles_.empty()) return false;
    const int labelHeight = 16, gap = 6;
    int cellW = tileWidth_ + gap, cellH = tileHeight_ + labelHeight + gap;
    // Rounds up, so 7 tiles in 3 columns need (7 + 2) / 3 = 3 rows. The column count must be above
    // zero.
    int rows = (int(tiles_.size()) + columns_ - 1) / columns_;
    // A sheet with fewer tiles than columns is only as wide as its tiles; the extra gap closes the
    // right and bottom edges.
    int w = cellW * std::min(columns_, int(tiles_.size())) + gap, h = cellH * rows + gap;
    HDC screen = GetDC(nullptr);
    HDC sheet = CreateCompatibleDC(screen);
    HDC tile = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ oldSheet = SelectObject(sheet, bmp);
    RECT all = {0, 0, w, h};
    FillRect(sheet, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetStretchBltMode(sheet, HALFTONE);
    SetBkMode(sheet, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(sheet, GetStockObject(DEFAULT_GUI_FONT));
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const Tile& t = tiles_[i];
        int x = gap + int(i % columns_) * cellW, y = gap + int(i / columns_) * cellH;
        // Shrunk to fit the tile, never enlarged, the proportions kept.
        double scale = std::min({1.0, double(tileWidth_) / t.width, double(tileHeight_) / t.height});
        // An 800 x 400 window in a 200 x 150 tile gets the scale min(1, 0.25, 0.375) = 0.25 and is
        // drawn 200 x 100.
        int dw = int(t.width * scale), dh = int(t.height * scale);
        HGDIOBJ oldTile = SelectObject(tile, t.picture);
        StretchBlt(sheet, x, y, dw, dh, tile, 0, 0, t.width, t.height, SRCCOPY);
        SelectObject(tile, oldTile);
        // Placed by the full tile height, not the drawn height, so the labels of a row line up.
        RECT text = {x, y + tileHeight_, x + tileWidth_, y + tileHeight_ + labelHeight};
        DrawTextA(sheet, t.label.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
    }
    SelectObject(sheet, oldFont);
    // GetDIBits needs a bitmap that is not selected into a DC, so the sheet lets go of it before
    // RgbOf reads it.
    SelectObject(sheet, oldSheet);
    std::vector<unsigned char> rgb = RgbOf(bmp, w, h);
    DeleteObject(bmp);
    DeleteDC(tile);
    DeleteDC(sheet);
    ReleaseDC(nullptr, screen);
    return WritePng(ScreensFolder() + "/" + name + ".png", w, h, rgb);
}
