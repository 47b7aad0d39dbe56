// Helpers for the validating controls' tests on real Wine edit controls: a host window that
// records notifications, message senders, the clipboard, refused-key counting and WIN.INI.
#pragma once

#include <windows.h>

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/validate/validate.h"

namespace validate::wintest {

// A top-level window that hosts the controls and records their WM_COMMAND codes.
class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HWND hwnd() const { return wnd_; }
    // A control of `cls` with the window text `text`; WS_CHILD | WS_VISIBLE | WS_BORDER are added.
    HWND Create(const char* cls, const char* text, DWORD style, int id = 100);
    // A plain edit control to move the focus to.
    HWND Other();
    std::vector<WORD> notifications;                      // notification codes in arrival order
    std::function<void(HWND control, WORD code)> onCommand;  // called for every notification

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND wnd_ = nullptr;
    HWND other_ = nullptr;
    int nextY_ = 5;
};

std::string Text(HWND wnd);
void Chars(HWND wnd, std::string_view text);  // one WM_CHAR per character
void Key(HWND wnd, UINT vk, bool shift = false);
void Select(HWND wnd, int start, int end);
int Caret(HWND wnd);  // the selection's start
std::string Input(HWND wnd);
int InputCount(HWND wnd);
std::string Picture(HWND wnd);
tm GetTime(HWND wnd);
void SetTime(HWND wnd, int year, int mon1, int day, int hour = 0, int min = 0, int sec = 0);

void SetClipboard(HWND owner, const std::string& text);
std::string Clipboard(HWND owner);

// Counts the refused keystrokes while it lives.
class BeepCounter {
public:
    BeepCounter();
    ~BeepCounter();
    int count() const;
};

// Writes WIN.INI [Intl] values through the profile API and restores what was there.
class IntlOverride {
public:
    IntlOverride() = default;
    ~IntlOverride();
    IntlOverride(const IntlOverride&) = delete;
    IntlOverride& operator=(const IntlOverride&) = delete;
    void Set(const char* key, const char* value);  // null removes the key
private:
    struct Saved {
        std::string key;
        bool present;
        std::string value;
    };
    std::vector<Saved> saved_;
};

}  // namespace validate::wintest
