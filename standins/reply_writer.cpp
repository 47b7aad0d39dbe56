#include "standins/reply_writer.h"

#include <cstdio>

#include "client/protocol.h"

bool IsReplySeparator(unsigned char c) {
    return c == '=' || c == ',' || c == ';' || c == ':' || c == '>' || c == '\n' || c == 0;
}

void ReplyWriter::Entry(std::string_view bytes) {
    while (!bytes.empty()) {
        if (current_.size() + bytes.size() <= size_t(kMaxPayload)) {
            currentLast_ = current_.size();
            current_.append(bytes);
            return;
        }
        if (!current_.empty()) {
            Flush();
            continue;
        }
        // Longer than a frame: cut after the last separator that fits.
        size_t cut = size_t(kMaxPayload);
        while (cut > 0 && !IsReplySeparator(static_cast<unsigned char>(bytes[cut - 1])))
            --cut;
        if (cut == 0)
            cut = size_t(kMaxPayload);
        currentLast_ = current_.size();
        current_.append(bytes.substr(0, cut));
        Flush();
        bytes.remove_prefix(cut);
    }
}

void ReplyWriter::Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX:", static_cast<unsigned long long>(value));
    Entry(text);
}

void ReplyWriter::Token(std::string_view text) {
    std::string t(text);
    t += ':';
    Entry(t);
}

void ReplyWriter::Text(std::string_view text) {
    std::string t(text);
    t += '\0';
    Entry(t);
}

void ReplyWriter::RawU32LE(uint32_t value) {
    unsigned char b[4];
    PutU32LE(b, value);
    Entry(std::string_view(reinterpret_cast<char*>(b), 4));
}

void ReplyWriter::RawU32BE(uint32_t value) {
    unsigned char b[4];
    PutU32BE(b, value);
    Entry(std::string_view(reinterpret_cast<char*>(b), 4));
}

void ReplyWriter::Flush() {
    if (!current_.empty()) {
        frames_.push_back(std::move(current_));
        lastEntry_.push_back(currentLast_);
    }
    current_.clear();
    currentLast_ = 0;
}

std::vector<std::string> ReplyWriter::Take() {
    Flush();
    // The console looks at a frame only once it holds 4 payload bytes: a short last frame takes
    // the last entry of the frame before it.
    size_t n = frames_.size();
    if (n >= 2 && frames_[n - 1].size() < 4) {
        std::string& before = frames_[n - 2];
        size_t from = lastEntry_[n - 2];
        if (from > 0 && before.size() - from + frames_[n - 1].size() <= size_t(kMaxPayload)) {
            frames_[n - 1] = before.substr(from) + frames_[n - 1];
            before.resize(from);
        }
    }
    // A whole reply of one short count ("0:") would never be looked at: the count is written
    // with leading zeros instead.
    if (frames_.size() == 1 && frames_[0].size() < 4 && frames_[0].size() >= 2 && frames_[0].back() == ':' &&
        frames_[0].find_first_not_of("0123456789ABCDEF") == frames_[0].size() - 1)
        frames_[0].insert(0, 4 - frames_[0].size(), '0');
    lastEntry_.clear();
    return std::move(frames_);
}
