// The MX reply reader on any bytes: no read outside the reply, names within their limits.
#include <cstdint>
#include <cstdlib>

#include "mail/dns_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string labels = [] {
        std::string l;
        EncodeDnsName("mail.test", l);
        return l;
    }();
    uint16_t id = size >= 2 ? static_cast<uint16_t>(data[0] << 8 | data[1]) : 0;
    static std::vector<std::string> hosts;  // built once; the reader is given it empty
    hosts.clear();
    int n = ParseMxReply(data, size, id, labels, hosts);
    if (n != static_cast<int>(hosts.size())) std::abort();
    for (const std::string& h : hosts)
        if (h.empty() || h.size() > 253) std::abort();
    // Every position as the start of a name; the decoder empties the text first.
    static std::string text;
    for (size_t pos = 0; pos < size && pos < 512; ++pos) {
        if (DnsDecodeName(data, size, pos, text) && text.size() > 253) std::abort();
        size_t end = DnsSkipName(data, size, pos);
        if (end != kDnsNoPosition && (end <= pos || end > size)) std::abort();
    }
    return 0;
}
