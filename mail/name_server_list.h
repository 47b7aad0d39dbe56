// The name-server list of the TCP/IP configuration: dotted IPv4 addresses in one registry text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A strict dotted-quad address ("127.0.0.1"): four decimal parts of 0 to 255, nothing else.
// The address is returned as a host-order number (127.0.0.1 is 0x7F000001).
bool ParseIPv4(std::string_view text, uint32_t& address);

// Splits the value at the separator (and at blanks, commas and tabs, which both platforms'
// lists use), skips empty items and items that are no address (the 255.255.255.255 that a
// plain inet_addr would give for them is a broadcast, never a name server), and appends the
// addresses in the listed order, at most maxCount of them. Returns the number appended.
int ParseNameServerList(std::string_view value, char separator, std::vector<uint32_t>& servers,
                        size_t maxCount = 64);
