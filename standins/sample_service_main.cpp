// sample-service --port PORT [--data DIR] [--script FILE] [--log FILE] [--scale N]
//                [--seed TEXT|HEX16] [--now EPOCH] [--done-timeout MS] [--address A]
// Serves on 127.0.0.1 until SIGTERM or SIGINT (Ctrl+C or Ctrl+Break on Win32). With --port 0 the
// port picked is printed on stdout as the first line.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "standins/service_server.h"
#include "standins/service_options.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
SampleServiceServer* g_server = nullptr;

void OnSignal(int) {
    if (g_server)
        g_server->RequestStop();
}

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD) {
    OnSignal(0);
    return TRUE;
}
#endif
}  // namespace

int main(int argc, char** argv) {
    ServiceCommandLine line;
    std::string error;
    if (!ParseServiceCommandLine(argc - 1, argv + 1, line, &error)) {
        std::fprintf(stderr, "sample-service: %s\n%s", error.c_str(), kServiceUsage);
        return 2;
    }
    SampleServiceServer server(line.options);
    if (!server.Start(line.address.c_str(), line.port, &error)) {
        std::fprintf(stderr, "sample-service: %s\n", error.c_str());
        return 1;
    }
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#endif
    if (line.port == 0) {
        std::printf("%d\n", server.Port());
        std::fflush(stdout);
    }
    std::fprintf(stderr, "listening on %d\n", server.Port());
    server.Run();
    g_server = nullptr;
    return 0;
}
