/*
 * Turns window messages about sockets and asynchronous requests into calls on objects. An object
 * enters itself in one global list under a handle and a kind. The window procedure derives the
 * kind from the message number, takes the handle from wParam and calls the entry that matches
 * both. The window has to exist before its handle is given out as the target for events.
 */
#include "mail/win/winsock_events.h"

#include <new>

CWinsockEventRegistry theWinsockEvents;

namespace {

const char kWindowClass[] = "WSAEventWindow";
HWND eventWindow = nullptr;
WinsockFatalErrorHook fatalHook = nullptr;

}  // namespace

void WinsockFatalError(const char* text) {
    if (fatalHook) {
        fatalHook(text);
        return;
    }
    MessageBoxA(nullptr, text, "Winsock Classes Fatal Error", MB_OK | MB_ICONWARNING);
    ExitProcess(1);
}

WinsockFatalErrorHook SetWinsockFatalErrorHook(WinsockFatalErrorHook hook) {
    WinsockFatalErrorHook old = fatalHook;
    fatalHook = hook;
    return old;
}

// The list keeps a bare pointer, so the object must deregister before it is destroyed. With a hook
// set, a refused registration returns to the caller and the earlier entry stays in force.
void CWinsockEventCallback::Register(uint32_t handle, int kind) {
    if (!theWinsockEvents.Add(handle, kind, this))
        WinsockFatalError("Can't register CWinsockEventCallback object.");
}

void CWinsockEventCallback::Deregister(uint32_t handle, int kind) {
    if (!theWinsockEvents.Remove(handle, kind))
        WinsockFatalError("Can't deregister CWinsockEventCallback object.");
}

// Handle and kind together form the key, so a request and a socket may share a number. A second
// entry for the same pair is refused.
bool CWinsockEventRegistry::Add(uint32_t handle, int kind, CWinsockEventCallback* callback) {
    if (Find(handle, kind)) return false;
    try {
        entries_.push_back(Entry{handle, kind, callback});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CWinsockEventRegistry::Remove(uint32_t handle, int kind) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->handle == handle && it->kind == kind) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

CWinsockEventCallback* CWinsockEventRegistry::Find(uint32_t handle, int kind) const {
    for (const Entry& e : entries_)
        if (e.handle == handle && e.kind == kind) return e.callback;
    return nullptr;
}

LRESULT CALLBACK WSAEventWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    int kind = -1;
    // WM_USER to WM_USER + 5 count as requests, so WM_USER + 1 gives kWinsockRequest; WM_USER + 6
    // is the socket message.
    if (message >= WM_WSA_TASKREPLY && message <= WM_WSA_TASKREPLY_LAST) kind = kWinsockRequest;
    else if (message == WM_WSA_SOCKET) kind = kWinsockSocket;
    if (kind < 0) return DefWindowProcA(wnd, message, wParam, lParam);
    // A late event for an object that has gone finds no entry and is dropped.
    if (CWinsockEventCallback* callback =
            theWinsockEvents.Find(static_cast<uint32_t>(wParam), kind))
        callback->OnEvent(wnd, message, wParam, lParam);
    return 0;
}

BOOL CreateWinsockEventWindow(HINSTANCE instance, BOOL registeredBefore) {
    // IsWindow lets a window that has been destroyed be created anew.
    if (eventWindow && IsWindow(eventWindow)) return FALSE;
    if (!registeredBefore) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WSAEventWindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kWindowClass;
        // A class left from an earlier call is accepted and used again.
        if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return FALSE;
    }
    eventWindow = CreateWindowExA(0, kWindowClass, "", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    return eventWindow != nullptr;
}

HWND GetWinsockEventWindow() { return eventWindow; }
