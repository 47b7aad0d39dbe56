// Multi-frame uploads (ratings, groups, rules) and the reply base of the list families.
// Portable.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/protocol.h"

// Bytes of a request frame after the header and the request code.
constexpr int kRequestTextArea = kMaxPayload - 2;  // 2028

// An upload as a list of elements that are never split between frames: each frame carries the
// request code and then whole elements while they fit (and, where the family asks for it, while
// at least minFree bytes of the 2048 are still free before the element).
class UploadFramer {
public:
    UploadFramer(uint16_t code, int minFree) : code_(code), minFree_(minFree) {}
    void Add(std::string element) { elements_.push_back(std::move(element)); }
    void AddText(const char* text);  // the text with its NUL
    // False when an element could never fit a frame: refuse before sending anything.
    bool FitsFrames() const;
    // Writes the next frame's payload (code first); returns its length. Call while !Done().
    int BuildNext(unsigned char* payload);
    bool Done() const { return next_ >= elements_.size(); }
    void Rewind() { next_ = 0; }
    size_t ElementCount() const { return elements_.size(); }

private:
    uint16_t code_;
    int minFree_;
    size_t next_ = 0;
    std::vector<std::string> elements_;
};

std::string HexElement(uint32_t value, char separator);  // "%X" and the separator

// A list family's reply: an optional "Error" in the first frame, then the family's grammar
// over the frames. Frame returns kReplyContinue while the reply goes on, else its result code.
constexpr int kReplyContinue = -1;

class ListReply {
public:
    virtual ~ListReply() = default;
    int Frame(char* data, int length, bool more);
    bool Ended() const { return ended_; }
    int Result() const { return result_; }

protected:
    void RestartReply() { first_ = true; ended_ = false; result_ = kReplyContinue; }
    // Consumes the frame; 0 or an error code.
    virtual int Feed(char*& cursor, int& remaining) = 0;
    virtual bool IsComplete() const = 0;
    // Called once when the reply ended complete; may still fail.
    virtual int Complete() { return RC_OK; }

private:
    int End(int code) { ended_ = true; result_ = code; return code; }
    bool first_ = true;
    bool ended_ = false;
    int result_ = kReplyContinue;
};

// A reply of fixed size (raw answers and records): the first frame with data must hold at least
// `size` bytes (else 12) and no more (else `overlong`: 14, or 12 where any other length is
// malformed). The reply succeeds only when it ends (an empty frame or the close) after that
// frame; data in a later frame is `overlong` too. The end of the reply before any data is 15.
class FixedReply {
public:
    explicit FixedReply(int size, int overlong = RC_EXTRA_DATA) : size_(size), overlong_(overlong) {}
    // kReplyContinue while the reply goes on, else its result code.
    int Frame(const char* data, int length, bool more);
    // The bytes, once the reply has succeeded.
    const unsigned char* Bytes() const { return bytes_.data(); }
    uint32_t U32LE(int offset) const;
    bool Ended() const { return ended_; }
    bool Succeeded() const { return ended_ && result_ == RC_OK; }

private:
    int End(int code) { ended_ = true; result_ = code; return code; }
    int size_;
    int overlong_;
    bool have_ = false;
    bool ended_ = false;
    int result_ = kReplyContinue;
    std::vector<unsigned char> bytes_;
};

// A raw little-endian u32 answer alone (codes 19, 21 and the end of a group upload).
class RawAnswerReply : public FixedReply {
public:
    RawAnswerReply() : FixedReply(4) {}
    uint32_t Answer() const { return U32LE(0); }
};

// A reply of one hexadecimal number (the answer to codes 3, 4, 5 and 13): the number is the
// first frame's whole text (a separator or NUL may end it). Anything after it, in that frame or
// a later one, is 14; like every reply it succeeds only when it ends.
class HexAnswerReply : public ListReply {
public:
    void Begin() {
        RestartReply();
        have_ = false;
        answer_ = 0;
    }
    // The number, once the reply has succeeded.
    uint32_t Answer() const { return answer_; }

protected:
    int Feed(char*& cursor, int& remaining) override;
    bool IsComplete() const override { return have_; }

private:
    bool have_ = false;
    uint32_t answer_ = 0;
};
