/*
 * Passes the nested-loop guard and the free functions on to one DeferredWork object, which holds
 * both the loop depth and the waiting work.
 */
#include "framework/nested_loop.h"

#include <windows.h>

#include "framework/app.h"
#include "framework/deferred_work.h"
#include "framework/wnd.h"

namespace {
// The pump waits in GetMessage: a message wakes it to run the work.
void Wake() {
    // WM_NULL has no effect of its own; its arrival is what makes GetMessage return. The thread's
    // queue serves when there is no main window.
    CWnd* main = AfxGetMainWnd();
    if (main && main->IsWindow())
        ::PostMessageA(main->m_hWnd, WM_NULL, 0, 0);
    else
        ::PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
}

DeferredWork& Work() {
    static DeferredWork work(Wake);
    return work;
}
}  // namespace

CNestedLoop::CNestedLoop() { Work().EnterLoop(); }

CNestedLoop::~CNestedLoop() { Work().LeaveLoop(); }

bool AfxInNestedLoop() { return Work().InLoop(); }

bool AfxRunOutsideNestedLoops(std::function<void()> work) { return Work().RunOrDefer(std::move(work)); }

bool AfxDeferredWorkPending() { return Work().Pending(); }

void AfxRunDeferredWork() { Work().RunQueued(); }
