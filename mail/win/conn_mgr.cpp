/*
 * Brings a stream from a host name to a connection, driven by events. Connect starts it, Run
 * repeats Step while there is something to do at once, and the callbacks of the lookup and the
 * stream supply the later events. Meanwhile the stream reports to this object; Finish hands it to
 * the owner named in Connect and then reports the result.
 */
#include "mail/win/conn_mgr.h"

#include "mail/name_server_list.h"

// The owner is not told, but the stream is still handed on, so it does not keep reporting to a
// destroyed object.
CConnMgr::~CConnMgr() { Abort(false); }

int CConnMgr::Connect(const char* host, unsigned short port, CStreamSocket* stream,
                      CStreamOwner* streamOwner, unsigned streamValue) {
    if (state_ != kIdle || !stream) return 0;
    host_ = host ? host : "";
    port_ = port;
    stream_ = stream;
    streamOwner_ = streamOwner;
    streamValue_ = streamValue;
    notify_ = true;
    lastError_ = 0;
    stream_->SetOwner(this, 0);
    stream_->Close();
    state_ = kResolve;
    // This may run to the end at once: with an empty host, ConnectionDone gets kFailed before
    // Connect returns 1.
    Run(kContinue);
    return 1;
}

void CConnMgr::Abort(bool notify) {
    if (state_ == kIdle) return;
    notify_ = notify;
    Run(kAbortEvent);
}

void CConnMgr::LookupDone(unsigned, int error) { Run(kLookupDone, error); }

void CConnMgr::StreamCallback(unsigned, int type, int error, const void*) {
    if (type == kStreamConnected) {
        Run(kConnectEvent, error);
        return;
    }
    if (stream_) stream_->Close();
    WinsockFatalError("Unexpected socket event in CConnMgr::StreamCallback");
    if (state_ != kIdle) Finish(kFailed);  // reached only when a test hook took the error
}

void CConnMgr::Run(int event, int error) {
    while (Step(event, error)) {
        event = kContinue;
        error = 0;
    }
}

bool CConnMgr::Step(int event, int error) {
    const State before = state_;
    again_ = false;
    switch (state_) {
    case kIdle:
        return false;
    case kResolve: {
        uint32_t address;
        if (ParseIPv4(host_, address)) {
            // Keeps TryNext from asking lookup_ for a next address, as no lookup was started for
            // this host.
            dotted_ = true;
            address_ = {};
            address_.sin_family = AF_INET;
            address_.sin_addr.s_addr = htonl(address);
            state_ = kConnect;
            break;
        }
        dotted_ = false;
        lookup_.SetHost(host_.c_str());
        state_ = kAwaitLookup;  // first: the owner may hear of the lookup's end at once
        // An empty or overlong host never reaches Start, so it gets its error code below.
        if (host_.empty() || host_.size() > 255 || (lastError_ = lookup_.Start(this, 0)) != 0) {
            if (host_.empty() || host_.size() > 255) lastError_ = WSAHOST_NOT_FOUND;
            Finish(kFailed);
        }
        break;
    }
    case kAwaitLookup:
        if (event == kLookupDone) {
            if (error) {
                lastError_ = error;
                Finish(kFailed);
            } else if (!lookup_.FirstAddress(address_)) {
                lastError_ = WSANO_DATA;  // a name without an address: no connection, no end
                Finish(kFailed);
            } else {
                state_ = kConnect;
            }
        } else if (event == kAbortEvent) {
            lookup_.Cancel();
            Finish(kCancelled);
        }
        break;
    case kConnect: {
        address_.sin_port = htons(port_);
        state_ = kAwaitConnect;
        // A callback from inside Connect may already have finished the attempt and cleared
        // stream_; the test of state_ below keeps TryNext from using it then.
        int result = stream_->Connect(address_);
        // An unreachable network is mostly known at once, not by a later event: both mean
        // that the next address may still work.
        if (result != 0 && result != kWsaWouldBlock && state_ == kAwaitConnect) TryNext(result);
        break;
    }
    case kAwaitConnect:
        if (event == kConnectEvent) {
            if (error == 0) Finish(kConnected);
            else TryNext(error);
        } else if (event == kAbortEvent) {
            stream_->Close();
            Finish(kCancelled);
        }
        break;
    }
    // When Connect fails at once, one Step goes from kConnect to kAwaitConnect and back, so the
    // state looks unchanged; again_ keeps Run going.
    return state_ != before || again_;
}

// Only an unreachable network or a timeout leads to the next address; another error, such as a
// refused connection, ends the attempt. The stream is closed either way, before it is used again
// or handed on.
void CConnMgr::TryNext(int error) {
    lastError_ = error;
    stream_->Close();
    if ((error == kWsaNetUnreachable || error == kWsaTimedOut) && !dotted_ &&
        lookup_.NextAddress(address_)) {
        state_ = kConnect;
        again_ = true;  // Connect once more, now with the next address
    } else
        Finish(kFailed);
}

// The state is idle and the stream handed on before the owner is told, so the owner may call
// Connect again from ConnectionDone. It must not destroy this object there, as Step still reads
// members afterwards.
void CConnMgr::Finish(int result) {
    state_ = kIdle;
    host_.clear();
    CStreamSocket* stream = stream_;
    stream_ = nullptr;
    if (stream) stream->SetOwner(streamOwner_, streamValue_);
    if (notify_ && owner_) owner_->ConnectionDone(value_, result);
}
