// The request families' common machinery on Win32: a family dialog builds its payloads and
// parses its reply; its connection sends the frames (continuation frames back to back, or one
// at a time acknowledged with "ACK" and resent unchanged after "NOACK") and hands the reply
// frames over.
//
//   class CCountRequest : public CFamilyRequest {
//       int BuildPayload(unsigned char* p, bool) override { PutU16BE(p, 19); return 2; }
//       int ParseReply(char* d, int n, bool more) override { return m_reply.Frame(d, n, more); }
//       RawAnswerReply m_reply;
//   };
//   CCountRequest dlg;
//   if (dlg.Run() == 1) use(dlg.m_answer);
#pragma once
#include <cstdint>

#include "client/request_dlg.h"

class CFamilyRequest;

class CFamilySocket : public CRequestDlgSocket {
public:
    explicit CFamilySocket(CFamilyRequest* owner);

    void BuildRequest(unsigned char* frame) override;
    int HandleReply(char* data, unsigned length, int more) override;
    void SendPending(int error) override;
    void Reset() override;

    CFamilyRequest* m_owner;
    bool m_firstFrame = true;
    bool m_frameInFlight = false;  // the frame in the send buffer is not all out yet
    bool m_awaitingAck = false;
};

class CFamilyRequest : public CRequestDlg {
public:
    CFamilyRequest() : CRequestDlg(IDD_REQUEST) {}

    // A new connection (an earlier one is deleted) and the hidden run: RunHidden's result, or 2
    // when the connection cannot be allocated.
    int Run();

    // The payload after the frame header: the request code first. Returns its length.
    virtual int BuildPayload(unsigned char* payload, bool firstFrame) = 0;
    // More frames follow the one just sent.
    virtual bool MoreToSend() const { return false; }
    // Each frame is acknowledged before the next one goes.
    virtual bool Acknowledged() const { return false; }
    // One reply frame after the acknowledgements: kReplyContinue, or the result code.
    virtual int ParseReply(char* data, int length, bool more) = 0;
    // Before every attempt (the first and each retry): rewind the upload, restart the parser.
    virtual void BeginAttempt() {}
};
