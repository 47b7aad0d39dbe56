// Response-time classes of the client-tree reports: 1 slow, 2 medium, 3 fast.
// Portable: no Windows header.
#pragma once
#include <cstdint>

#include "client/response_limits.h"

constexpr int kResponseSlow = 1;
constexpr int kResponseMedium = 2;
constexpr int kResponseFast = 3;

constexpr int ClassifyResponseTime(uint32_t milliseconds, const ResponseLimits& limits) {
    if (milliseconds >= limits.upperMs) return kResponseSlow;
    if (milliseconds < limits.lowerMs) return kResponseFast;
    return kResponseMedium;
}

// With g_responseLimits.
int ClassifyResponseTime(uint32_t milliseconds);
