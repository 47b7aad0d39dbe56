// The traffic, period and timeline grammars over frames of any content.
#include "client/reply_traffic.h"
#include "fuzz/client/fuzz_reply_frames.h"

namespace {
// Runs the traffic parser in one of three layouts, with a fixed three-entry node table standing
// behind it. The choice byte sets layout, flags and category source; frames then go through Feed
// until one returns nonzero, or else End closes the reply.
class Nodes : public NodeTableView {
public:
    uint32_t NodeCount() const override { return 3; }
    // The ids are -1, 0 and 1.
    int32_t NodeIdAt(uint32_t i) const override { return int32_t(i) - 1; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFrames in = SplitFuzzInput(data, size);
    static const Nodes nodes;
    TrafficReplyBody::Setup s;
    s.layout = TrafficReplyBody::Layout(in.choice % 3);
    s.flagsB = (in.choice & 0x10 ? 0x400000u : 0) | (in.choice & 0x20 ? 0x200000u : 0);
    s.categoriesFromScheme = in.choice & 0x40;
    s.schemeCategoryCount = 4;
    s.nodes = &nodes;
    TrafficReplyBody body;
    body.Begin(s);
    for (auto& f : in.frames) {
        char* cursor = f.data();
        int remaining = int(f.size());
        if (body.Feed(cursor, remaining))
            return 0;
        // A Feed that asks for more must have used up its whole frame.
        if (remaining != 0)
            __builtin_trap();
    }
    body.End();
    return 0;
}
