// The write lock as a list loaded for editing holds it: taken at the load, given back when the
// list is reloaded, stored or destroyed. lockNotHeld is the list's own flag (1 while not held).
#pragma once

#include "client/write_lock.h"

inline void ReleaseListLock(int& lockNotHeld) {
    if (!lockNotHeld) {
        lockNotHeld = 1;
        theWriteLock.Unlock();
    }
}

// Gives back an earlier hold first, so that one list never holds the lock twice; with takeLock,
// false when the lock is refused.
inline bool RenewListLock(int& lockNotHeld, bool takeLock) {
    ReleaseListLock(lockNotHeld);
    if (!takeLock)
        return true;
    if (!theWriteLock.Lock(nullptr))
        return false;
    lockNotHeld = 0;
    return true;
}
