// The sample service on a loopback address for one test, with its request log read back.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standins/service_server.h"

class LoggedService {
public:
    LoggedService(const char* address, const std::string& log, ServiceOptions options = {})
        : log_(log), server_(WithLog(std::move(options), log)) {
        std::string error;
        ok_ = server_.StartThread(address, 16233, &error);
        EXPECT_TRUE(ok_) << error;
    }
    ~LoggedService() {
        if (ok_) server_.Stop();
    }
    // Every line of the request log.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The lines of requests with this code, in order.
    std::vector<std::string> LinesOfCode(int code) const {
        std::vector<std::string> found;
        const std::string key = " code=" + std::to_string(code) + " ";
        for (const std::string& line : Lines())
            if (line.find(key) != std::string::npos) found.push_back(line);
        return found;
    }
    // The report texts (code 1) the service was sent, in order.
    std::vector<std::string> ReportTexts() const {
        std::vector<std::string> texts;
        for (const std::string& line : LinesOfCode(1)) {
            size_t at = line.find("text=\"");
            if (at == std::string::npos) continue;
            size_t end = line.find('"', at + 6);
            texts.push_back(line.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6));
        }
        return texts;
    }
    // Waits (bounded) for a report text that starts with prefix; "" when none came.
    std::string WaitForReport(const std::string& prefix, size_t nth = 0, DWORD ms = 30000) const {
        DWORD start = GetTickCount();
        do {
            size_t seen = 0;
            for (const std::string& t : ReportTexts())
                if (t.rfind(prefix, 0) == 0 && seen++ == nth) return t;
            Sleep(100);
        } while (GetTickCount() - start < ms);
        return {};
    }

private:
    static ServiceOptions WithLog(ServiceOptions o, const std::string& log) {
        o.logFile = log;
        return o;
    }
    std::string log_;
    SampleServiceServer server_;
    bool ok_ = false;
};

// The folder the tests run in.
inline std::string RunDir() {
    const char* d = std::getenv("DVG_RUN_DIR");
    return d ? d : ".";
}
