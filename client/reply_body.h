// What the kind-specific reply grammars share. Portable.
#pragma once
#include <cstdint>

// The node table of a report reply as the grammars see it: position -> node id.
class NodeTableView {
public:
    virtual ~NodeTableView() = default;
    virtual uint32_t NodeCount() const = 0;
    virtual int32_t NodeIdAt(uint32_t position) const = 0;
};

// A grammar for the part of a report reply after its node table (or after the echo, for the
// mail report). Feed takes the rest of one frame and returns 0 when every byte was used, or the
// result code that ends the reply (12 malformed, 13 no memory, 14 extra data). A frame may end
// at any token boundary; a token cut by the frame's end is malformed. End is called once the
// reply has ended and returns 0 or 15 (incomplete), or the code of a failure in the work left
// for the end.
class ReplyBody {
public:
    virtual ~ReplyBody() = default;
    virtual int Feed(char*& cursor, int& remaining) = 0;
    virtual bool IsComplete() const = 0;
    virtual int End() { return IsComplete() ? 0 : 15; }
};
