// The real console against the sample service on a loopback address of its own, driven with
// real input: what the report-view tests share (start-up, report windows, their tables).
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standins/service_server.h"
#include "tests/appshell/console_process.h"

constexpr const char kConsoleTitle[] = "Dorvale Vigilox";

class ConsoleSession {
public:
    // address: the service's loopback address (port 16233); options: the service's.
    ConsoleSession(const char* name, const char* address, ServiceOptions options, const std::string& extraConfig = "");
    ~ConsoleSession();
    bool Started() const { return main_ != nullptr; }

    HWND Main() const { return main_; }
    ConsoleProcess& Console() { return console_; }

    // The MDI child whose title starts with prefix (or, anywhere, holds it; the newest when
    // several), waiting up to ms.
    HWND WaitForReportWindow(const std::string& prefix, DWORD ms = 30000, bool anywhere = false);
    // The visible list view of a window that shows at least minRows rows, waiting up to ms.
    HWND WaitForTable(HWND window, int minRows = 1, DWORD ms = 30000);
    // Answers the report options dialog that a report command opened: the view chosen and
    // the period, each by a click on its button, then OK.
    bool AnswerOptions(const char* caption, int viewButton, int periodButton);
    // A click at the centre of a dialog's control.
    static void ClickControl(HWND dialog, int id);

private:
    SampleServiceServer server_;
    ConsoleProcess console_;
    HWND main_ = nullptr;
};


// Descendants of a window, depth first, that satisfy a test.
std::vector<HWND> FindChildren(HWND parent, const std::function<bool(HWND)>& test);
