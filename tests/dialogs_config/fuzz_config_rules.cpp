// Range texts and node names come from the user and the service: they must never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dialogs/config/config_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    uint8_t start[4], end[4];
    if (ParseIpRange(text, start, end)) {
        std::string back = FormatIpRange(start, end);
        uint8_t s2[4], e2[4];
        if (!ParseIpRange(back, s2, e2)) __builtin_trap();
    }
    std::string user, computer;
    SplitUserNodeName(text, user, computer);
    if (user.size() + computer.size() > text.size()) __builtin_trap();
    if (FormNewNodeName(text).size() > 39) __builtin_trap();
    (void)BracketedText(text);
    (void)CheckNewGroupName(text, {"Sales"});
    return 0;
}
