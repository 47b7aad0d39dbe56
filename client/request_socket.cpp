/*
 * Drives one request over a non-blocking socket through event callbacks. ConnectToServer leads to
 * OnConnect, which builds the frame; writable events send it through SendPending, which then
 * switches the socket to reading; ReadSlice cuts the input into frames for HandleReply, and
 * OnClose ends a reply that the peer finished by closing. The first Finish stops reading and
 * leaves only the trailer to send. Finish and HandleReply may delete the object, so code that goes
 * on after them first checks a copy of m_alive taken beforehand. Reset is needed before the same
 * object connects again.
 */
#include "client/request_socket.h"

#include <cstring>

#include "app/settings.h"
#include "client/request_dlg.h"

int g_serverPort = kServicePort;

namespace {
// Longest stretch of reading one connection before the thread pumps its messages again.
constexpr DWORD kReceiveSliceMs = 30;

int ErrorOr(int fallback) {
    int error = CAsyncSocket::GetLastError();
    return error ? error : fallback;
}
}  // namespace

CRequestSocket::CRequestSocket() : m_alive(std::make_shared<bool>(true)) {
    std::memset(m_sendBuffer, 0, sizeof m_sendBuffer);
}

CRequestSocket::~CRequestSocket() {
    *m_alive = false;
    CloseConnection();
}

void CRequestSocket::CloseConnection() {
    if (m_hSocket != INVALID_SOCKET) {
        ShutDown(both);
        Close();
    }
}

int CRequestSocket::ConnectToServer() {
    if (!Create(0, SOCK_STREAM, FD_CONNECT | FD_CLOSE)) {
        Finish(ErrorOr(RC_CANNOT_CONNECT));
        return 0;
    }
    if (ConnectTo(g_serverAddress, g_serverPort)) {
        // A connection made at once is handled here directly, as if the connect event had come.
        OnConnect(0);
        return 1;
    }
    int error = GetLastError();
    if (error == WSAEWOULDBLOCK)
        return 1;
    Finish(error ? error : RC_CANNOT_CONNECT);
    return 0;
}

