#include "framework/deferred_work.h"

void DeferredWork::LeaveLoop() {
    if (depth_ > 0 && --depth_ == 0 && !queue_.empty() && wake_)
        wake_();
}

bool DeferredWork::RunOrDefer(std::function<void()> work) {
    if (depth_ == 0 && !running_) {
        work();
        return true;
    }
    queue_.push_back(std::move(work));
    return false;
}

void DeferredWork::RunQueued() {
    // One piece at a time: a piece that pumps messages must not start the next under itself.
    if (running_)
        return;
    running_ = true;
    while (depth_ == 0 && !queue_.empty()) {
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        work();
    }
    running_ = false;
}
