/*
 * Shows a message box, or lets an installed handler answer in its place, after filling in icon,
 * owner and caption. Both ways run while a CNestedLoop object exists.
 */
#include "framework/message_box.h"

#include "framework/app.h"
#include "framework/nested_loop.h"
#include "framework/res_string.h"

namespace {
MessageBoxHandler& Handler() {
    // Created at first use, so it is ready even for calls made during static initialization.
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int DvgMessageBox(const char* text, const char* caption, UINT type) {
    if (!(type & MB_ICONMASK)) type |= MB_ICONEXCLAMATION;
    HWND owner = GetActiveWindow();
    if (!owner) {
        if (CWnd* main = AfxGetMainWnd(); main && main->IsWindow()) owner = main->m_hWnd;
    }
    std::string title;
    if (caption) {
        title = caption;
    } else if (CWinApp* app = AfxGetApp()) {
        title = app->m_appName;
    }
    MessageBoxCall call{text ? text : "", title, type, owner};
    // Lives until the return, so a frame asked to close while the box is up puts its close off.
    CNestedLoop nested;
    if (const MessageBoxHandler& handler = Handler()) return handler(call);
    return MessageBoxA(owner, call.text.c_str(), call.caption.c_str(), type);
}

int DvgMessageBox(UINT stringId, UINT type) { return DvgMessageBox(LoadResString(stringId).c_str(), nullptr, type); }
