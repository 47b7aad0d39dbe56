// Shared by the Win32 mail tests: Winsock and the event window, a bounded message pump, a
// scripted TCP peer in a thread of its own, and where the real peers of the test run live.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mail/win/winsock_events.h"

namespace mailtest {

// Winsock 1.1 and the event window, once per test program.
class WinsockEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        WSADATA wsa;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &wsa), 0);
        ASSERT_TRUE(CreateWinsockEventWindow(GetModuleHandleA(nullptr), FALSE));
    }
};

// Dispatches messages until done() holds or maxMs have passed; returns done().
inline bool PumpUntil(const std::function<bool()>& done, DWORD maxMs = 20000) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= maxMs) return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

// Dispatches what is waiting now, and what arrives within ms.
inline void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

inline sockaddr_in Address(const char* dotted, unsigned short port) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(dotted);
    a.sin_port = htons(port);
    return a;
}

// Records what WinsockFatalError was called with, in place of the box and the exit.
struct FatalErrors {
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
    static void Record(const char* text) { Texts().push_back(text); }
    FatalErrors() {
        Texts().clear();
        old_ = SetWinsockFatalErrorHook(&Record);
    }
    ~FatalErrors() { SetWinsockFatalErrorHook(old_); }
    WinsockFatalErrorHook old_;
};

// One accepted connection of a scripted peer, with blocking reads bounded in time.
class PeerConnection {
public:
    explicit PeerConnection(SOCKET s) : s_(s) {
        DWORD timeout = 15000;
        setsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    }
    bool Send(const std::string& text) {
        return send(s_, text.data(), static_cast<int>(text.size()), 0) == static_cast<int>(text.size());
    }
    // One line up to LF (kept), or what came before the peer closed.
    std::string ReadLine() {
        std::string line;
        char c;
        while (recv(s_, &c, 1, 0) == 1) {
            line += c;
            if (c == '\n') break;
        }
        received += line;
        return line;
    }
    // Reads up to the end of data (a line ".\r\n").
    std::string ReadData() {
        std::string data;
        for (;;) {
            std::string line = ReadLine();
            if (line.empty()) break;
            data += line;
            if (line == ".\r\n") break;
        }
        return data;
    }
    // Reads until the peer closes; true when it closed (rather than the time running out).
    bool ReadToClose() {
        char buf[4096];
        for (;;) {
            int n = recv(s_, buf, sizeof buf, 0);
            if (n == 0) return true;
            if (n < 0) return false;
            received.append(buf, static_cast<size_t>(n));
        }
    }
    SOCKET socket() const { return s_; }
    std::string received;

private:
    SOCKET s_;
};

// A TCP peer on a loopback address that accepts connections and plays a script on each.
class ScriptedPeer {
public:
    using Script = std::function<void(PeerConnection&)>;

    ScriptedPeer(const char* address, unsigned short port, Script script, int backlog = 4)
        : script_(std::move(script)) {
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        BOOL reuse = TRUE;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
        sockaddr_in a = Address(address, port);
        ok_ = bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
              listen(listener_, backlog) == 0;
        int len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        if (ok_ && script_) thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedPeer() {
        stop_ = true;
        closesocket(listener_);
        if (thread_.joinable()) thread_.join();
    }
    bool ok() const { return ok_; }
    unsigned short port() const { return port_; }
    SOCKET listener() const { return listener_; }
    int connections() const { return connections_; }
    std::string Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    bool Finished() const { return finished_ > 0; }

private:
    void Serve() {
        while (!stop_) {
            SOCKET s = accept(listener_, nullptr, nullptr);
            if (s == INVALID_SOCKET) return;
            ++connections_;
            PeerConnection c(s);
            script_(c);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_ += c.received;
            }
            closesocket(s);
            ++finished_;
        }
    }
    Script script_;
    SOCKET listener_ = INVALID_SOCKET;
    bool ok_ = false;
    unsigned short port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> finished_{0};
    std::mutex mutex_;
    std::string received_;
};

// A listener whose backlog is full: connection attempts to it get no answer and time out.
class SilentAddress {
public:
    SilentAddress(const char* address, unsigned short port) : peer_(address, port, nullptr, 0) {
        sockaddr_in a = Address(address, peer_.port());
        // The first filler's handshake ends in the backlog and fills it; the others (and every
        // later attempt) get no answer.
        for (int i = 0; i < 3; ++i) {
            SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            if (i > 0) {
                u_long nb = 1;
                ioctlsocket(s, FIONBIO, &nb);
            }
            connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers_.push_back(s);
        }
    }
    ~SilentAddress() {
        for (SOCKET s : fillers_) closesocket(s);
    }
    bool ok() const { return peer_.ok(); }
    unsigned short port() const { return peer_.port(); }

private:
    ScriptedPeer peer_;
    std::vector<SOCKET> fillers_;
};

// The real peers that scripts/test starts inside the test namespace (a name server on
// 127.0.0.1:53, an SMTP server on 127.0.0.1:25 and 127.0.0.21:25), or empty.
inline std::string PeersDir() {
    const char* dir = std::getenv("DVG_MAIL_PEERS");
    return dir ? dir : "";
}

// A Unix path as Wine sees it.
inline std::string WinePath(const std::string& unixPath) {
    std::string p = "Z:" + unixPath;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

inline bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

constexpr UINT kMailResult = 0x8001;

// A hidden window that keeps the results posted to it.
class ResultWindow {
public:
    ResultWindow() {
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "MailTestResults";
            RegisterClassA(&wc);
            registered = true;
        }
        wnd_ = CreateWindowExA(0, "MailTestResults", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ResultWindow() { DestroyWindow(wnd_); }
    HWND wnd() const { return wnd_; }
    std::vector<std::pair<WPARAM, LPARAM>> results;
    int Wait(DWORD maxMs = 20000) {
        PumpUntil([&] { return !results.empty(); }, maxMs);
        return results.empty() ? -1 : static_cast<int>(results.back().second);
    }

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == kMailResult) {
            auto* self = reinterpret_cast<ResultWindow*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
            if (self) self->results.push_back({wp, lp});
            return 0;
        }
        return DefWindowProcA(wnd, msg, wp, lp);
    }
    HWND wnd_;
};

#define MAIL_NEEDS_PEERS()                                                              \
    if (mailtest::PeersDir().empty()) GTEST_SKIP() << "no mail peers (run through scripts/test as root)"

}  // namespace mailtest

namespace mailtest {

// Starts the test probe (tests/mail/mail_probe.exe) with an argument; its stdout goes to a pipe.
struct Probe {
    PROCESS_INFORMATION pi = {};
    HANDLE out = nullptr;
    bool Start(const char* argument) {
        const char* bin = std::getenv("DVG_BINARY_DIR");
        if (!bin) return false;
        std::string exe = WinePath(std::string(bin) + "/tests/mail/mail_probe.exe");
        std::string cmd = "\"" + exe + "\" " + argument;
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&out, &write, &sa, 0)) return false;
        SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = write;
        si.hStdError = write;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        BOOL ok = CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
        CloseHandle(write);
        return ok != FALSE;
    }
    // Waits for the end (bounded) and gives the exit code, -1 when it did not end.
    int Wait(DWORD maxMs = 20000) {
        if (WaitForSingleObject(pi.hProcess, maxMs) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return static_cast<int>(code);
    }
    std::string Output() {
        std::string text;
        char buf[256];
        DWORD n = 0;
        while (ReadFile(out, buf, sizeof buf, &n, nullptr) && n > 0) text.append(buf, n);
        return text;
    }
    ~Probe() {
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        if (out) CloseHandle(out);
    }
};

}  // namespace mailtest
