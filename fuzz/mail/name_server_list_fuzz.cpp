// The registry's name-server text, any bytes.
#include <cstdint>
#include <cstdlib>

#include "mail/name_server_list.h"

// Parses the bytes with a limit of eight servers, passing the first byte as the character
// argument, and aborts if count and list disagree or an address is all zeros or all ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<uint32_t> servers;
    int n = ParseNameServerList(text, size ? static_cast<char>(data[0]) : ' ', servers, 8);
    if (n < 0 || n > 8 || servers.size() != static_cast<size_t>(n)) std::abort();
    for (uint32_t a : servers)
        if (a == 0 || a == 0xFFFFFFFFu) std::abort();
    return 0;
}
