/*
 * Gathers received bytes in a fixed buffer and takes whole lines off its front, turning the last
 * line of a reply into its class number; Append and Next must alternate, since Next makes the
 * room.
 */
#include "mail/smtp_reply_reader.h"

#include <cstring>

size_t SmtpReplyReader::Append(const char* data, size_t length) {
    size_t n = length < Space() ? length : Space();
    if (n) std::memcpy(buffer_ + count_, data, n);
    count_ += n;
    return n;
}

int SmtpReplyReader::Next() {
    for (;;) {
        const char* lf = static_cast<const char*>(std::memchr(buffer_, '\n', count_));
        if (!lf) {
            if (count_ == kBufferSize) {
                count_ = 0;
                return kInvalid;
            }
            return kNeedMore;
        }
        size_t lineLength = static_cast<size_t>(lf - buffer_) + 1;
        char first = buffer_[0];
        bool continuation = lineLength > 4 && buffer_[3] == '-';
        // The move overwrites the line, so first and continuation are read before it.
        std::memmove(buffer_, buffer_ + lineLength, count_ - lineLength);
        count_ -= lineLength;
        if (first < '1' || first > '5') {
            count_ = 0;
            return kInvalid;
        }
        // "250 OK" gives 3 + 1 = 4.
        if (!continuation) return 3 + (first - '1');
    }
}
