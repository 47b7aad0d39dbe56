#include "tests/chartdraw/screen_png.h"

#include <cstdlib>
#include <vector>

#include "tests/chartdraw/png_writer.h"

bool SaveScreenPng(HWND wnd, const std::string& name) {
    RECT r;
    GetWindowRect(wnd, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = GetPixel(mem, x, y);
            unsigned char* o = &rgb[(size_t(y) * w + x) * 3];
            o[0] = GetRValue(c);
            o[1] = GetGValue(c);
            o[2] = GetBValue(c);
        }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    const char* binary = std::getenv("DVG_BINARY_DIR");
    std::string dir = binary ? std::string("Z:") + binary + "/screens" : std::string("screens");
    CreateDirectoryA(dir.c_str(), nullptr);
    return WritePng(dir + "/" + name + ".png", w, h, rgb);
}
