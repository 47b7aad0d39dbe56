// The console's one clock seam: the current time and the tick count. Everything that schedules
// (refreshes, tips, retries) reads the time here, so tests can drive long schedules at once.
// Portable: no Windows header.
#pragma once
#include <cstdint>

// Seconds since 1970, 32 bits as the refresh engine compares them.
uint32_t DvgTime();
// Milliseconds since some fixed moment, wrapping.
uint32_t DvgTickCount();

// Tests: replace either source (null restores the real one).
void SetDvgClockForTests(uint32_t (*time)(), uint32_t (*ticks)());
