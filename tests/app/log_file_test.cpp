// The log file on the real file system: appending, sharing, and failures that drop the line.
#include "app/log_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/log_line.h"
#include "test_files.h"

namespace {

constexpr char kFile[] = ".\\log_test.log";

std::string StampNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatLogStamp({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond});
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override { RemoveFile(kFile); }
    void TearDown() override { RemoveFile(kFile); }
};

TEST_F(LogFile, CreatesTheFileWithOneStampedLine) {
    std::string before = StampNow();
    ASSERT_TRUE(AppendLogLine("DVG started", kFile));
    std::string after = StampNow();
    std::string text = ReadTextFile(kFile);
    // The line carries the local time of the call: the stamp of just before or just after it.
    EXPECT_TRUE(text == before + ": DVG started\r\n" || text == after + ": DVG started\r\n") << text;
}

TEST_F(LogFile, AppendsWithoutTruncating) {
    WriteTextFile(kFile, "earlier line\r\n");
    ASSERT_TRUE(AppendLogLine("one", kFile));
    ASSERT_TRUE(AppendLogLine("two", kFile));
    std::string text = ReadTextFile(kFile);
    ASSERT_EQ(text.rfind("earlier line\r\n", 0), 0u) << text;
    size_t one = text.find(": one\r\n");
    size_t two = text.find(": two\r\n");
    EXPECT_NE(one, std::string::npos);
    EXPECT_NE(two, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_EQ(text.substr(text.size() - 7), ": two\r\n");
}

TEST_F(LogFile, SharedWithAnotherWriterThatHoldsItOpen) {
    HANDLE other = CreateFileA(kFile, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(other, "held\r\n", 6, &written, nullptr);
    EXPECT_TRUE(AppendLogLine("while held", kFile));
    // The other writer's next write goes where it stands; the log line went to the end.
    CloseHandle(other);
    std::string text = ReadTextFile(kFile);
    EXPECT_EQ(text.rfind("held\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(": while held\r\n"), std::string::npos) << text;
}

TEST_F(LogFile, ALineThatCannotBeWrittenIsDropped) {
    // Held without sharing: the line is dropped and the program goes on.
    HANDLE exclusive = CreateFileA(kFile, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(AppendLogLine("dropped", kFile));
    CloseHandle(exclusive);
    EXPECT_EQ(ReadTextFile(kFile), "");

    EXPECT_FALSE(AppendLogLine("dropped", ".\\no_such_folder\\dvg.log"));
    EXPECT_FALSE(AppendLogLine("dropped", ""));
    EXPECT_FALSE(AppendLogLine(nullptr, ".\\no_such_folder\\dvg.log"));
}

}  // namespace
