// Names from the lookup files of the current directory: ports (".\ipport.ini" for IP ports,
// ".\ipxport.ini" for IPX sockets) and network-card makers (".\advendor.ini").
// Win32 only (dvg_app_settings); the header itself needs no Windows header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// kind kPortKindIp (6): the IP port's name, "#%ld" when the file has no key for it; any other
// kind: the IPX socket's name, "#%.4XH" when the key is missing or empty.
std::string GetPortName(int kind, int32_t number);
// The same into out (size bytes with the NUL; never half a double-byte character); returns out.
char* GetPortName(int kind, int32_t number, char* out, size_t size);

// The maker of the card with this MAC address; "" when the file does not know it.
std::string GetCardMaker(const uint8_t mac[6]);
