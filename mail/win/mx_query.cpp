#include "mail/win/mx_query.h"

#include <random>

#include "mail/dns_message.h"
#include "mail/name_server_list.h"

namespace {

DWORD PlatformId() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return 0;
    return info.dwPlatformId;
}

uint16_t RandomQueryId() {
    // A fresh unpredictable ID per query, so that a forged reply has to guess it.
    static std::random_device device;
    return static_cast<uint16_t>(device());
}

// Asks one server; the names go to hosts. False when the server gave none.
bool AskServer(uint32_t server, const std::string& labels, std::vector<std::string>& hosts,
               DWORD timeoutMs) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(53);
    to.sin_addr.s_addr = htonl(server);
    uint16_t id = RandomQueryId();
    std::vector<uint8_t> query = BuildMxQuery(labels, id);
    bool found = false;
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        send(s, reinterpret_cast<const char*>(query.data()), static_cast<int>(query.size()), 0) ==
            static_cast<int>(query.size())) {
        DWORD start = GetTickCount();
        // Datagrams that are no reply to this query are passed over until the time is up.
        for (int datagrams = 0; datagrams < 64; ++datagrams) {
            DWORD elapsed = GetTickCount() - start;
            if (elapsed >= timeoutMs) break;
            // A receive time-out rather than select: the wait is for this one socket only.
            DWORD left = timeoutMs - elapsed;
            setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&left), sizeof left);
            uint8_t reply[kDnsMaxMessage];
            int n = recv(s, reinterpret_cast<char*>(reply), sizeof reply, 0);
            if (n == SOCKET_ERROR) {
                if (WSAGetLastError() == WSAEMSGSIZE) continue;  // longer than any reply of ours
                break;  // timed out, or refused
            }
            std::vector<std::string> names;
            DnsReplyStatus status;
            ParseMxReply(reply, static_cast<size_t>(n), id, labels, names, &status);
            if (status == DnsReplyStatus::kNotOurs) continue;
            if (!names.empty()) {
                hosts = std::move(names);
                found = true;
            }
            break;
        }
    }
    closesocket(s);
    return found;
}

}  // namespace

int GetDnsServers(std::vector<uint32_t>& servers, DWORD platformId) {
    servers.clear();
    if (platformId == 0) platformId = PlatformId();
    const char* key;
    char separator;
    if (platformId == VER_PLATFORM_WIN32_WINDOWS) {
        key = "System\\CurrentControlSet\\Services\\VxD\\MSTCP";
        separator = ',';
    } else if (platformId == VER_PLATFORM_WIN32_NT) {
        key = "System\\CurrentControlSet\\Services\\Tcpip\\Parameters";
        separator = ' ';
    } else {
        return -1;
    }
    HKEY hkey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE, &hkey) != ERROR_SUCCESS)
        return -1;
    char value[257] = {};
    DWORD type = 0, size = 256;
    LONG status = RegQueryValueExA(hkey, "NameServer", nullptr, &type,
                                   reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(hkey);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size > 256)
        return -1;
    value[size] = '\0';  // the stored text need not end with a NUL
    std::string text(value);
    if (text.empty()) return -1;
    int count = ParseNameServerList(text, separator, servers);
    return count > 0 ? count : -1;
}

int QueryMxHosts(const char* domain, std::vector<std::string>& hosts, DWORD timeoutMs) {
    hosts.clear();
    std::vector<uint32_t> servers;
    if (GetDnsServers(servers) <= 0) return -1;
    std::string labels;
    if (!domain || !EncodeDnsName(domain, labels)) return 0;
    for (uint32_t server : servers)
        if (AskServer(server, labels, hosts, timeoutMs)) return static_cast<int>(hosts.size());
    return 0;
}
