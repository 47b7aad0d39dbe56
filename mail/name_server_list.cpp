/*
 * Reads dotted IPv4 text strictly and filters address lists with it: ParseNameServerList cuts its
 * value into runs without separators, and ParseIPv4 decides which of them count as addresses.
 */
#include "mail/name_server_list.h"

bool ParseIPv4(std::string_view text, uint32_t& address) {
    uint32_t value = 0;
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.') return false;
            ++pos;
        }
        size_t digits = 0;
        uint32_t n = 0;
        // A fourth digit is read only to be refused below: "0127" fails although 127 would fit. It
        // also keeps n at 9999 or less, so it cannot overflow.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            n = n * 10 + static_cast<uint32_t>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || digits > 3 || n > 255) return false;
        value = value << 8 | n;
    }
    if (pos != text.size()) return false;
    // Written only on success; a failed parse leaves the caller's value alone.
    address = value;
    return true;
}

int ParseNameServerList(std::string_view value, char separator, std::vector<uint32_t>& servers,
                        size_t maxCount) {
    auto isSeparator = [separator](char c) {
        return c == separator || c == ' ' || c == ',' || c == '\t' || c == '\0';
    };
    int added = 0;
    size_t pos = 0;
    while (pos < value.size()) {
        while (pos < value.size() && isSeparator(value[pos])) ++pos;
        size_t start = pos;
        while (pos < value.size() && !isSeparator(value[pos])) ++pos;
        if (pos == start) break;
        uint32_t address;
        // The limit applies to the size of servers, entries from before the call included.
        // Duplicates are kept.
        if (ParseIPv4(value.substr(start, pos - start), address) && address != 0 &&
            address != 0xFFFFFFFFu && servers.size() < maxCount) {
            servers.push_back(address);
            ++added;
        }
    }
    return added;
}
