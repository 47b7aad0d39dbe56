/*
 * Takes one message at a time from the queue, offers it for translation before dispatch, and tells
 * which messages should bring on idle work.
 */
#include "framework/message_loop.h"

#include "framework/app.h"
#include "framework/nested_loop.h"
#include "framework/wnd.h"

namespace {
POINT g_lastMousePos{-1, -1};
UINT g_lastMouseMsg = 0;
}  // namespace

bool PreTranslateThreadMessage(MSG* msg) {
    if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}

bool PumpMessage(MSG* msg) {
    // Outside every nested loop, work that waited for them runs between messages.
    AfxRunDeferredWork();
    BOOL got = GetMessageA(msg, nullptr, 0, 0);
    // 0 means WM_QUIT and -1 an error; both end the loop.
    if (got == 0 || got == -1) return false;
    if (!PreTranslateThreadMessage(msg)) {
        TranslateMessage(msg);
        DispatchMessageA(msg);
    }
    AfxRunDeferredWork();
    return true;
}

bool IsIdleMessage(const MSG* msg) {
    constexpr UINT kCaretBlinkTimer = 0x0118;
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        // Windows can send mouse moves without any movement. A repeat at the same point does not
        // count, or idle work would never settle.
        if (msg->message == g_lastMouseMsg && msg->pt.x == g_lastMousePos.x && msg->pt.y == g_lastMousePos.y)
            return false;
        g_lastMousePos = msg->pt;
        g_lastMouseMsg = msg->message;
        return true;
    }
    return msg->message != WM_PAINT && msg->message != kCaretBlinkTimer;
}
