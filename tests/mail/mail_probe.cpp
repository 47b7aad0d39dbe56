// A child process for the tests of what only a whole process shows: "fatal" calls
// WinsockFatalError (its box, then exit code 1); "dns" prints the platform identifier and the
// name servers that GetDnsServers reads, and exits with their number.
#include <cstdio>
#include <cstring>

#include "mail/win/mx_query.h"
#include "mail/win/winsock_events.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "fatal") == 0) {
        WinsockFatalError("Can't access address following lookup in CConnMgr::AwaitLookup");
        return 0;  // never reached
    }
    if (argc > 1 && std::strcmp(argv[1], "dns") == 0) {
        OSVERSIONINFOA info = {};
        info.dwOSVersionInfoSize = sizeof info;
        GetVersionExA(&info);
        std::vector<uint32_t> servers;
        int n = GetDnsServers(servers);
        std::printf("platform %lu servers %d", info.dwPlatformId, n);
        for (uint32_t s : servers)
            std::printf(" %u.%u.%u.%u", s >> 24, (s >> 16) & 255, (s >> 8) & 255, s & 255);
        std::printf("\n");
        return n;
    }
    return 2;
}
