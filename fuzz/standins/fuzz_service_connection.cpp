// Arbitrary bytes from a peer into one service connection: never a crash, bounded output.
#include <cstddef>
#include <cstdint>
#include <string>

#include "standins/service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ServiceState* state = [] {
        ServiceOptions o;
        o.fixedNow = 1800000000;
        auto* s = new ServiceState(o);
        std::string error;
        s->Init(&error);
        return s;
    }();
    // A peer that holds the lock, so the stores are parsed too.
    state->lastLogin["127.0.0.1"] = kFullAccess;
    ServiceConnection lockHolder(*state, 1, "127.0.0.1", 0);
    state->lockHolder = &lockHolder;
    state->lockPeer = "127.0.0.1";
    {
        ServiceConnection c(*state, 2, "127.0.0.1", 0);
        // The first byte splits the input into two receives.
        size_t cut = size ? data[0] % (size + 1) : 0;
        c.Receive(reinterpret_cast<const char*>(data), cut, 1);
        c.Receive(reinterpret_cast<const char*>(data) + cut, size - cut, 2);
        c.Tick(100000);
        c.Outgoing().clear();
        c.PeerClosed(100001);
    }
    state->lockHolder = nullptr;
    return 0;
}
