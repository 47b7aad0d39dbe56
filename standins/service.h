// The sample monitor service without sockets: the shared state of one service and the protocol
// state machine of one connection. The socket layer feeds bytes in and sends what comes out.
// Portable.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standins/digest.h"
#include "standins/fault_script.h"
#include "standins/request_log.h"
#include "standins/sample_data.h"

// How a report reply's echo gives the period of a request that counts back from now: as
// absolute times, as a real service may, or as the request sent it.
enum class EchoPeriod { Absolute, AsSent };

struct ServiceOptions {
    DigestSeed seed = kDefaultDigestSeed;
    EchoPeriod echoPeriod = EchoPeriod::Absolute;
    // The clock of the data set and of relative report times; 0: the real clock.
    uint32_t fixedNow = 0;
    int scale = 1;
    // How long to wait for "DONE" or the end of stream after a reply.
    int doneTimeoutMs = 5000;
    std::string scriptFile;     // reread whenever it changes
    std::string logFile;
    // One line per request when its first frame arrives: the wall-clock time in milliseconds
    // since 1970, the connection and the code. For timing a client from outside.
    std::string arrivalFile;
    std::string dataDir;        // load at start when it holds a data set; save after stores
};

// What the last login of a peer gave.
constexpr uint32_t kNoLogin = 0xFFFFFFFE;

class ServiceConnection;

class ServiceState {
public:
    explicit ServiceState(ServiceOptions options);
    // Loads the data set from the data folder when one is there, else generates it; opens the
    // log and reads the script. False with a message when the script or the data cannot be read.
    bool Init(std::string* error);

    uint32_t Now() const;
    // Rereads the script file when it changed since the last look.
    void RefreshScript();
    // Saves the data set to the data folder, when there is one.
    void SaveData();

    ServiceOptions options;
    SampleData data;
    FaultScript script;
    RequestLog log;
    RequestLog arrivals;
    std::map<std::string, uint32_t> lastLogin;   // peer address -> access
    ServiceConnection* lockHolder = nullptr;
    std::string lockPeer;
    uint16_t replySequence = 1;
    int connectionCount = 0;

private:
    std::string scriptStamp_;
};

// The answer to one complete request.
struct ServiceReply {
    std::vector<std::string> frames;    // payloads
    std::string how = "closed";         // for the log
    std::string summary;                // for the log
    bool grantLock = false;             // keep the connection open as the lock connection
};

struct RequestContext {
    ServiceState& state;
    ServiceConnection* connection;
    const std::string& peer;
    bool holdsLock;                     // the peer holds the write lock
};

// Frames of one request after the request code of each (the code is the same in all).
struct RequestFrames {
    int code = 0;
    std::vector<std::string> bodies;
    std::vector<uint16_t> sequences;
};

enum class RequestStatus { NeedMore, Complete, Malformed };
// Whether the frames so far make a whole request.
RequestStatus CheckRequest(const RequestFrames& request);
// Whether each frame of this code is acknowledged.
bool IsAcknowledgedUpload(int code);
bool IsStore(int code);
// Answers a complete request (also with "Error" replies).
ServiceReply HandleRequest(RequestContext& context, const RequestFrames& request);
// "Error" with a hexadecimal code, as one frame.
std::string ErrorPayload(int code);

class ServiceConnection {
public:
    ServiceConnection(ServiceState& state, int number, std::string peer, int64_t nowMs);
    ~ServiceConnection();
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    void Receive(const char* data, size_t size, int64_t nowMs);
    // The peer closed its sending side (or the connection broke).
    void PeerClosed(int64_t nowMs);
    void Tick(int64_t nowMs);

    // Bytes ready to go out now; the socket layer erases what it sent.
    std::string& Outgoing() { return held_ ? empty_ : out_; }
    // Once the outgoing bytes are sent: shut the sending side down (then keep reading).
    bool ShutdownWanted() const { return shutdownWanted_ && !shutdownDone_ && !held_; }
    void ShutdownDone(int64_t nowMs);
    // Close the socket once the outgoing bytes are sent (or at once when abort is set).
    bool CloseWanted() const { return closeWanted_ && !held_; }
    // Next time Tick must run, -1 for none.
    int64_t WakeAt() const;
    int Number() const { return number_; }
    const std::string& Peer() const { return peer_; }

private:
    enum class Phase { Reading, Answering, LockHeld, AwaitDone, Never, Closed };

    void OnFrame(uint16_t sequence, uint16_t type, std::string payload);
    void Answer(const ServiceReply& reply);
    void SendFrames(const std::vector<std::string>& payloads, bool headFaults, bool tailFaults);
    void Emit(const std::string& bytes);
    void Finish(const std::string& how, const char* done);
    void WriteLogLine(const std::string& how, const char* done);
    void ReleaseLock();

    ServiceState& state_;
    int number_;
    std::string peer_;
    int64_t nowMs_ = 0;
    Phase phase_ = Phase::Reading;
    std::string in_;
    std::string out_;
    std::string empty_;
    bool held_ = false;
    int64_t holdUntil_ = -1;
    bool delayUsed_ = false;
    bool shutdownWanted_ = false;
    bool shutdownDone_ = false;
    bool closeWanted_ = false;
    int64_t doneDeadline_ = -1;
    int64_t dropLockAt_ = -1;
    RequestFrames request_;
    FaultActions faults_;
    bool faultsKnown_ = false;
    int uploadFrames_ = 0;
    bool noackUsed_ = false;
    std::string how_;
    std::string summary_;
    bool logged_ = false;
    bool lockGranted_ = false;
};
