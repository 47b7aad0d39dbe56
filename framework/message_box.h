// Every message box of the program goes through DvgMessageBox, so that tests can answer it.
//
//   if (DvgMessageBox("Save changes?", nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES) ...
//   DvgMessageBox(IDS_SOMETHING);   // text from the string table, OK and the warning icon
//
// Without a handler the box is the real MessageBoxA, owned by the active window (else the
// application's main window) and captioned with the application's title when caption is null.
// A type without an icon gets the warning icon. A test installs a handler that records the text
// and returns the button it chooses:
//
//   ScopedMessageBoxHandler answer([&](const MessageBoxCall& c) { texts.push_back(c.text); return IDOK; });
#pragma once
#include <windows.h>

#include <functional>
#include <string>

struct MessageBoxCall {
    std::string text;
    std::string caption;
    UINT type;
    HWND owner;
};

using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;

int DvgMessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
int DvgMessageBox(UINT stringId, UINT type = MB_OK);

// Replaces the handler (an empty one restores the real box) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

class ScopedMessageBoxHandler {
public:
    explicit ScopedMessageBoxHandler(MessageBoxHandler handler)
        : previous_(SetMessageBoxHandler(std::move(handler))) {}
    ~ScopedMessageBoxHandler() { SetMessageBoxHandler(std::move(previous_)); }
    ScopedMessageBoxHandler(const ScopedMessageBoxHandler&) = delete;
    ScopedMessageBoxHandler& operator=(const ScopedMessageBoxHandler&) = delete;

private:
    MessageBoxHandler previous_;
};
