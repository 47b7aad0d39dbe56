// Id blocks on Win32: zero-initialised movable global memory, locked once for its whole life.
#include <windows.h>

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
    // A count of 0 still allocates one entry, so null always means failure.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(count ? count : 1) * 4);
    if (!block)
        return nullptr;
    void* p = GlobalLock(block);
    // After a failed lock the memory is freed, and the null pointer is returned below.
    if (!p)
        GlobalFree(block);
    return static_cast<uint32_t*>(p);
}

void FreeIdBlock(uint32_t* block) {
    if (!block)
        return;
    // Callers hold only the pointer, so the handle needed for unlocking and freeing is looked up
    // from it.
    HGLOBAL handle = GlobalHandle(block);
    if (handle) {
        GlobalUnlock(handle);
        GlobalFree(handle);
    }
}
