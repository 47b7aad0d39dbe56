// CRequestSocket: one request on one connection to the monitor service. A family derives its
// connection from it and writes the payload and reads the reply:
//
//   class CPingSocket : public CRequestDlgSocket {
//   public:
//       using CRequestDlgSocket::CRequestDlgSocket;
//       void BuildRequest(unsigned char* frame) override {
//           PutU16BE(frame + kFrameHeaderSize, REQ_COUNT_ALERTS);
//           SetFramePayloadLength(frame, 2);
//       }
//       int HandleReply(char* data, unsigned length, int more) override {
//           if (!more && !length) { Finish(RC_INCOMPLETE); return 0; }
//           ...; Finish(RC_OK); return 1;
//       }
//   };
//
// ConnectToServer connects to port 16233 of g_serverAddress; the first writable event sends the
// frame built by BuildRequest; reply frames go to HandleReply (return 0 to close at once); the
// first Finish gives the request its result, after which the next writable event sends the
// trailer "DONE" and shuts the connection down. Deleting the object closes the connection; it
// may be deleted from inside any of its own callbacks (a Finish override that tells an owner who
// deletes it): the socket code touches nothing of it afterwards.
#pragma once
#include <memory>

#include "client/frame_reader.h"
#include "client/protocol.h"
#include "framework/async_socket.h"

// The port ConnectToServer uses: the service's 16233; tests point it at their own service.
extern int g_serverPort;

class CRequestSocket : public CAsyncSocket {
public:
    CRequestSocket();
    ~CRequestSocket() override;

    // Creates the socket (connect and close events) and connects to g_serverAddress: 1 when the
    // connection is made or under way (OnConnect(0) has run when it completed at once), else 0
    // after Finish with the socket error.
    int ConnectToServer();
    // A dotted IPv4 address, else a host name resolved by a blocking lookup (first address).
    // 0 when the name cannot be resolved (the last socket error is then 11001), else the result
    // of starting the connection (a connection under way counts as started).
    int ConnectTo(const char* address, int port);
    // Finish(18).
    void Cancel();
    // Reads what is waiting on the connection when the request is not finished.
    void Drain();

    // Only the first call counts: sets finished and asks for writable events only, so that the
    // next one sends "DONE". Overrides tell their owner after calling this.
    virtual void Finish(int code);
    // Writes the payload behind the header at frame + 18 and its length (SetFramePayloadLength).
    virtual void BuildRequest(unsigned char* frame) = 0;
    // One reply frame (the payload); more is 0 at the end of the reply (an empty frame or the
    // connection closed). 1 to go on; 0 closes the connection at once.
    virtual int HandleReply(char* data, unsigned length, int more) = 0;
    // Back to the unconnected state for a retry with the same object.
    virtual void Reset();
    // Sends what is left of the frame; once it is out, waits for the reply.
    virtual void SendPending(int error);

    void OnConnect(int error) override;
    void OnSend(int error) override;
    void OnReceive(int error) override;
    void OnClose(int error) override;
    // Reads and handles what is waiting, for at most one slice of time; false when the slice ran
    // out and data may still be waiting.
    bool ReadSlice();

    bool IsFinished() const { return m_finished != 0; }
    // Sequence number of the frame in the send buffer.
    uint16_t FrameSequence() const { return GetU16BE(m_sendBuffer + 12); }

protected:
    // Header (new sequence number), BuildRequest, send length and position: the frame goes out
    // on the next writable event (or SendPending).
    void StartFrame();
    // For families that send several frames: ask for writable and closed events again and build
    // the next frame. False after Finish with the socket error (11 when there is none).
    bool StartNextFrame();
    // For families whose frames are acknowledged: sends the frame in the buffer again unchanged
    // (same sequence number). After 3 resends of one frame the request finishes with 12 and this
    // returns false.
    bool ResendFrame();
    // Asks for the given events; on failure finishes with the socket error (11 when none).
    bool Select(long events);
    // Sends "DONE" and shuts the connection down, once.
    void SendTrailer();
    // Shuts down both directions and closes.
    void CloseConnection();

    unsigned char m_sendBuffer[kMaxFrameSize];
    FrameReader m_reader;     // receive buffer and count
    int m_sendLength = 0;     // bytes of the frame to send in all, 0 when nothing is pending
    int m_sendPosition = 0;   // bytes of the frame already sent
    int m_finished = 0;
    int m_resends = 0;        // resends of the frame in the buffer
    bool m_trailerSent = false;
    // Cleared when the object is destroyed: callbacks check it before touching the object.
    std::shared_ptr<bool> m_alive;

    static constexpr int kMaxResends = 3;
};

class CRequestDlg;

// A connection run by a CRequestDlg: its Finish posts WM_REQUEST_DONE with the code to the
// dialog, once.
class CRequestDlgSocket : public CRequestSocket {
public:
    explicit CRequestDlgSocket(CRequestDlg* dialog) : m_dialog(dialog) {}
    void Finish(int code) override;
    void Reset() override;

    CRequestDlg* m_dialog;
    int m_done = 0;
};
