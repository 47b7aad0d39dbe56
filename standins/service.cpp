/*
 * Plays the service's side of the protocol on plain byte strings, with the time passed in by the
 * caller. Received bytes are cut into frames, frames are gathered until they make a whole request,
 * and the answer is queued for sending; the connection then waits for "DONE" or the end of the
 * stream. Scripted faults are picked at a request's first frame and bend the steps after it.
 * Connections share the data set, the script, the logs, the write lock and the reply sequence
 * without a mutex, so their calls must not overlap.
 */
#include "standins/service.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <sstream>

#include "client/protocol.h"
#include "standins/data_files.h"
#include "standins/reply_writer.h"

ServiceState::ServiceState(ServiceOptions o) : options(std::move(o)) {}

// Data comes first, then the logs, then the script, and the first failure ends the start.
// LoadDataSet's result has three cases: below 0 is an error, 0 leads to generated data, above 0
// means the folder's data is in use.
bool ServiceState::Init(std::string* error) {
    bool loaded = false;
    if (!options.dataDir.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(options.dataDir, ignored);
        std::string why;
        int r = LoadDataSet(options.dataDir, data, &why);
        if (r < 0) {
            if (error)
                *error = why;
            return false;
        }
        loaded = r > 0;
    }
    if (!loaded) {
        data = SampleData::Generate(Now(), options.scale);
        // A data folder holds the data set from the first start on.
        if (!options.dataDir.empty() && !SaveDataSet(options.dataDir, data, error))
            return false;
    }
    if (!options.logFile.empty() && !log.Open(options.logFile)) {
        if (error)
            *error = "cannot open the request log " + options.logFile;
        return false;
    }
    if (!options.arrivalFile.empty() && !arrivals.Open(options.arrivalFile)) {
        if (error)
            *error = "cannot open the arrival log " + options.arrivalFile;
        return false;
    }
    if (!options.scriptFile.empty()) {
        std::ifstream in(options.scriptFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!script.Parse(text.str(), error))
            return false;
        // Keeps the first RefreshScript from parsing the same text again.
        scriptStamp_ = text.str();
    }
    return true;
}

uint32_t ServiceState::Now() const {
    if (options.fixedNow)
        return options.fixedNow;
    return uint32_t(std::time(nullptr));
}

// Compares the whole text, not a file time. Text over 1,000,000 bytes is passed over and the
// current script stays.
void ServiceState::RefreshScript() {
    if (options.scriptFile.empty())
        return;
    std::ifstream in(options.scriptFile, std::ios::binary);
    std::stringstream text;
    if (in)
        text << in.rdbuf();
    std::string content = text.str();
    if (content.size() > 1000000 || content == scriptStamp_)
        return;
    // Stored before parsing, so a script with an error is logged once and not again at each new
    // connection. Parsing into a separate object leaves the last good script in force.
    scriptStamp_ = content;
    std::string why;
    FaultScript fresh;
    if (fresh.Parse(content, &why))
        script = std::move(fresh);
    else
        log.Write("script: " + why);
}

void ServiceState::SaveData() {
    if (options.dataDir.empty())
        return;
    std::string why;
    if (!SaveDataSet(options.dataDir, data, &why))
        log.Write("data: " + why);
}

// Code 21 gives "Error:15" plus a NUL. The NUL is added by hand because a string built from a char
// array stops before it.
std::string ErrorPayload(int code) {
    char text[24];
    std::snprintf(text, sizeof text, "Error:%X", unsigned(code));
    return std::string(text) + '\0';
}

// A changed script takes effect with the next connection, since it is reread here. A refused
// connection is logged and closed at once, and Receive then ignores its bytes.
ServiceConnection::ServiceConnection(ServiceState& state, int number, std::string peer, int64_t nowMs)
    : state_(state), number_(number), peer_(std::move(peer)), nowMs_(nowMs) {
    state_.RefreshScript();
    if (state_.script.OnAccept(number_).refuse) {
        faults_.refuse = true;
        Finish("refused", "-");
    }
}

// A connection destroyed before its outcome was logged still gets a line. The lock must go too,
// because the shared state holds a plain pointer to this object.
ServiceConnection::~ServiceConnection() {
    if (!logged_)
        WriteLogLine(request_.code ? "aborted" : "no-request", "-");
    ReleaseLock();
}

void ServiceConnection::ReleaseLock() {
    if (state_.lockHolder == this) {
        state_.lockHolder = nullptr;
        state_.lockPeer.clear();
    }
}

