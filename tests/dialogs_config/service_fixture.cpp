/*
 * Gives a configuration dialog test its own sample service on a loopback port, with its own log
 * file, and points the console's global address and port at it. Message boxes are recorded and
 * answered from a queue. A test logs in, drives its dialog, then reads the service's log back to
 * see which requests arrived.
 */
#include "service_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/settings.h"
#include "client/login_request.h"
#include "client/request_socket.h"
#include "client/write_lock.h"

namespace {
std::string RunDir() {
    const char* d = std::getenv("DVG_RUN_DIR");
    return d ? d : ".";
}
}  // namespace

void ServiceFixture::SetUp() {
    static bool started = false;
    if (!started) {
        WSADATA wsa;
        WSAStartup(MAKEWORD(1, 1), &wsa);
        started = true;
    }
    static int instance = 0;
    // The counter lives as long as the process, so the first test writes config1.log and the
    // second config2.log, and no test counts another's lines.
    log_ = RunDir() + "/config" + std::to_string(++instance) + ".log";
    std::remove(log_.c_str());
    ServiceOptions options;
    options.fixedNow = 1700000000;
    options.logFile = log_;
    options.doneTimeoutMs = 2000;
    server_ = std::make_unique<SampleServiceServer>(options);
    std::string error;
    ASSERT_TRUE(server_->StartThread("127.0.0.1", 0, &error)) << error;
    // The service was started with port 0, which lets the system pick a free one, so the real
    // number is known only now.
    g_serverPort = server_->Port();
    std::strcpy(g_serverAddress, "127.0.0.1");
    g_fullAccess = 0;
    g_loginRestriction = 0;
    boxes_.clear();
    answers_.clear();
    handler_ = std::make_unique<ScopedMessageBoxHandler>([this](const MessageBoxCall& c) {
        boxes_.push_back(c);
        if (answers_.empty()) return IDOK;
        int a = answers_.front();
        answers_.erase(answers_.begin());
        return a;
    });
    theWriteLock.m_mode = WLM_NOT_LOGGED_IN;
}

void ServiceFixture::TearDown() {
    while (theWriteLock.GetMode() == WLM_LOCK_HELD) theWriteLock.Unlock();
    handler_.reset();
    server_->Stop();
    server_.reset();
    g_fullAccess = 0;
    g_loginRestriction = 0;
}

void ServiceFixture::LoginAs(const char* user) {
    // A console logs in once: the mode is settled only by its first login.
    theWriteLock.m_mode = WLM_NOT_LOGGED_IN;
    CLoginRequest login;
    ASSERT_EQ(login.Login(user), 1);
    g_fullAccess = theWriteLock.GetMode() == WLM_WRITABLE;
}

std::vector<std::string> ServiceFixture::LogLinesOfCode(int code) const {
    // The spaces on both sides keep code 1 from matching a line with code=13.
    std::string key = " code=" + std::to_string(code) + " ";
    std::vector<std::string> found;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);)
        if (line.find(key) != std::string::npos) found.push_back(line);
    return found;
}
