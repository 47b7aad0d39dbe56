// Nested message loops of the one user-interface thread, and the work that waits for them.
//
//   {
//       CNestedLoop loop;                  // around every loop that dispatches the thread's
//       MessageBoxA(...);                  // messages while its caller waits on the stack
//   }
//   AfxRunOutsideNestedLoops([wnd] { ... close wnd ... });
//
// Modal dialogs, the hidden dialogs of service requests, message boxes, popup menus, common
// dialogs, the print abort loop, the write lock's wait and the context-help loop count
// themselves. Closing a frame or ending the session inside one of them would free documents,
// views and frames that the loop's caller still uses when it returns; such work is deferred
// and run by the application's loop once the outermost nested loop has returned (see
// framework/deferred_work.h).
#pragma once
#include <functional>

class CNestedLoop {
public:
    CNestedLoop();
    ~CNestedLoop();
    CNestedLoop(const CNestedLoop&) = delete;
    CNestedLoop& operator=(const CNestedLoop&) = delete;
};

bool AfxInNestedLoop();
// Runs work at once outside every nested loop, else when the last one has returned. True when
// it ran at once.
bool AfxRunOutsideNestedLoops(std::function<void()> work);
// Work is waiting for the nested loops to return.
bool AfxDeferredWorkPending();
// The waiting work, when no nested loop runs: the message pump calls it between messages.
void AfxRunDeferredWork();