// Gives the earliest deadline that applies in the current phase; -1 marks one that is not set.
// With a reply held until 1200 and the lock to be dropped at 1500, it gives 1200, and 1500 once
// Tick has ended the hold.
int64_t ServiceConnection::WakeAt() const {
    int64_t t = -1;
    auto take = [&](int64_t v) {
        if (v >= 0 && (t < 0 || v < t))
            t = v;
    };
    if (held_)
        take(holdUntil_);
    if (phase_ == Phase::AwaitDone)
        take(doneDeadline_);
    if (phase_ == Phase::LockHeld)
        take(dropLockAt_);
    return t;
}

void ServiceConnection::Tick(int64_t nowMs) {
    nowMs_ = nowMs;
    if (held_ && nowMs >= holdUntil_)
        held_ = false;
    if (phase_ == Phase::AwaitDone && doneDeadline_ >= 0 && nowMs >= doneDeadline_)
        Finish(how_, "no");
    if (phase_ == Phase::LockHeld && dropLockAt_ >= 0 && nowMs >= dropLockAt_) {
        ReleaseLock();
        summary_ = "lock connection dropped";
        Finish("lock-dropped", "-");
    }
}

// The wait for "DONE" is timed from here, not from when the answer was queued, so a scripted delay
// does not use it up. With a timeout of 0 the next Tick ends the connection.
void ServiceConnection::ShutdownDone(int64_t nowMs) {
    shutdownDone_ = true;
    phase_ = Phase::AwaitDone;
    doneDeadline_ = nowMs + state_.options.doneTimeoutMs;
    // "DONE" may already be here.
    if (in_.size() >= 4)
        Finish(how_, in_.compare(0, 4, "DONE") == 0 ? "yes" : "no");
}

void ServiceConnection::Receive(const char* data, size_t size, int64_t nowMs) {
    nowMs_ = nowMs;
    switch (phase_) {
    case Phase::Closed:
    case Phase::Never:
        return;
    // Bytes are added rather than compared at once, because "DONE" may arrive in pieces. Only the
    // first four count, so the buffer is kept small. While still Answering the result waits for
    // ShutdownDone or PeerClosed.
    case Phase::Answering:
    case Phase::AwaitDone:
        // Only "DONE" is expected now.
        if (in_.size() < 16)
            in_.append(data, size < 16 ? size : 16);
        if (phase_ == Phase::AwaitDone && in_.size() >= 4)
            Finish(how_, in_.compare(0, 4, "DONE") == 0 ? "yes" : "no");
        return;
    case Phase::Reading:
    case Phase::LockHeld:
        break;
    }
    in_.append(data, size);
    // One call may bring part of a frame or several frames. The phase is tested again each time
    // round because OnFrame can end the reading; bytes left over then count as the start of
    // "DONE".
    while ((phase_ == Phase::Reading || phase_ == Phase::LockHeld) && in_.size() >= size_t(kFrameHeaderSize)) {
        const auto* head = reinterpret_cast<const unsigned char*>(in_.data());
        uint16_t length = GetU16BE(head + 16);
        // Checked before the payload has arrived, so a bad header closes the connection without
        // waiting for the length it claims, and without a reply.
        if (!FrameMagicMatches(head) || length > kMaxPayload) {
            summary_ = "bad frame header";
            Finish("bad-frame", "-");
            return;
        }
        if (in_.size() < size_t(kFrameHeaderSize) + length)
            return;
        uint16_t sequence = GetU16BE(head + 12);
        uint16_t type = GetU16BE(head + 14);
        // The sequence, type and payload are copied out before the erase, since head points into
        // in_.
        std::string payload = in_.substr(kFrameHeaderSize, length);
        in_.erase(0, size_t(kFrameHeaderSize) + length);
        OnFrame(sequence, type, std::move(payload));
    }
}

