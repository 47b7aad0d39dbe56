// Id blocks for the native build: plain zeroed heap memory.
#include <cstdlib>

#include "client/report_request.h"

namespace {
int g_failNext = 0;
}

void FailNextIdBlocks(int n) {
    g_failNext = n;
}

uint32_t* AllocIdBlock(uint32_t count) {
    if (g_failNext > 0) {
        --g_failNext;
        return nullptr;
    }
    return static_cast<uint32_t*>(std::calloc(count ? count : 1, 4));
}

void FreeIdBlock(uint32_t* block) {
    std::free(block);
}
