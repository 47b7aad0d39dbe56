/*
 * Returns time and ticks from a replaceable function pointer when one is set, else from the
 * standard clocks.
 */
#include "app/clock.h"

#include <chrono>
#include <ctime>

namespace {
uint32_t (*g_timeSource)() = nullptr;
uint32_t (*g_tickSource)() = nullptr;
}  // namespace

uint32_t DvgTime() {
    if (g_timeSource)
        return g_timeSource();
    return static_cast<uint32_t>(std::time(nullptr));
}

uint32_t DvgTickCount() {
    if (g_tickSource)
        return g_tickSource();
    // The steady clock ignores changes of the system time; the cast below wraps after about 49.7
    // days.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

void SetDvgClockForTests(uint32_t (*time)(), uint32_t (*ticks)()) {
    g_timeSource = time;
    g_tickSource = ticks;
}
