/*
 * Takes and gives back the write lock by moving a socket object through its states while the
 * calling thread keeps dispatching messages. Lock and Unlock set the state, start the request and
 * sit in WaitWhile; the socket's reply and close handlers change m_state, which ends the wait.
 * Handlers run during that wait may call Lock or Unlock again, so the connection pointer is
 * compared with m_connection before it is used afterwards. m_nesting counts the holders, and
 * m_mode is what the rest of the program sees.
 */
#include "client/write_lock.h"

#include "framework/message_box.h"
#include "framework/message_loop.h"
#include "framework/nested_loop.h"
#include "framework/res_string.h"
#include "res/resource.h"

CWriteLock theWriteLock;

void CWriteLockSocket::BuildRequest(unsigned char* frame) {
    // The code is chosen from m_state, so the state has to be set before a frame is built: Lock
    // does so before connecting, SendUnlock before StartFrame.
    PutU16BE(frame + kFrameHeaderSize, m_state == Unlocking ? REQ_UNLOCK : REQ_LOCK);
    SetFramePayloadLength(frame, 2);
}

int CWriteLockSocket::HandleReply(char* data, unsigned length, int more) {
    if (!more && length == 0 && !data) {
        // The end of the reply without an answer.
        Finish(RC_CONNECTION_LOST);
        return 0;
    }
    LockReply reply = ParseLockReply(data, length);
    if (!reply.finish)
        return 1;
    Finish(reply.code);
    return reply.keepOpen ? 1 : 0;
}

void CWriteLockSocket::Finish(int code) {
    if (code == RC_OK && m_state == Locking) {
        // Held: the connection stays open and readable, so a dropped lock is noticed.
        m_state = Held;
        return;
    }
    if (code == RC_OK && m_state == Unlocking) {
        CRequestSocket::Finish(code);
        m_state = Released;
        // The connection is deleted as soon as Unlock returns: the trailer goes out now.
        SendTrailer();
        return;
    }
    // Success in a state that awaits no answer changes nothing.
    if (code == RC_OK)
        return;
    // The state is read before the base Finish runs, and the branches below decide by this earlier
    // value.
    int state = m_state;
    if (state == Released || state == Failed || state == Lost)
        return;
    CRequestSocket::Finish(code);
    if (state == Locking) {
        m_state = Failed;
        std::string format = LoadResString(IDS_WRITE_LOCK_REFUSED);
        std::string text = GetRequestErrorText(code);
        // The error text replaces the two characters of the placeholder; a format without one is
        // shown unchanged.
        size_t at = format.find("%s");
        if (at != std::string::npos)
            text = format.substr(0, at) + text + format.substr(at + 2);
        DvgMessageBox(text.c_str(), nullptr, MB_OK);
    } else if (state == Unlocking) {
        // A failed unlock still counts as released, so the wait in Unlock ends and the connection
        // is dropped.
        m_state = Released;
    } else {
        m_state = Failed;
    }
}

void CWriteLockSocket::OnClose(int error) {
    int state = m_state;
    if (state == Released || state == Failed || state == Lost)
        return;
    m_state = Lost;
    CloseConnection();
    if (m_notifyWnd)
        ::PostMessageA(m_notifyWnd, WM_WRITELOCK_LOST, 0, LPARAM(error));
}

bool CWriteLockSocket::SendUnlock() {
    m_state = Unlocking;
    // Empties the reader so that what is left of the lock's reply is not taken for the answer to
    // the unlock.
    m_reader.Clear();
    if (!AsyncSelect(FD_WRITE | FD_CLOSE)) {
        Finish(RC_CONNECTION_LOST);
        return false;
    }
    StartFrame();
    return true;
}

CWriteLock::~CWriteLock() {
    delete m_connection;
}

void CWriteLock::WaitWhile(CWriteLockSocket* conn, int state) {
    CNestedLoop nested;
    DWORD start = GetTickCount();
    // Never dereference conn once an inner Unlock or Lock has deleted it.
    while (m_connection == conn && conn->m_state == state) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Leaving Locking or Unlocking here makes the caller treat the request as over,
                // while the quit message goes back in the queue for the outer loop.
                conn->m_state = CWriteLockSocket::Failed;
                PostQuitMessage(int(msg.wParam));
                return;
            }
            if (!PreTranslateThreadMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        // The unsigned difference stays right when the tick count wraps: a start of 0xFFFFFFF0 and
        // a present count of 0x10 give 32 ms. The check is reached when the queue is empty.
        DWORD waited = GetTickCount() - start;
        if (waited >= m_answerTimeout) {
            // The service never answered.
            conn->Finish(RC_CONNECTION_LOST);
            if (m_connection == conn && conn->m_state == state)
                conn->m_state = CWriteLockSocket::Failed;
            return;
        }
        // Sleeps until a message comes or the rest of the time is used up, for example 18000 ms
        // after 12000 of 30000.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, m_answerTimeout - waited, QS_ALLINPUT);
    }
}

void CWriteLock::Drop(CWriteLockSocket* conn) {
    // A connection that an inner call has already replaced or deleted no longer matches, so it is
    // not deleted twice.
    if (m_connection == conn) {
        m_connection = nullptr;
        delete conn;
    }
}

int CWriteLock::Lock(HWND notifyWnd) {
    if (m_mode == WLM_NOT_LOGGED_IN || m_mode == WLM_READ_ONLY)
        return 0;
    if (m_nesting > 0) {
        m_mode = WLM_LOCK_HELD;
        ++m_nesting;
        return 1;
    }
    CWriteLockSocket* conn = m_connection;
    if (!conn || conn->m_state != CWriteLockSocket::Locking) {
        // No lock being taken: a new connection (an old one left by a lost lock goes).
        Drop(conn);
        conn = new (std::nothrow) CWriteLockSocket;
        if (!conn)
            return 0;
        m_connection = conn;
        conn->m_notifyWnd = notifyWnd;
        conn->m_state = CWriteLockSocket::Locking;
        // A connect that failed may have moved the state on already; it is overwritten only if it
        // still says Locking.
        if (!conn->ConnectToServer() && conn->m_state == CWriteLockSocket::Locking)
            conn->m_state = CWriteLockSocket::Failed;
    }
    // An outer Lock may be waiting here already: both wait for the one answer.
    WaitWhile(conn, CWriteLockSocket::Locking);
    if (m_connection != conn)
        return 0;  // dropped meanwhile by an inner caller
    if (conn->m_state == CWriteLockSocket::Held) {
        m_mode = WLM_LOCK_HELD;
        // Callers that shared one answer each add their own count, so each owes an Unlock.
        ++m_nesting;
        return 1;
    }
    Drop(conn);
    return 0;
}

int CWriteLock::Unlock() {
    if (m_mode != WLM_LOCK_HELD)
        return 0;
    // After two Locks the first Unlock goes from 2 to 1 and returns here; the second reaches 0 and
    // talks to the service.
    if (--m_nesting > 0)
        return 1;
    m_nesting = 0;
    CWriteLockSocket* conn = m_connection;
    if (conn && conn->m_state == CWriteLockSocket::Held) {
        if (conn->SendUnlock())
            WaitWhile(conn, CWriteLockSocket::Unlocking);
    }
    Drop(conn);
    m_mode = WLM_WRITABLE;
    return 1;
}
