// The refresh engine's arithmetic: intervals, next refresh times, the timeline's sliding window.
// Portable; times are 32-bit seconds since 1970, compared unsigned.
#pragma once
#include <cstdint>

constexpr uint32_t kRefreshNever = 0xFFFFFFFFu;
constexpr uint32_t kWarmUpStep = 60;      // refreshes during the warm-up come every minute
constexpr uint32_t kBusyRetry = 60;       // too many queries running
constexpr uint32_t kPendingRetry = 3;     // the document's own query is still out
constexpr uint32_t kTimelineSlot = 900;   // timelines run on 15-minute slots
constexpr uint32_t kTimelineSpan = 86400;

// The `Refresh` preference as a report window's interval: 1 to 9 count as 10; 0 and anything
// below it mean no refresh.
uint32_t RefreshIntervalFromPreference(long preference);

// After a refresh has started (count already raised): never for interval 0, after 60 s while
// the count is below interval / 60, then once per interval.
uint32_t NextRefreshTime(uint32_t now, uint32_t interval, uint32_t refreshCount);

// The next refresh time has come (unsigned comparison).
inline bool RefreshDue(uint32_t nextRefresh, uint32_t now) {
    return nextRefresh <= now;
}

// x rounded up to a multiple of 900, in unsigned arithmetic.
uint32_t RoundUpToSlot(uint32_t x);

// A timeline window with a refresh interval moves on by the interval at each refresh:
// window start += interval; start = window start rounded up; end = window start + 86400 rounded up.
void SlideTimelineWindow(int32_t& windowStart, uint32_t interval, int32_t& start, int32_t& end);
