// The sample service on real sockets: one event loop serving every connection, on the calling
// thread (Run) or on a thread of its own (StartThread / Stop).
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "standins/service.h"

class SampleServiceServer {
public:
    explicit SampleServiceServer(ServiceOptions options);
    ~SampleServiceServer();
    SampleServiceServer(const SampleServiceServer&) = delete;
    SampleServiceServer& operator=(const SampleServiceServer&) = delete;

    // Loads the data, reads the script, opens the log and listens on address:port (0 picks a
    // free port). False with a message on failure.
    bool Start(const char* address, int port, std::string* error);
    int Port() const { return port_; }
    // Serves until RequestStop.
    void Run();
    // Any thread; Run returns within a poll interval.
    void RequestStop() { stop_ = true; }
    // Start, then Run on a new thread.
    bool StartThread(const char* address, int port, std::string* error);
    // RequestStop, join the thread, close every connection and the listener.
    void Stop();
    // The state belongs to the loop's thread; touch it only while the loop is not running.
    ServiceState& State() { return *state_; }

private:
    std::unique_ptr<ServiceState> state_;
    intptr_t listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    bool netStarted_ = false;
};
