// The wait cursor: one count for the whole program. While it is above 0 the hourglass shows,
// and windows of this framework keep it on WM_SETCURSOR.
//
//   { CWaitCursor wait; LongWork(); }     // scoped
//   DoWaitCursor(1); ... DoWaitCursor(-1);  // across messages (a request that runs a while)
#pragma once

// 1 up, -1 down (never below 0), 0 shows the right cursor again for the current count.
void DoWaitCursor(int step);
int WaitCursorCount();

class CWaitCursor {
public:
    CWaitCursor() { DoWaitCursor(1); }
    ~CWaitCursor() { DoWaitCursor(-1); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() { DoWaitCursor(0); }
};
