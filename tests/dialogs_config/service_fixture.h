// The sample service on a thread of this process, a logged-in console and a recording message
// box: the set-up of the configuration dialogs' tests.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/message_box.h"
#include "standins/service_server.h"
#include "tests/framework/scripted_dialog.h"

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void LoginAs(const char* user);   // "admin": writable
    std::vector<std::string> LogLinesOfCode(int code) const;

    std::string log_;
    std::unique_ptr<SampleServiceServer> server_;
    std::vector<MessageBoxCall> boxes_;
    std::vector<int> answers_;   // answers of the message boxes in turn; IDOK when used up
    std::unique_ptr<ScopedMessageBoxHandler> handler_;
};

