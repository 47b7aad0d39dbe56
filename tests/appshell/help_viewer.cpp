/*
 * Stands in for the Windows help viewer by owning a hidden window of the class that WinHelp looks
 * for, so a help call arrives here as WM_COPYDATA. The window procedure decodes each block into a
 * queue, and WaitForRequest hands the entries out in order of arrival.
 */
#include "help_viewer.h"

#include <cstring>

#include "user_input.h"

namespace {
constexpr char kViewerClass[] = "MS_WINHELP";

// The request block the system's WinHelp sends: a fixed head, then the file name and data.
#pragma pack(push, 1)
struct WinHelpBlock {
    WORD size;
    WORD command;
    LONG data;
    LONG reserved;
    WORD ofsFilename;
    WORD ofsData;
};
#pragma pack(pop)
static_assert(sizeof(WinHelpBlock) == 16);
}  // namespace

HelpViewerStandIn::HelpViewerStandIn() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kViewerClass;
    RegisterClassA(&wc);
    wnd_ = CreateWindowA(kViewerClass, "Help viewer stand-in", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, this);
    // The procedure finds its object through this slot; messages sent during creation see null and
    // get default handling.
    if (wnd_) SetWindowLongPtrA(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HelpViewerStandIn::~HelpViewerStandIn() {
    if (wnd_) DestroyWindow(wnd_);
}

LRESULT CALLBACK HelpViewerStandIn::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<HelpViewerStandIn*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (msg == WM_COPYDATA && self && lp) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        if (copy->lpData && copy->cbData >= sizeof(WinHelpBlock)) {
            WinHelpBlock head;
            // The block is copied because the sender's data is valid only while this message is
            // handled.
            std::memcpy(&head, copy->lpData, sizeof head);
            HelpRequest r;
            r.command = head.command;
            r.data = DWORD(head.data);
            const char* bytes = static_cast<const char*>(copy->lpData);
            // The offset counts from the block's start, so one inside the head means no name. The
            // length is capped at the block's end: offset 16 in 24 bytes reads at most 8.
            if (head.ofsFilename >= sizeof head && head.ofsFilename < copy->cbData)
                r.file.assign(bytes + head.ofsFilename, strnlen(bytes + head.ofsFilename, copy->cbData - head.ofsFilename));
            self->requests_.push_back(r);
        }
        return TRUE;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

bool HelpViewerStandIn::WaitForRequest(HelpRequest& request, DWORD ms) {
    // Taken entries stay in the vector and only the index advances, so a request that came before
    // the call is returned at once. On a timeout the caller's request is unchanged.
    if (!WaitUntil([&] { return requests_.size() > taken_; }, ms)) return false;
    request = requests_[taken_++];
    return true;
}
