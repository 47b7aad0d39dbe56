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

// Runs script once the dialog's modal loop is running (posted from its initialisation).
constexpr UINT WM_TEST_SCRIPT = WM_APP + 77;

template <class Dialog>
class Scripted : public Dialog {
public:
    using Dialog::Dialog;
    std::function<void(Scripted&)> script;
    BOOL OnInitDialog() override {
        BOOL r = Dialog::OnInitDialog();
        this->PostMessage(WM_TEST_SCRIPT);
        return r;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TEST_SCRIPT) {
            if (script) script(*this);
            return 0;
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }
    void Click(int id) { ::SendMessageA(this->GetDlgItemHwnd(id), BM_CLICK, 0, 0); }
    void SetText(int id, const char* text) { ::SetDlgItemTextA(this->m_hWnd, id, text); }
    bool Enabled(int id) { return ::IsWindowEnabled(this->GetDlgItemHwnd(id)) != FALSE; }
    std::string Text(int id) { return this->GetDlgItemText(id); }
};
