// theWriteLock: the service's write lock, which one console at a time may hold. Code 16 takes it
// on a connection that stays open while it is held; code 17 gives it back on the same one.
//
//   if (theWriteLock.Lock(nullptr)) { Store(); theWriteLock.Unlock(); }
//
// The lock nests: a holder may call operations that take it again; only the outermost Unlock
// sends code 17. Lock and Unlock wait in message loops of their own (every message of the
// thread is dispatched meanwhile); a Lock called from a handler while an outer Lock still waits
// for the answer shares that answer instead of opening a second connection.
#pragma once
#include "client/login_protocol.h"
#include "client/request_socket.h"

// Posted to the notify window when the service drops a held lock: lParam the close's error.
constexpr UINT WM_WRITELOCK_LOST = WM_USER + 202;

class CWriteLockSocket : public CRequestSocket {
public:
    enum State { Idle = 0, Locking = 1, Held = 2, Unlocking = 3, Released = 4, Failed = 5, Lost = 6 };

    void BuildRequest(unsigned char* frame) override;
    int HandleReply(char* data, unsigned length, int more) override;
    void Finish(int code) override;
    void OnClose(int error) override;
    // Builds code 17 and sends it on this connection.
    bool SendUnlock();

    int m_state = Idle;
    HWND m_notifyWnd = nullptr;
};

class CWriteLock {
public:
    CWriteLock() = default;
    ~CWriteLock();
    CWriteLock(const CWriteLock&) = delete;
    CWriteLock& operator=(const CWriteLock&) = delete;

    // 1 held, 0 refused (a refusal has shown "Unable to obtain write access to server: %s").
    int Lock(HWND notifyWnd);
    // 0 when the lock is not held; 1 otherwise (code 17 goes out after the outermost call, unless
    // the service dropped the lock meanwhile).
    int Unlock();
    WriteLockMode GetMode() const { return WriteLockMode(m_mode); }

    CWriteLockSocket* m_connection = nullptr;  // owned; null while the lock is not held
    int m_mode = WLM_NOT_LOGGED_IN;
    int m_nesting = 0;
    // How long the lock's loops wait for the service's answer before giving up with 11.
    DWORD m_answerTimeout = 30000;

private:
    // Dispatches the thread's messages while the connection is still conn and its state is
    // state, for at most the answer timeout. False when the quit message came (re-posted).
    void WaitWhile(CWriteLockSocket* conn, int state);
    void Drop(CWriteLockSocket* conn);
};

extern CWriteLock theWriteLock;
