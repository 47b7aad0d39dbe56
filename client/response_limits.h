// The service's response-time limits, as the response-limits request carries them (raw u32s).
// Portable: no Windows header.
#pragma once
#include <cstddef>
#include <cstdint>

struct ResponseLimits {
    uint32_t reserved;  // sent by the service, not used by the console
    uint32_t upperMs;   // at or above: slow
    uint32_t lowerMs;   // below: fast
};
static_assert(sizeof(ResponseLimits) == 12);
static_assert(offsetof(ResponseLimits, upperMs) == 4);
static_assert(offsetof(ResponseLimits, lowerMs) == 8);
