/*
 * Runs the sample service as a Unix process from a Wine test and talks to it through files in a
 * folder of its own. Launch writes the script, clears old files and starts a shell command that
 * leaves the process id, port, log and error output there. Start adds a bounded wait for the port,
 * and Stop kills by the stored id. The log readers parse the request log afresh on every call,
 * while the pump helpers keep the calling thread's messages moving during waits.
 */
#include "tests/client/sample_service.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/async_socket.h"
#include "framework/message_loop.h"

int SampleService::instances_ = 0;

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A Unix path as Wine's Z: drive shows it.
std::string ToDos(const std::string& unixPath) {
    // "/tmp/a" becomes "Z:\tmp\a".
    std::string dos = "Z:" + unixPath;
    for (char& c : dos)
        if (c == '/')
            c = '\\';
    return dos;
}

bool RunUnix(const std::string& command) {
    // The command is wrapped in double quotes, so it must contain none itself; Launch puts single
    // quotes round its paths.
    std::string line = "Z:\\bin\\sh -c \"" + command + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    // No CloseHandle: for a Unix program Wine hands back handles that are not ours to close
    // (closing them can close an unrelated handle of this process).
    return true;
}

// A missing file gives an empty string, which the callers' atoi turns into 0, meaning "not there
// yet".
std::string ReadFileText(const std::string& dosPath) {
    std::ifstream in(dosPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// Gives PumpUntil in the header a clock without making the header include windows.h.
unsigned long TestTicks() {
    return GetTickCount();
}

// With an empty queue it only waits for input or the time limit; a message that arrives is
// dispatched by the next call. False means WM_QUIT was taken off the queue.
bool PumpOnce(unsigned waitMs) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
        return true;
    }
    if (msg.message == WM_QUIT)
        return false;
    if (!PreTranslateThreadMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

bool PumpFor(unsigned ms) {
    unsigned long start = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    while (GetTickCount() - start < ms)
        PumpOnce(10);
    return true;
}

void InitSocketsOnce() {
    // The initialiser of a local static runs on the first call only.
    static bool done = AfxSocketInit();
    (void)done;
}

SampleService::SampleService() {
    std::string base = Env("DVG_RUN_DIR");
    if (base.empty())
        base = "/tmp";
    char name[64];
    // Process id and counter keep folders apart: the first object of process 40 gets
    // "/service-40-1".
    std::snprintf(name, sizeof name, "/service-%lu-%d", GetCurrentProcessId(), ++instances_);
    dir_ = base + name;
    CreateDirectoryA(ToDos(dir_).c_str(), nullptr);
}

SampleService::~SampleService() {
    Stop();
}

std::string SampleService::Unix(const std::string& name) const {
    return dir_ + "/" + name;
}

std::string SampleService::Dos(const std::string& name) const {
    return ToDos(Unix(name));
}

void SampleService::SetScript(const std::string& script) {
    std::ofstream out(Dos("script.txt"), std::ios::binary | std::ios::trunc);
    out << script;
}

bool SampleService::Launch(const std::string& script, int port) {
    // Must come before the deletions, since Stop may still need the earlier launch's pid file.
    Stop();
    SetScript(script);
    DeleteFileA(Dos("port").c_str());
    DeleteFileA(Dos("pid").c_str());
    DeleteFileA(Dos("requests.log").c_str());  // a folder of an earlier run may be reused
    // The shell writes its own id, and exec keeps that id for timeout, which passes the kill
    // signal on to the service. The relative file names depend on the cd.
    std::string root = Env("DVG_SOURCE_DIR");
    char portText[16];
    std::snprintf(portText, sizeof portText, "%d", port);
    // The watchdog (timeout) ends a service whose test never stopped it.
    std::string command = "cd '" + dir_ + "' && echo $$ > pid && exec timeout 600 '" + root +
                          "/scripts/sample-service' --port " + portText +
                          " --script script.txt --log requests.log > port 2> service.err";
    if (!RunUnix(command))
        return false;
    launched_ = true;
    port_ = port;
    // Waits about 5 s at most. Running out is no failure, because Stop reads the file again.
    for (int i = 0; i < 500 && pid_ <= 0; ++i) {
        pid_ = std::atoi(ReadFileText(Dos("pid")).c_str());
        if (pid_ <= 0)
            Sleep(10);
    }
    return true;
}

bool SampleService::Start(const std::string& script, int port) {
    if (!Launch(script, port))
        return false;
    // The first line of its output is the port (also when it was given).
    for (int i = 0; i < 1200; ++i) {
        std::string text = ReadFileText(Dos("port"));
        // Without the newline a half-written "162" of "16233" would pass for the port.
        if (!text.empty() && text.find('\n') != std::string::npos) {
            port_ = std::atoi(text.c_str());
            if (port_ > 0 && port == 0)
                return true;
            break;
        }
        Sleep(50);
    }
    if (port != 0) {
        // Given a port, it may say nothing: wait until it accepts.
        for (int i = 0; i < 1200; ++i) {
            SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(u_short(port));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bool ok = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
            closesocket(s);
            if (ok) {
                port_ = port;
                return true;
            }
            Sleep(50);
        }
    }
    return false;
}

// launched_ keeps a pid file left by an earlier run in a reused folder from being killed by
// number. Repeated calls do nothing more.
void SampleService::Stop() {
    // A service launched from a busy machine may have written its pid file only now.
    if (pid_ <= 0 && launched_)
        pid_ = std::atoi(ReadFileText(Dos("pid")).c_str());
    if (pid_ > 0) {
        char command[64];
        std::snprintf(command, sizeof command, "kill %d", pid_);
        RunUnix(command);
        // Wait until the port is free again (bounded), so a restart on it can bind.
        Sleep(200);
    }
    pid_ = 0;
    launched_ = false;
}

std::vector<std::string> SampleService::LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFileText(Dos("requests.log")));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

std::vector<std::string> SampleService::LogLinesWith(std::initializer_list<const char*> words) const {
    std::vector<std::string> out;
    for (const std::string& line : LogLines()) {
        // An empty word list matches every line.
        bool all = true;
        for (const char* w : words)
            all = all && line.find(w) != std::string::npos;
        if (all)
            out.push_back(line);
    }
    return out;
}

bool SampleService::WaitForLogLines(size_t n, unsigned timeoutMs) const {
    // The whole log is reread on each round; n = 0 succeeds at once.
    return PumpUntil([&] { return LogLines().size() >= n; }, timeoutMs);
}

int SampleService::FreePort() {
    InitSocketsOnce();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port field asks the system to choose one, which getsockname then reads back.
    bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    int length = sizeof at;
    getsockname(s, reinterpret_cast<sockaddr*>(&at), &length);
    closesocket(s);
    return ntohs(at.sin_port);
}
