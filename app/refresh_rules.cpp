/*
 * Computes when reports refresh and which time range a sliding timeline covers, without reading a
 * clock or keeping state.
 */
#include "app/refresh_rules.h"

uint32_t RefreshIntervalFromPreference(long preference) {
    if (preference <= 0)
        return 0;
    if (preference < 10)
        return 10;
    // Can be true only where long is wider than 32 bits.
    if (static_cast<unsigned long>(preference) > 0xFFFFFFFFul)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(preference);
}

uint32_t NextRefreshTime(uint32_t now, uint32_t interval, uint32_t refreshCount) {
    if (interval == 0)
        return kRefreshNever;
    // For interval 300 the quotient is 5: counts 1 to 4 give now + 60, from 5 on now + 300.
    if (refreshCount < interval / kWarmUpStep)
        return now + kWarmUpStep;
    return now + interval;
}

uint32_t RoundUpToSlot(uint32_t x) {
    uint32_t y = x + (kTimelineSlot - 1);
    // 901 gives 1800, while 900 stays 900.
    return y - y % kTimelineSlot;
}

void SlideTimelineWindow(int32_t& windowStart, uint32_t interval, int32_t& start, int32_t& end) {
    uint32_t w = static_cast<uint32_t>(windowStart) + interval;
    windowStart = static_cast<int32_t>(w);
    start = static_cast<int32_t>(RoundUpToSlot(w));
    end = static_cast<int32_t>(RoundUpToSlot(w + kTimelineSpan));
}
