// IPv4 addresses as the dialogs, the group ranges and the server setting write them.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// "%u.%u.%u.%u" of 4 address bytes in network order.
std::string FormatIpAddress(const uint8_t address[4]);

// True when text is a dotted IPv4 address: four decimal numbers of 0 to 255, one to three
// digits each, with blanks allowed only around the whole. Otherwise false and a zero address.
bool ParseIpAddress(std::string_view text, uint8_t address[4]);

// high - low, both read as big-endian 32-bit numbers; 0 when high is below low.
uint32_t IpRangeSize(const uint8_t low[4], const uint8_t high[4]);

// A server address that names this machine's loopback address 127.0.0.1; a host name never
// does, even one that resolves to this machine.
bool IsLocalServerAddress(std::string_view address);
