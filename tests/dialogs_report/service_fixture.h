// Fixture of the dialog tests: the sample service on a thread of this process (127.0.0.1, a
// free port), every message box recorded and answered, date controls registered, and bounded
// ways to drive a modal dialog from inside its own loop.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/message_box.h"

#include "standins/service_server.h"

class DialogServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Logs in as one of the sample logins ("admin", "viewer", "sales").
    void Login(const char* name);
    // Lines of the service's request log with " code=<code> ".
    std::vector<std::string> LinesOf(int code) const;

    std::unique_ptr<SampleServiceServer> server_;
    std::vector<MessageBoxCall> boxes_;
    std::string log_;

private:
    std::unique_ptr<ScopedMessageBoxHandler> handler_;
};

// Runs body once the dialog (the active top-level window of this thread with the caption
// given, or any new dialog when caption is null) is up and initialised; body drives it and
// must end it. Used around a DoModal call:  WhenDialogUp("Select Node", [&](HWND d) {...});
void WhenDialogUp(const char* caption, std::function<void(HWND)> body);

// Dispatches messages for a short bounded while.
void PumpMessages(int rounds = 5);
void Click(HWND dialog, int id);
// Sets the selection of a combo box and tells its dialog, as a user's choice would.
void ChooseComboIndex(HWND dialog, int id, int index);
std::string ItemText(HWND combo, int index);
std::vector<std::string> ComboTexts(HWND combo);
std::vector<int> ComboData(HWND combo);
bool Visible(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
bool Checked(HWND dialog, int id);
// The date control's time shown, and setting it (through the helpers).
int32_t DateOf(HWND dialog, int id);
void SetDate(HWND dialog, int id, int32_t t);
// A time comparison with some room: a test may straddle a second or a minute step of the
// control (the date controls may show minutes only).
::testing::AssertionResult Near(int64_t actual, int64_t expected, int64_t slack = 120);
