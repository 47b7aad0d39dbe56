/*
 * Pumps a test thread's messages within a time bound, answers message boxes from a list and
 * registers the window class that tests share.
 */
#include "test_support.h"

#include "framework/message_loop.h"

bool PumpUntil(const std::function<bool()>& done, DWORD boundMs) {
    DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction stays right when the tick count wraps past zero.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= boundMs) return done();
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!PumpMessage(&msg)) {
                // Posted again so that an outer loop also sees the quit.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return done();
            }
        } else {
            // Waits at most 50 ms, since done() can turn true without a message; with 20 ms left
            // it waits 20.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, boundMs - elapsed < 50 ? boundMs - elapsed : 50, QS_ALLINPUT);
        }
    }
    return true;
}

void PumpFor(DWORD ms) {
    DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 100);
}

MessageBoxRecorder::MessageBoxRecorder(std::vector<int> answers)
    : answers_(std::move(answers)), handler_([this](const MessageBoxCall& call) {
          calls.push_back(call);
          size_t i = calls.size() - 1;
          // With two answers, the third call has i = 2 and gets answer 1, the last.
          return answers_.empty() ? IDOK : answers_[i < answers_.size() ? i : answers_.size() - 1];
      }) {}

const char* TestWindowClass() {
    static const char kName[] = "DvgFrameworkTestWnd";
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kName;
        RegisterClassA(&wc);
        registered = true;
    }
    return kName;
}
