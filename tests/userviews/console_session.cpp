/*
 * Runs the console against a sample service in the test process and works its windows by polling
 * them and clicking as a user would. Construction brings up the service, then the config file,
 * then the console, and ends with the main window handle that the window searches start from. The
 * waits re-enumerate child windows on each poll, so they hold no handles from before a window was
 * rebuilt.
 */
#include "tests/userviews/console_session.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/appshell/user_input.h"

namespace {
struct ChildSearch {
    const std::function<bool(HWND)>* test;
    std::vector<HWND> found;
};
// Returning TRUE keeps the enumeration going, so every match is collected, not just the first.
BOOL CALLBACK CollectChild(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    if ((*s->test)(wnd)) s->found.push_back(wnd);
    return TRUE;
}
}  // namespace

std::vector<HWND> FindChildren(HWND parent, const std::function<bool(HWND)>& test) {
    ChildSearch s{&test, {}};
    // EnumChildWindows returns only after the last callback, so passing a pointer to the local s
    // is sound.
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

ConsoleSession::ConsoleSession(const char* name, const char* address, ServiceOptions options,
                               const std::string& extraConfig)
    : server_(options), console_(name, false) {
    std::string error;
    // The service must listen before the console starts, because the config below makes it log in
    // by itself. Each early return leaves main_ null, which Started() reports as false.
    if (!server_.StartThread(address, 16233, &error)) {
        ADD_FAILURE() << error;
        return;
    }
    console_.WriteFile("dvg.cfg", std::string("[Preferences]\r\nDVGServer=") + address +
                                      "\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n" + extraConfig);
    if (!console_.Start()) {
        ADD_FAILURE() << "the console did not start";
        return;
    }
    main_ = console_.WaitForWindow(kConsoleTitle);
    if (!main_) ADD_FAILURE() << "the main window did not open";
}

ConsoleSession::~ConsoleSession() {
    if (main_ && IsWindow(main_)) {
        // Posted, not sent, so a console busy closing can't block this thread; the service stops
        // only after the wait for its client.
        PostMessageA(main_, WM_CLOSE, 0, 0);
        console_.Wait(30000);
    }
    server_.Stop();
}

HWND ConsoleSession::WaitForReportWindow(const std::string& prefix, DWORD ms, bool anywhere) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            std::vector<HWND> frames = FindChildren(main_, [&](HWND w) {
                // Requiring MDIClient as the direct parent drops deeper descendants whose text
                // also matches.
                return ClassName(GetParent(w)) == "MDIClient" && IsWindowVisible(w) &&
                       (anywhere ? WindowText(w).find(prefix) != std::string::npos
                                                : WindowText(w).rfind(prefix, 0) == 0);
            });
            // The newest MDI child is first in the z order.
            found = frames.empty() ? nullptr : frames.front();
            return found != nullptr;
        },
        ms);
    return found;
}

HWND ConsoleSession::WaitForTable(HWND window, int minRows, DWORD ms) {
    HWND list = nullptr;
    WaitUntil(
        [&] {
            std::vector<HWND> lists = FindChildren(window, [](HWND w) {
                return IsWindowVisible(w) && ClassName(w) == "SysListView32" &&
                       !(GetWindowLongA(w, GWL_STYLE) & LVS_OWNERDRAWFIXED);
            });
            list = lists.empty() ? nullptr : lists.front();
            return list && ListRowCount(list) >= minRows;
        },
        ms);
    // Checked again because a timeout can leave list set to a table that is too short: 40 rows
    // with minRows 100 gives null.
    return list && ListRowCount(list) >= minRows ? list : nullptr;
}

void ConsoleSession::ClickControl(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    RECT r{};
    GetClientRect(control, &r);
    MouseClick(control, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool ConsoleSession::AnswerOptions(const char* caption, int viewButton, int periodButton) {
    ConsoleBox box;
    if (!console_.WaitForDialog(caption, box)) return false;
    if (!BringToFront(box.wnd)) return false;
    // An id of 0 leaves the dialog's own choice as it is.
    if (viewButton) ClickControl(box.wnd, viewButton);
    if (periodButton) ClickControl(box.wnd, periodButton);
    // Real clicks are handled asynchronously, so OK waits until the view button shows as checked.
    if (viewButton && !WaitUntil([&] { return IsDlgButtonChecked(box.wnd, viewButton) == BST_CHECKED; }, 5000))
        return false;
    ClickControl(box.wnd, IDOK);
    return WaitUntil([&] { return !IsWindow(box.wnd) || !IsWindowVisible(box.wnd); }, 10000);
}
