/*
 * One program-wide count lets wait cursor requests nest.
 */
#include "framework/wait_cursor.h"

#include <windows.h>

namespace {
int g_waitCount = 0;
HCURSOR g_restoreCursor = nullptr;
}  // namespace

int WaitCursorCount() { return g_waitCount; }

void DoWaitCursor(int step) {
    if (step > 0) {
        HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        // A nested request gets the hourglass back as previous, so only the step from 0 to 1 saves
        // the cursor to restore.
        if (g_waitCount++ == 0) g_restoreCursor = previous;
    } else if (step < 0) {
        if (g_waitCount == 0) return;
        if (--g_waitCount == 0) SetCursor(g_restoreCursor ? g_restoreCursor : LoadCursorA(nullptr, IDC_ARROW));
    } else {
        SetCursor(LoadCursorA(nullptr, g_waitCount > 0 ? IDC_WAIT : IDC_ARROW));
    }
}
