// Keys and default texts of the lookup files: port names (ipport.ini, ipxport.ini) and
// network-card makers (advendor.ini).
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>

// Port kind of IP ports; every other kind means IPX sockets.
constexpr int kPortKindIp = 6;

// Key in section Port: "%ld" of an IP port, "%x" of an IPX socket.
std::string PortLookupKey(int kind, int32_t number);
// Name when the file has none: "#%ld" of an IP port, "#%.4XH" of an IPX socket.
std::string DefaultPortName(int kind, int32_t number);
// Key in section "List: MAC Vendor": the first three address bytes as "%02X%02X%02X".
std::string MacVendorKey(const uint8_t mac[6]);
