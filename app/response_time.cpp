/*
 * Classifies a time in milliseconds against the current program-wide limits.
 */
#include "app/response_time.h"

#include "app/settings.h"

int ClassifyResponseTime(uint32_t milliseconds) {
    return ClassifyResponseTime(milliseconds, g_responseLimits);
}
