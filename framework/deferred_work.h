// Work that must wait until no nested message loop runs. Portable: framework/nested_loop.h
// counts the thread's loops into one of these and runs its queue from the application's loop.
//
//   DeferredWork work(wake);
//   work.EnterLoop();                      // a modal loop starts
//   work.RunOrDefer([] { CloseAll(); });   // queued: the loop's caller still uses what it frees
//   work.LeaveLoop();                      // the outermost loop ended: wake() is called
//   work.RunQueued();                      // from the application's loop: CloseAll runs
//
// A nested loop dispatches every message of the thread while its caller waits on the stack; a
// close or the end of a session handled there would free the documents, views and frames that
// caller goes on with. Queued work runs in order once no loop runs; work that starts a loop of
// its own and queues more inside it sees that work run after it returns.
#pragma once
#include <deque>
#include <functional>

class DeferredWork {
public:
    explicit DeferredWork(std::function<void()> wake = {}) : wake_(std::move(wake)) {}
    DeferredWork(const DeferredWork&) = delete;
    DeferredWork& operator=(const DeferredWork&) = delete;

    void EnterLoop() { ++depth_; }
    // The end of the outermost loop wakes the application's loop when work waits.
    void LeaveLoop();
    bool InLoop() const { return depth_ > 0; }
    int Depth() const { return depth_; }

    // Runs work at once when no loop runs, else queues it. True when it ran.
    bool RunOrDefer(std::function<void()> work);
    // Runs the queued work while no loop runs (a loop started by one piece stops the run until
    // the application's loop calls again).
    void RunQueued();
    bool Pending() const { return !queue_.empty(); }

private:
    std::function<void()> wake_;
    std::deque<std::function<void()>> queue_;
    int depth_ = 0;
    bool running_ = false;
};
