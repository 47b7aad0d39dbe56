// The event, access-log, performance, client-tree and mail grammars over frames of any content.
#include "client/reply_events.h"
#include "fuzz/client/fuzz_reply_frames.h"

namespace {
// Feeds the input's frames to one of five reply parsers, picked by the choice byte modulo 5. Begin
// comes first, then one Feed per frame, and End only if no Feed returned nonzero.
template <class Body>
void Run(Body& body, FuzzFrames& in) {
    for (auto& f : in.frames) {
        char* cursor = f.data();
        int remaining = int(f.size());
        if (body.Feed(cursor, remaining))
            return;
    }
    body.End();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFrames in = SplitFuzzInput(data, size);
    switch (in.choice % 5) {
    case 0: { EventReplyBody b; b.Begin(); Run(b, in); break; }
    case 1: { UrlReplyBody b; b.Begin(); Run(b, in); break; }
    // The high four bits become Begin's argument: choice 22 selects this case and passes 1.
    case 2: { PerfReplyBody b; b.Begin(in.choice >> 4); Run(b, in); break; }
    case 3: { ResponseReplyBody b; b.Begin(); Run(b, in); break; }
    default: { MailReplyBody b; b.Begin(); Run(b, in); break; }
    }
    return 0;
}
