/*
 * Packs upload elements into request frames and follows replies frame by frame until a result code
 * is known. UploadFramer keeps its place in next_, so repeated BuildNext calls walk the element
 * list once, until Rewind. The reply classes latch their first final code in End; later frames
 * return that code again without being read.
 */
#include "client/reply_upload.h"

#include <cstdio>
#include <cstring>

#include "client/reply_text.h"

void UploadFramer::AddText(const char* text) {
    std::string e = text ? text : "";
    e.push_back('\0');
    elements_.push_back(std::move(e));
}

bool UploadFramer::FitsFrames() const {
    for (const std::string& e : elements_)
        if (e.size() > size_t(kRequestTextArea))
            return false;
    return true;
}

int UploadFramer::BuildNext(unsigned char* payload) {
    PutU16BE(payload, code_);
    int length = 2;
    while (next_ < elements_.size()) {
        const std::string& e = elements_[next_];
        // Room left in the whole frame after the header, the code and the elements already
        // written. An element that does not fit stays at next_ for the following frame.
        int free = kMaxFrameSize - kFrameHeaderSize - length;
        if (free < minFree_ || int(e.size()) > free)
            break;
        std::memcpy(payload + length, e.data(), e.size());
        length += int(e.size());
        ++next_;
    }
    return length;
}

std::string HexElement(uint32_t value, char separator) {
    char text[16];
    std::snprintf(text, sizeof text, "%X%c", value, separator);
    return text;
}

int ListReply::Frame(char* data, int length, bool more) {
    if (ended_)
        return result_;
    // Empty frames leave first_ set, so "Error" is looked for in the first frame that has data.
    if (first_ && length > 0) {
        first_ = false;
        int error = ParseErrorReply(data, length);
        if (error >= 0)
            return End(error);
    }
    char* cursor = data;
    int remaining = length;
    if (remaining > 0) {
        if (int rc = Feed(cursor, remaining))
            return End(rc);
    }
    if (!more)
        return End(IsComplete() ? Complete() : RC_INCOMPLETE);
    return kReplyContinue;
}

int FixedReply::Frame(const char* data, int length, bool more) {
    if (ended_)
        return result_;
    if (length > 0) {
        if (have_)
            return End(overlong_);
        if (length >= 5 && std::memcmp(data, "Error", 5) == 0) {
            // ParseErrorReply wants writable text and data is const, hence the copy.
            std::string copy(data, size_t(length));
            return End(ParseErrorReply(copy.data(), length));
        }
        if (length < size_)
            return End(RC_BAD_RESPONSE);
        if (length > size_)
            return End(overlong_);
        bytes_.assign(data, data + length);
        have_ = true;
    }
    // Whole only once the reply has ended: what follows the answer must be seen first.
    if (!more)
        return End(have_ ? RC_OK : RC_INCOMPLETE);
    return kReplyContinue;
}

uint32_t FixedReply::U32LE(int offset) const {
    return offset + 4 <= int(bytes_.size()) ? GetU32LE(bytes_.data() + offset) : 0;
}

int HexAnswerReply::Feed(char*& cursor, int& remaining) {
    if (have_)
        return RC_EXTRA_DATA;
    // The frame's end also ends the number.
    int n = 0;
    // The length 6 leaves out the literal's own NUL, which the last condition tests instead.
    while (n < remaining && std::memchr("=,;:>\n", cursor[n], 6) == nullptr && cursor[n] != 0)
        ++n;
    uint32_t value;
    if (!HexValue32(cursor, n, value))
        return RC_BAD_RESPONSE;
    // One ending byte at n is allowed: "1F" and a newline has n = 2 and remaining = 3 and passes,
    // one more byte fails.
    if (n + 1 < remaining)
        return RC_EXTRA_DATA;
    answer_ = value;
    have_ = true;
    cursor += remaining;
    remaining = 0;
    return RC_OK;
}
