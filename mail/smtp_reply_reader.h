// Cuts an SMTP server's byte stream into reply lines and says which reply class ended.
// Replies are outside input: the buffer is bounded and any byte sequence is handled.
#pragma once

#include <cstddef>

class SmtpReplyReader {
public:
    static constexpr size_t kBufferSize = 512;  // the longest reply line, CR LF included

    // What Next found.
    enum : int {
        kNeedMore = -1,  // no complete line is waiting
        kInvalid = 2,    // a line that starts with no reply class, or one longer than the buffer
        // 3 to 7: a final reply line of class 1 to 5
    };

    // Room left in the buffer; Append takes at most that much.
    size_t Space() const { return kBufferSize - count_; }
    // Appends received bytes; returns how many were taken (all of them when they fit).
    size_t Append(const char* data, size_t length);
    // The next event of the buffered lines. Continuation lines ("250-...") are dropped; a
    // line ends at LF (a CR before it is part of the line end).
    int Next();
    void Clear() { count_ = 0; }

private:
    char buffer_[kBufferSize];
    size_t count_ = 0;
};
