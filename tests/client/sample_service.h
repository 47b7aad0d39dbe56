// The sample monitor service as a separate native process, for Win32 tests under Wine.
//
//   SampleService service;
//   ASSERT_TRUE(service.Start("code=19 delay=3000\n"));
//   g_serverPort = service.Port();
//   ... run requests ...
//   std::vector<std::string> lines = service.LogLines();
//
// The process is started through /bin/sh (Wine runs Unix programs), listens on a free port of
// 127.0.0.1 and is stopped with kill when the object goes; a watchdog ends it anyway after a few
// minutes, so a crashed test leaves nothing behind.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

class SampleService {
public:
    SampleService();
    ~SampleService();
    SampleService(const SampleService&) = delete;
    SampleService& operator=(const SampleService&) = delete;

    // Starts the service with the fault script given (may be empty); port 0 picks a free one.
    // Waits (bounded) until it listens.
    bool Start(const std::string& script = "", int port = 0);
    // Starts the service on a given port without waiting for it (from inside a modal loop).
    bool Launch(const std::string& script, int port);
    void Stop();
    // Replaces the fault script; the service rereads it before the next request.
    void SetScript(const std::string& script);
    int Port() const { return port_; }
    // Lines of the request log so far.
    std::vector<std::string> LogLines() const;
    // Log lines containing all of the given words.
    std::vector<std::string> LogLinesWith(std::initializer_list<const char*> words) const;
    // Waits (dispatching messages, bounded) until the log has at least n lines.
    bool WaitForLogLines(size_t n, unsigned timeoutMs = 10000) const;

    // A free TCP port of 127.0.0.1 (bound and released).
    static int FreePort();

private:
    std::string Unix(const std::string& name) const;   // path in the run folder, Unix form
    std::string Dos(const std::string& name) const;    // the same as Wine sees it
    std::string dir_;   // Unix path of the folder for this instance
    int port_ = 0;
    int pid_ = 0;
    bool launched_ = false;  // the pid file is this object's own
    static int instances_;
};

// Starts Windows Sockets once, dispatches messages for a while: test helpers.
void InitSocketsOnce();
// Dispatches the thread's messages until done() or the time is up; false on time-out.
template <class F>
bool PumpUntil(F done, unsigned timeoutMs = 10000);
bool PumpFor(unsigned ms);
bool PumpOnce(unsigned waitMs);

template <class F>
bool PumpUntil(F done, unsigned timeoutMs) {
    extern unsigned long TestTicks();
    unsigned long start = TestTicks();
    while (!done()) {
        if (TestTicks() - start > timeoutMs)
            return false;
        PumpOnce(20);
    }
    return true;
}
