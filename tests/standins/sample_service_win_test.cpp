// The Win32 program of the sample service, started as a separate process under Wine, and the
// service on a thread of a Win32 test process (the Winsock event loop).
#include <gtest/gtest.h>

#include <memory>

#include "standins/service_server.h"
#include "tests/standins/win_test_util.h"

TEST(SampleServiceWin32, ProgramPrintsItsPortAndServes) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &sa, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::string command = "\"" + BuiltStandin("dvg_sample_service.exe") + "\" --port 0 --now 1800000000";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        << GetLastError();
    CloseHandle(writeEnd);
    std::string line;
    char c;
    DWORD got = 0;
    while (line.size() < 16 && ReadFile(readEnd, &c, 1, &got, nullptr) && got == 1 && c != '\n')
        line += c;
    int port = atoi(line.c_str());
    ASSERT_GT(port, 0) << line;
    EXPECT_EQ(LoginOverWinsock(port, "admin"), std::string(4, '\xFF'));
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(readEnd);
}

TEST(SampleServiceWin32, ServiceOnAThreadOfTheTest) {
    ServiceOptions o;
    o.fixedNow = 1800000000;
    SampleServiceServer server(o);
    std::string error;
    ASSERT_TRUE(server.StartThread("127.0.0.1", 0, &error)) << error;
    // Several logins at once and one after the other: the loop serves every connection.
    for (const char* password : {"admin", "viewer", "sales", "x"})
        EXPECT_FALSE(LoginOverWinsock(server.Port(), password).empty()) << password;
    EXPECT_EQ(LoginOverWinsock(server.Port(), "sales"), std::string("\x01\x00\xFF\x7F", 4));
    server.Stop();
    EXPECT_FALSE(CanConnect(server.Port()));
}
