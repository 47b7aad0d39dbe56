// The mail exchangers of a domain, asked with one MX query over UDP of the name servers that
// the TCP/IP configuration lists in the registry, one after another. Blocks the calling
// thread for up to 10 seconds per server.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The name servers (host-order IPv4 numbers) of the registry value NameServer for this
// platform; the number read, or -1 when there is no list. The platform identifier is the
// one GetVersionEx reports unless given.
int GetDnsServers(std::vector<uint32_t>& servers, DWORD platformId = 0);

// The exchange names of the domain (text such as "mail.example.com") in answer order: their
// number (at least 1), 0 when no server gave any, -1 when there is no name-server list.
// timeoutMs is the wait per server.
int QueryMxHosts(const char* domain, std::vector<std::string>& hosts, DWORD timeoutMs = 10000);
