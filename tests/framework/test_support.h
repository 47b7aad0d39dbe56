// Helpers of the framework tests: bounded message pumping and a recording message box.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/message_box.h"

// Dispatches the thread's messages (through the framework's pump) until done() holds or the
// bound passes; returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD boundMs = 5000);
// Dispatches what is queued now and for a short while after.
void PumpFor(DWORD ms);

// Records every message box and answers with the next answer (the last one repeats).
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(std::vector<int> answers = {IDOK});
    std::vector<MessageBoxCall> calls;

private:
    std::vector<int> answers_;
    ScopedMessageBoxHandler handler_;
};

// A window class of the tests whose procedure is DefWindowProc.
const char* TestWindowClass();