void ServiceConnection::OnFrame(uint16_t sequence, uint16_t type, std::string payload) {
    if (payload.size() < 2 || type != FRAME_REQUEST) {
        // The code is kept only so that the log line can name the request.
        if (request_.code == 0 && payload.size() >= 2)
            request_.code = GetU16BE(reinterpret_cast<const unsigned char*>(payload.data()));
        request_.sequences.push_back(sequence);
        ServiceReply r;
        r.frames = {ErrorPayload(RC_BAD_REQUEST)};
        r.how = "bad-request";
        r.summary = type != FRAME_REQUEST ? "frame type " + std::to_string(type) : "no request code";
        Answer(r);
        return;
    }
    int code = GetU16BE(reinterpret_cast<const unsigned char*>(payload.data()));
    if (phase_ == Phase::LockHeld) {
        if (code != REQ_UNLOCK)
            return;  // the lock connection carries nothing else
        // The lock request's code and frames must go, or the unlock code would be taken for a
        // wrong continuation. The unlock request also gets its own faults.
        request_ = RequestFrames{};
        faultsKnown_ = false;
        phase_ = Phase::Reading;
    }
    // Code 0 marks a request that has not begun, so the arrival line and the choice of faults
    // happen once per request, at its first frame.
    if (request_.code == 0) {
        request_.code = code;
        if (state_.arrivals.IsOpen()) {
            long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
            state_.arrivals.Write(std::to_string(ms) + " conn=" + std::to_string(number_) +
                                  " code=" + std::to_string(code));
        }
        faults_ = state_.script.OnRequest(number_, code);
        faultsKnown_ = true;
    } else if (code != request_.code) {
        request_.sequences.push_back(sequence);
        ServiceReply r;
        r.frames = {ErrorPayload(RC_BAD_REQUEST)};
        r.how = "bad-request";
        r.summary = "continuation with code " + std::to_string(code);
        Answer(r);
        return;
    }
    request_.bodies.push_back(payload.substr(2));
    request_.sequences.push_back(sequence);
    if (request_.bodies.size() > 4096) {
        ServiceReply r;
        r.frames = {ErrorPayload(RC_BAD_REQUEST)};
        r.how = "bad-request";
        r.summary = "too many frames";
        Answer(r);
        return;
    }

    // These faults come before CheckRequest, so they strike at the first frame even when more are
    // due. A scripted error likewise answers an incomplete or malformed request.
    if (faults_.drop) {
        Finish("dropped", "-");
        return;
    }
    if (faults_.never) {
        phase_ = Phase::Never;
        how_ = "never";
        return;
    }
    // The lock counts for the peer, not the connection: uploads come over another connection while
    // the lock connection stays open.
    bool holds = state_.lockHolder && state_.lockPeer == peer_;
    if (faults_.error >= 0) {
        ServiceReply r;
        r.frames = {ErrorPayload(faults_.error)};
        char how[24];
        std::snprintf(how, sizeof how, "error=%X", unsigned(faults_.error));
        r.how = how;
        Answer(r);
        return;
    }
    RequestStatus status = CheckRequest(request_);
    if (status == RequestStatus::Malformed) {
        ServiceReply r;
        r.frames = {ErrorPayload(RC_BAD_REQUEST)};
        r.how = "bad-request";
        r.summary = "malformed payload";
        Answer(r);
        return;
    }
    if (IsAcknowledgedUpload(request_.code)) {
        // Only the first frame is checked, so an upload that has begun goes on even if the lock is
        // released meanwhile.
        if (request_.bodies.size() == 1 && !holds) {
            ServiceReply r;
            r.frames = {ErrorPayload(RC_NO_WRITE_LOCK)};
            r.how = "error=15";
            r.summary = "no write lock";
            Answer(r);
            return;
        }
        ++uploadFrames_;
        // The refused frame is taken out again so that its repeat is not stored twice. With noack
        // at 2, the second frame is refused and its repeat counts as the third and is accepted.
        if (faults_.noack == uploadFrames_ && !noackUsed_) {
            noackUsed_ = true;
            request_.bodies.pop_back();
            SendFrames({std::string("NOACK\0", 6)}, false, false);
            return;
        }
        // The last frame gets its acknowledgement first and then, below, the reply to the whole
        // upload.
        SendFrames({std::string("ACK\0", 4)}, uploadFrames_ == 1, false);
        if (status == RequestStatus::NeedMore)
            return;
    } else if (status == RequestStatus::NeedMore) {
        return;
    }
    RequestContext context{state_, this, peer_, holds};
    ServiceReply reply = HandleRequest(context, request_);
    Answer(reply);
}

void ServiceConnection::Answer(const ServiceReply& reply) {
    how_ = reply.how;
    summary_ = reply.summary;
    // In an acknowledged upload the first acknowledgement took the header faults.
    SendFrames(reply.frames, uploadFrames_ == 0, true);
    if (reply.grantLock) {
        state_.lockHolder = this;
        state_.lockPeer = peer_;
        lockGranted_ = true;
        phase_ = Phase::LockHeld;
        WriteLogLine("held", "-");
        // Cleared so that the end of the lock connection, or the unlock request, gets a line of
        // its own.
        logged_ = false;
        if (faults_.dropLockMs >= 0)
            dropLockAt_ = (held_ ? holdUntil_ : nowMs_) + faults_.dropLockMs;
        return;
    }
    // These replies close without waiting for "DONE". The queued bytes still go out, because the
    // caller closes only after sending them.
    if (faults_.cutEntry || faults_.cutFrame || faults_.longFrame) {
        how_ = faults_.cutEntry ? "cut=entry" : faults_.cutFrame ? "cut=frame" : "long-frame";
        Finish(how_, "-");
        return;
    }
    phase_ = Phase::Answering;
    shutdownWanted_ = true;
}

