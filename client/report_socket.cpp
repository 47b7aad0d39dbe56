/*
 * Carries one report query on its own connection, sending the ids in successive frames and passing
 * reply data to the owner's parser. The id index kept between frames decides whether another one
 * follows. When the query ends, the socket closes and then reports to the owner.
 */
#include "client/report_socket.h"

namespace {
ReportConnection* OpenReportSocket(DVGReportData* owner) {
    return CReportSocket::Open(owner);
}
}  // namespace

void UseReportSockets() {
    g_openReportConnection = OpenReportSocket;
}

CReportSocket* CReportSocket::Open(DVGReportData* owner) {
    auto* socket = new (std::nothrow) CReportSocket(owner);
    if (!socket) {
        owner->Finish(RC_NO_MEMORY);
        return nullptr;
    }
    if (!socket->ConnectToServer()) {
        delete socket;
        return nullptr;
    }
    return socket;
}

void CReportSocket::BuildRequest(unsigned char* frame) {
    int length = BuildReportPayload(m_owner->m_request, m_firstFrame, m_idIndex, frame + kFrameHeaderSize);
    // The index is 0 both before the first id and after the last, so this flag marks the frame
    // with the head text.
    m_firstFrame = false;
    SetFramePayloadLength(frame, uint16_t(length));
}

void CReportSocket::SendPending(int error) {
    CRequestSocket::SendPending(error);
    // Further frames while ids remain; an id is never split between frames.
    while (!m_finished && m_sendLength == 0 && m_idIndex != 0) {
        if (!StartNextFrame())
            return;
        // Tried at once; if the socket blocks, m_sendLength stays nonzero, the loop ends and the
        // next writable event resumes the sending.
        CRequestSocket::SendPending(0);
    }
}

int CReportSocket::HandleReply(char* data, unsigned length, int more) {
    return m_owner->ParseFrame(data, length, more);
}

void CReportSocket::Finish(int code) {
    if (m_done)
        return;
    m_done = 1;
    CRequestSocket::Finish(code);
    if (code == 0) {
        code = GetLastError();
        if (code == 0)
            code = RC_CONNECTION_LOST;
    }
    // Closed before the report data hears of it: its document may delete us when told.
    CloseConnection();
    m_owner->Finish(code);
}

void CReportSocket::Reset() {
    m_done = 0;
    m_idIndex = 0;
    m_firstFrame = true;
    CRequestSocket::Reset();
}
