// The request log: one line per request, decoded, flushed at once so tests can read it while the
// service runs. Portable.
//
//   conn=3 peer=127.0.0.1 code=1 name=REQ_REPORT seq=12,13 reply=closed done=yes fault=- | kind=1 ...
//
// seq lists the sequence numbers of the request frames in arrival order (a frame sent again after
// NOACK appears twice); reply says how the reply ended; done says whether "DONE" came after it
// (yes, no, or - when the connection stays open, as for a granted lock). Text after " | " sums up
// the payload.
#pragma once
#include <cstdio>
#include <string>

class RequestLog {
public:
    RequestLog() = default;
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;
    ~RequestLog();
    // Appends to the file (created when missing); false when it cannot be opened.
    bool Open(const std::string& path);
    void Write(const std::string& line);
    bool IsOpen() const { return file_ != nullptr; }

private:
    FILE* file_ = nullptr;
};

const char* RequestCodeName(int code);
