// Saves a window as it is on the screen to screens/NAME.png under the build tree, for people to
// look at. The caller redraws the window and lets it paint first.
#pragma once
#include <windows.h>

#include <string>

bool SaveScreenPng(HWND wnd, const std::string& name);
