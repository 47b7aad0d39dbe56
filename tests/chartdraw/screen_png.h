// Saves a window as it is on the screen to screens/NAME.png under the build tree, for people to
// look at. The caller redraws the window and lets it paint first.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

bool SaveScreenPng(HWND wnd, const std::string& name);

// The screen under a window's rectangle as a bitmap that no DC holds (the caller deletes it);
// null when the window has no area.
HBITMAP ScreenBitmapOf(HWND wnd, int& width, int& height);

// Many windows on one picture: each as it is on the screen, shrunk into a tile of its own with
// its label under it, saved as screens/NAME.png.
class ScreenSheet {
public:
    ScreenSheet(int columns, int tileWidth, int tileHeight);
    ~ScreenSheet();
    void Add(HWND wnd, const std::string& label);
    bool Save(const std::string& name);

private:
    int columns_, tileWidth_, tileHeight_;
    struct Tile {
        HBITMAP picture;
        int width, height;
        std::string label;
    };
    std::vector<Tile> tiles_;
};
