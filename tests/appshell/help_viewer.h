// A stand-in for the system's help viewer: a hidden top-level window of the viewer's class,
// "MS_WINHELP". The system's WinHelp finds it and hands it each request as WM_COPYDATA, so a
// test sees which help topic another process (the real console) asked for.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct HelpRequest {
    UINT command = 0;  // HELP_CONTEXT, HELP_FINDER...
    DWORD data = 0;    // the topic for HELP_CONTEXT
    std::string file;  // the help file named
};

class HelpViewerStandIn {
public:
    HelpViewerStandIn();
    ~HelpViewerStandIn();
    HelpViewerStandIn(const HelpViewerStandIn&) = delete;
    HelpViewerStandIn& operator=(const HelpViewerStandIn&) = delete;

    bool Ready() const { return wnd_ != nullptr; }
    // Waits (bounded, pumping) for the next request not yet taken; false on time-out.
    bool WaitForRequest(HelpRequest& request, DWORD ms = 20000);

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND wnd_ = nullptr;
    std::vector<HelpRequest> requests_;
    size_t taken_ = 0;
};
