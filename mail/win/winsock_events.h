// Winsock events as calls on objects: sockets and asynchronous requests report to one hidden
// window ("WSAEventWindow"); its procedure finds the object registered for the handle and
// calls its OnEvent. Everything runs on the user-interface thread, without threads of ours.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <list>

constexpr UINT WM_WSA_TASKREPLY = WM_USER;       // to WM_USER + 5: asynchronous requests
constexpr UINT WM_WSA_HOSTBYNAME = WM_USER + 1;  // the host-name lookup
constexpr UINT WM_WSA_TASKREPLY_LAST = WM_USER + 5;
constexpr UINT WM_WSA_SOCKET = WM_USER + 6;      // socket events

enum WinsockEventKind { kWinsockRequest = 0, kWinsockSocket = 1 };

// Error numbers that the classes look at.
constexpr int kWsaWouldBlock = 10035;       // WSAEWOULDBLOCK
constexpr int kWsaNetUnreachable = 10051;   // WSAENETUNREACH
constexpr int kWsaTimedOut = 10060;         // WSAETIMEDOUT
constexpr int kWsaInvalid = 10022;          // WSAEINVAL
constexpr int kWsaAlreadyDone = 10037;      // WSAEALREADY

class CWinsockEventCallback {
public:
    virtual LRESULT OnEvent(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual ~CWinsockEventCallback() = default;

    // A failure is an internal error: the fatal box, then the end of the process.
    void Register(uint32_t handle, int kind);
    void Deregister(uint32_t handle, int kind);
};

// The objects that receive events, by handle and kind.
class CWinsockEventRegistry {
public:
    bool Add(uint32_t handle, int kind, CWinsockEventCallback* callback);
    bool Remove(uint32_t handle, int kind);
    CWinsockEventCallback* Find(uint32_t handle, int kind) const;
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        uint32_t handle;
        int kind;
        CWinsockEventCallback* callback;
    };
    std::list<Entry> entries_;
};

extern CWinsockEventRegistry theWinsockEvents;

// Registers the class (unless registeredBefore) and creates the hidden window; 0 when the
// window exists already, else whether it was created.
BOOL CreateWinsockEventWindow(HINSTANCE instance, BOOL registeredBefore);
HWND GetWinsockEventWindow();
LRESULT CALLBACK WSAEventWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

// Shows text in a message box captioned "Winsock Classes Fatal Error" and ends the process
// with exit code 1.
void WinsockFatalError(const char* text);
// Tests replace the box and the exit with a hook; WinsockFatalError then returns after it.
using WinsockFatalErrorHook = void (*)(const char* text);
WinsockFatalErrorHook SetWinsockFatalErrorHook(WinsockFatalErrorHook hook);