int CRequestSocket::ConnectTo(const char* address, int port) {
    in_addr host{};
    if (!ResolveHostIPv4(address, host)) {
        // Left as the last socket error, which ConnectToServer reads to report the failed lookup.
        WSASetLastError(kSocketHostNotFound);
        return 0;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    to.sin_addr = host;
    return Connect(reinterpret_cast<const sockaddr*>(&to), sizeof to) ? 1 : 0;
}

void CRequestSocket::Cancel() {
    Finish(RC_CANCELLED);
}

void CRequestSocket::Drain() {
    if (m_finished || m_hSocket == INVALID_SOCKET)
        return;
    u_long waiting = 0;
    if (IOCtl(FIONREAD, &waiting) && waiting > 0)
        OnReceive(0);
}

void CRequestSocket::Finish(int) {
    if (m_finished)
        return;
    m_finished = 1;
    // Writable only: no more readable or closed events; the next writable one sends "DONE".
    if (m_hSocket != INVALID_SOCKET)
        AsyncSelect(FD_WRITE);
}

void CRequestSocket::Reset() {
    m_reader.Clear();
    m_finished = 0;
    m_sendLength = 0;
    m_sendPosition = 0;
    m_resends = 0;
    m_trailerSent = false;
    CloseConnection();
}

bool CRequestSocket::Select(long events) {
    if (AsyncSelect(events))
        return true;
    Finish(ErrorOr(RC_CONNECTION_LOST));
    return false;
}

void CRequestSocket::StartFrame() {
    WriteFrameHeader(m_sendBuffer, FRAME_REQUEST);
    BuildRequest(m_sendBuffer);
    // The length comes back from the header that BuildRequest filled in: a 2-byte payload behind
    // the 18-byte header makes 20 bytes to send.
    m_sendLength = ReadFrameHeader(m_sendBuffer).length + kFrameHeaderSize;
    if (m_sendLength > kMaxFrameSize)
        m_sendLength = kMaxFrameSize;
    m_sendPosition = 0;
    m_resends = 0;
}

bool CRequestSocket::StartNextFrame() {
    // After a frame has gone out, only readable and closed events are on; asking for FD_WRITE
    // again makes Winsock post a writable event if it can send.
    if (!Select(FD_WRITE | FD_CLOSE))
        return false;
    StartFrame();
    return true;
}

bool CRequestSocket::ResendFrame() {
    // The count starts at 0 for each new frame, so three calls resend it and the fourth finishes
    // the request.
    if (m_resends >= kMaxResends) {
        Finish(RC_BAD_RESPONSE);
        return false;
    }
    ++m_resends;
    if (!Select(FD_WRITE | FD_CLOSE))
        return false;
    // SendPending zeroed the length once the frame was out, so it is taken again from the header
    // still in the buffer.
    m_sendLength = ReadFrameHeader(m_sendBuffer).length + kFrameHeaderSize;
    m_sendPosition = 0;
    return true;
}

void CRequestSocket::OnConnect(int error) {
    if (error) {
        Finish(error);
        return;
    }
    if (!AsyncSelect(FD_WRITE | FD_CLOSE)) {
        std::shared_ptr<bool> alive = m_alive;
        Finish(ErrorOr(RC_CONNECTION_LOST));
        if (!*alive)
            return;
    }
    if (m_finished)
        return;
    StartFrame();
}

void CRequestSocket::SendTrailer() {
    if (m_trailerSent || m_hSocket == INVALID_SOCKET)
        return;
    m_trailerSent = true;
    Send("DONE", 4);
    // Cancels all further events, since nothing more is read or sent after the trailer.
    AsyncSelect(0);
    ShutDown(both);
}

void CRequestSocket::OnSend(int error) {
    if (m_finished) {
        SendTrailer();
        return;
    }
    SendPending(error);
}

void CRequestSocket::SendPending(int error) {
    if (error) {
        Finish(error);
        return;
    }
    while (m_sendPosition < m_sendLength) {
        int sent = Send(m_sendBuffer + m_sendPosition, m_sendLength - m_sendPosition);
        if (sent == SOCKET_ERROR) {
            int e = GetLastError();
            if (e == WSAEWOULDBLOCK)
                return;  // the next writable event goes on
            // Cleared before Finish, which may delete the object.
            m_sendLength = m_sendPosition = 0;
            Finish(e ? e : RC_CONNECTION_LOST);
            return;
        }
        m_sendPosition += sent;
    }
    m_sendLength = m_sendPosition = 0;
    // Readable events are asked for only when the whole frame is out, so none arrives halfway
    // through sending.
    Select(FD_READ | FD_CLOSE);
}

void CRequestSocket::OnReceive(int error) {
    if (m_finished)
        return;
    if (error) {
        Finish(error);
        return;
    }
    ReadSlice();
}

bool CRequestSocket::ReadSlice() {
    std::shared_ptr<bool> alive = m_alive;
    // A long reply is read in slices: after kReceiveSliceMs the thread goes back to its messages,
    // and the next read event (posted again while data waits) or the idle drain goes on.
    const DWORD sliceStart = ::GetTickCount();
    while (!m_finished) {
        // Unsigned subtraction holds across the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32
        // ms, which ends the slice.
        if (::GetTickCount() - sliceStart >= kReceiveSliceMs)
            return false;
        int got = Receive(m_reader.FreeSpace(), m_reader.FreeSize());
        if (got == SOCKET_ERROR) {
            int e = GetLastError();
            if (e != WSAEWOULDBLOCK)
                Finish(e);
            return true;
        }
        if (got == 0)
            return true;  // the peer closed: OnClose ends the reply
        m_reader.Commit(got);
        while (!m_finished) {
            FrameReader::Step step = m_reader.Next();
            if (step == FrameReader::NeedMore)
                break;
            if (step == FrameReader::Malformed) {
                Finish(RC_BAD_RESPONSE);
                return true;
            }
            if (m_reader.Type() == FRAME_REPLY) {
                int length = m_reader.Length();
                // An empty reply frame marks the end of the reply, so more is 0 exactly when the
                // length is.
                int goOn = HandleReply(m_reader.Payload(), unsigned(length), length != 0);
                if (!*alive)
                    return true;
                if (!goOn) {
                    CloseConnection();
                    return true;
                }
            } else {
                Finish(RC_BAD_RESPONSE);
                if (!*alive)
                    return true;
            }
            // Consumed only after HandleReply, because the payload it parses belongs to the
            // reader.
            m_reader.Consume();
            if (m_reader.Held() == 0)
                break;
        }
    }
    return true;
}

void CRequestSocket::OnClose(int) {
    // A close queued before Finish does nothing afterwards.
    if (m_finished)
        return;
    std::shared_ptr<bool> alive = m_alive;
    // What the peer sent before it closed is read first, a slice at a time: the close comes back
    // after the thread's waiting messages while data is left.
    if (m_hSocket != INVALID_SOCKET && !ReadSlice()) {
        // Posting the close again brings the next slice; it is not done once a result exists or
        // the object is gone.
        if (*alive && !m_finished)
            PostEvent(FD_CLOSE);
        return;
    }
    if (!*alive || m_finished)
        return;
    // Null data with more at 0 tells the family that the connection ended the reply.
    int goOn = HandleReply(nullptr, 0, 0);
    if (!*alive)
        return;
    // The reply has ended: a family that did not finish on it would wait for ever.
    if (!m_finished) {
        Finish(RC_INCOMPLETE);
        if (!*alive)
            return;
    }
    if (!goOn)
        CloseConnection();
}

void CRequestDlgSocket::Finish(int code) {
    // m_done keeps a second Finish from posting twice; Reset clears it so that a retry can report
    // again.
    if (m_done)
        return;
    m_done = 1;
    CRequestSocket::Finish(code);
    if (m_dialog && m_dialog->m_hWnd)
        ::PostMessageA(m_dialog->m_hWnd, WM_REQUEST_DONE, WPARAM(code), 0);
}

void CRequestDlgSocket::Reset() {
    m_done = 0;
    CRequestSocket::Reset();
}