// Head faults touch the first frame and tail faults the last, so a single frame can take both.
// Payloads under 4 bytes are filled up with NULs.
void ServiceConnection::SendFrames(const std::vector<std::string>& payloads, bool headFaults, bool tailFaults) {
    std::string bytes;
    for (size_t i = 0; i < payloads.size(); ++i) {
        std::string payload = payloads[i];
        if (payload.size() < 4)
            payload.resize(4, '\0');
        bool first = i == 0 && headFaults;
        bool last = i + 1 == payloads.size() && tailFaults;
        size_t sendPayload = payload.size();
        uint16_t length = uint16_t(payload.size());
        // For 10 bytes the cut starts at 6 and moves back to 5 if the sixth byte is a separator.
        // The header carries the shortened length.
        if (last && faults_.cutEntry) {
            // End inside a token: the frame stays whole but its last entry is cut.
            size_t cut = payload.size() / 2 + 1;
            while (cut > 1 && IsReplySeparator(static_cast<unsigned char>(payload[cut - 1])))
                --cut;
            payload.resize(cut);
            sendPayload = cut;
            length = uint16_t(cut);
        }
        if (first && faults_.longFrame) {
            payload.resize(2040, ' ');
            sendPayload = payload.size();
            length = 2040;
        }
        // Here the header keeps the full length: of a 10-byte payload it announces 10 and 5
        // follow.
        if (last && faults_.cutFrame)
            sendPayload = payload.size() / 2;
        unsigned char head[kFrameHeaderSize];
        WriteFrameHeaderWith(head, FRAME_REPLY, state_.replySequence++, length);
        if (first && faults_.badMagic)
            head[0] = 'X';
        if (first && faults_.badLetters) {
            head[8] = 'Q';
            head[9] = 'Z';
        }
        if (first && faults_.badType)
            PutU16BE(head + 14, FRAME_REQUEST);
        bytes.append(reinterpret_cast<char*>(head), sizeof head);
        bytes.append(payload, 0, sendPayload);
        if (last && (faults_.cutEntry || faults_.cutFrame))
            break;
    }
    // Sends one well-formed frame too many. The explicit size 9 keeps the closing NUL.
    if (tailFaults && faults_.extra && !faults_.cutEntry && !faults_.cutFrame && !payloads.empty()) {
        std::string extra("Extra:1:\0", 9);
        unsigned char head[kFrameHeaderSize];
        WriteFrameHeaderWith(head, FRAME_REPLY, state_.replySequence++, uint16_t(extra.size()));
        bytes.append(reinterpret_cast<char*>(head), sizeof head);
        bytes += extra;
    }
    Emit(bytes);
}

// The delay runs once per connection, from the first bytes queued. Later bytes join the same
// buffer and wait with them.
void ServiceConnection::Emit(const std::string& bytes) {
    if (!delayUsed_ && faults_.delayMs > 0) {
        delayUsed_ = true;
        held_ = true;
        holdUntil_ = nowMs_ + faults_.delayMs;
    }
    out_ += bytes;
}

void ServiceConnection::PeerClosed(int64_t nowMs) {
    nowMs_ = nowMs;
    switch (phase_) {
    case Phase::Closed:
        return;
    case Phase::AwaitDone:
    case Phase::Answering:
        Finish(how_, in_.size() >= 4 && in_.compare(0, 4, "DONE") == 0 ? "yes" : "no");
        return;
    case Phase::Never:
        Finish("never", "-");
        return;
    case Phase::LockHeld:
        ReleaseLock();
        summary_ = "lock released by close";
        Finish("peer-closed", "-");
        return;
    case Phase::Reading:
        Finish(request_.code ? "peer-closed" : "no-request", "-");
        return;
    }
}

// Only the first outcome is logged. Closing is just requested here; the caller does it once the
// output is sent.
void ServiceConnection::Finish(const std::string& how, const char* done) {
    if (!logged_)
        WriteLogLine(how, done);
    phase_ = Phase::Closed;
    closeWanted_ = true;
}

// Empty fields are written as "-" to keep the columns in place: sequences 5 and 6 give "seq=5,6",
// none gives "seq=-".
void ServiceConnection::WriteLogLine(const std::string& how, const char* done) {
    logged_ = true;
    std::string line = "conn=" + std::to_string(number_) + " peer=" + peer_;
    int code = request_.code;
    if (lockGranted_ && code == 0)
        code = REQ_LOCK;
    line += " code=" + (code ? std::to_string(code) : std::string("-"));
    line += std::string(" name=") + (code ? RequestCodeName(code) : "-");
    line += " seq=";
    for (size_t i = 0; i < request_.sequences.size(); ++i)
        line += (i ? "," : "") + std::to_string(request_.sequences[i]);
    if (request_.sequences.empty())
        line += "-";
    line += " reply=" + how + " done=" + done;
    std::string fault = faults_.Describe();
    line += " fault=" + (fault.empty() ? std::string("-") : fault);
    line += " | " + summary_;
    state_.log.Write(line);
}
