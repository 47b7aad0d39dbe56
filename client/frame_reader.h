// Receive-side frame assembly: bytes from the connection in, whole frames out.
// Portable; the request socket receives into FreeSpace() and then asks for frames.
#pragma once
#include "client/protocol.h"

class FrameReader {
public:
    enum Step {
        NeedMore,   // receive again
        Frame,      // a whole frame is held: Type(), Payload(), Length(); then Consume()
        Malformed,  // wrong magic or letters, or a length no frame can have: result 12
    };

    char* FreeSpace() { return reinterpret_cast<char*>(buffer_) + count_; }
    int FreeSize() const { return kMaxFrameSize - count_; }
    void Commit(int received) { count_ += received; }
    int Held() const { return count_; }
    void Clear() { count_ = 0; }

    // Looks at the bytes held. Nothing is examined before kFrameCheckSize bytes are held.
    Step Next();
    uint16_t Type() const;
    uint16_t Sequence() const;
    int Length() const;
    char* Payload() { return reinterpret_cast<char*>(buffer_) + kFrameHeaderSize; }
    // Removes the frame that Next() reported and moves the bytes behind it to the front.
    void Consume();

private:
    unsigned char buffer_[kMaxFrameSize];
    int count_ = 0;
};
