/*
 * Drives one request over a connection: the owner supplies payloads, the socket sends them frame
 * by frame and passes the reply back to the owner. A sent frame leads straight to the next one or,
 * for acknowledged requests, to a wait that HandleReply ends. Reset returns both sides to the
 * start for another attempt.
 */
#include "client/reply_request.h"

#include <new>

#include "client/reply_text.h"
#include "client/reply_upload.h"

CFamilySocket::CFamilySocket(CFamilyRequest* owner) : CRequestDlgSocket(owner), m_owner(owner) {}

void CFamilySocket::BuildRequest(unsigned char* frame) {
    int n = m_owner->BuildPayload(frame + kFrameHeaderSize, m_firstFrame);
    m_firstFrame = false;
    SetFramePayloadLength(frame, uint16_t(n));
    m_frameInFlight = true;
}

void CFamilySocket::SendPending(int error) {
    for (;;) {
        CRequestSocket::SendPending(error);
        // m_frameInFlight lets a frame count as sent only once: a later call with nothing in the
        // buffer stops here instead of starting another frame.
        if (m_finished || m_sendLength != 0 || !m_frameInFlight)
            return;
        // The frame is out.
        m_frameInFlight = false;
        if (m_owner->Acknowledged()) {
            m_awaitingAck = true;
            return;
        }
        if (!m_owner->MoreToSend() || !StartNextFrame())
            return;
        error = 0;
    }
}

int CFamilySocket::HandleReply(char* data, unsigned length, int more) {
    if (m_awaitingAck) {
        if (length == 0) {
            Finish(more ? RC_BAD_RESPONSE : RC_INCOMPLETE);
            return 0;
        }
        switch (ClassifyAck(data, int(length))) {
        case AckReply::Ack:
            // Cleared first, since SendPending may set it again for the next frame.
            m_awaitingAck = false;
            if (m_owner->MoreToSend() && StartNextFrame())
                SendPending(0);
            return 1;
        case AckReply::NoAck:
            // The same frame again, with the sequence number it was first sent with.
            m_awaitingAck = false;
            if (ResendFrame()) {
                // Set here so that SendPending notices when the resent frame is out and waits for
                // its answer again.
                m_frameInFlight = true;
                SendPending(0);
            }
            return 1;
        case AckReply::Other: {
            int error = ParseErrorReply(data, int(length));
            // A negative result means the data was no error reply either.
            Finish(error >= 0 ? error : RC_BAD_RESPONSE);
            return 0;
        }
        }
    }
    int rc = m_owner->ParseReply(data, int(length), more != 0);
    if (rc == kReplyContinue)
        return 1;
    Finish(rc);
    // On success the connection stays for the trailer; a failed reply closes it at once.
    return rc == RC_OK ? 1 : 0;
}

void CFamilySocket::Reset() {
    CRequestDlgSocket::Reset();
    m_firstFrame = true;
    m_frameInFlight = false;
    m_awaitingAck = false;
    m_owner->BeginAttempt();
}

int CFamilyRequest::Run() {
    delete m_connection;
    m_connection = new (std::nothrow) CFamilySocket(this);
    if (!m_connection)
        return 2;
    BeginAttempt();
    return RunHidden();
}
