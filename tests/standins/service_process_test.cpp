// scripts/sample-service as a separate process, as other tests start it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/standins/service_test_client.h"

TEST(ServiceProcess, PortZeroPrintsThePortAndSigtermEndsIt) {
    const char* source = std::getenv("DVG_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string script = std::string(source) + "/scripts/sample-service";
    std::string log = std::string(std::getenv("DVG_BINARY_DIR")) + "/testrun/sample-service-process.log";
    // A log left by an earlier run could already hold "done=yes" and satisfy the wait below.
    std::remove(log.c_str());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(script.c_str(), script.c_str(), "--port", "0", "--log", log.c_str(), "--now", "1800000000",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child without running the exit handlers or
        // flushing the buffers it shares in copy with the test process.
        _exit(127);
    }
    // As long as the parent held a write end, the pipe would never report its end and the last
    // read would block.
    close(out[1]);
    std::string line;
    char c;
    // One byte at a time, so nothing after the newline is swallowed and the check at the end can
    // still find it.
    while (read(out[0], &c, 1) == 1 && c != '\n' && line.size() < 16)
        line += c;
    int port = std::atoi(line.c_str());
    ASSERT_GT(port, 0) << "first line: " << line;
    ReplyResult r = Ask(port, REQ_LOGIN, LoginBody("viewer"));
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].payload, std::string(4, '\0'));
    // The log line comes once the connection is done.
    std::string text;
    // Waits for up to 500 rounds of 10 ms, about 5 seconds, and opens the file afresh each time
    // because it may not exist yet or may have grown.
    for (int i = 0; i < 500 && text.find("done=yes") == std::string::npos; ++i) {
        usleep(10000);
        std::ifstream in(log);
        std::getline(in, text);
    }
    EXPECT_NE(text.find("code=6 name=REQ_LOGIN"), std::string::npos) << text;
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Nothing more on stdout than the port.
    char rest[64];
    // A result of 0 is the end of the pipe: the service wrote nothing else and no process holds
    // the write end any more.
    EXPECT_EQ(read(out[0], rest, sizeof rest), 0);
    close(out[0]);
}
