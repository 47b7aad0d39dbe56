/*
 * Decides from the bytes held whether a whole frame is ready, then reads its big-endian fields and
 * removes it. Type, Sequence, Length and Payload are meaningful only between Next returning Frame
 * and Consume.
 */
#include "client/frame_reader.h"

#include <cstring>

FrameReader::Step FrameReader::Next() {
    if (count_ < kFrameCheckSize)
        return NeedMore;
    if (!FrameMagicMatches(buffer_))
        return Malformed;
    int length = Length();
    // The receive buffer holds one frame at most: a longer one could never complete.
    if (length > kMaxPayload)
        return Malformed;
    if (count_ < length + kFrameHeaderSize)
        return NeedMore;
    return Frame;
}

uint16_t FrameReader::Type() const {
    return GetU16BE(buffer_ + 14);
}

uint16_t FrameReader::Sequence() const {
    return GetU16BE(buffer_ + 12);
}

int FrameReader::Length() const {
    return GetU16BE(buffer_ + 16);
}

void FrameReader::Consume() {
    int size = Length() + kFrameHeaderSize;
    if (size > count_)
        size = count_;
    // The two ranges may overlap, which memmove allows.
    std::memmove(buffer_, buffer_ + size, count_ - size);
    count_ -= size;
}
