// The application object: idle processing, the pre-translate chain, start and exit.
#include "framework/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "test_resource.h"
#include "test_support.h"

namespace {

// Runs application objects against real windows and posted messages and checks what their loop
// does. IdleApp schedules its next work at the end of an idle period and logs idle passes,
// messages and timers in one list, while StartApp replaces the start, run and exit hooks to show
// which of them AfxWinMain reaches. ChainApp, KeyParent and KeyEdit note the keys that get to them
// on the way to a control. UpdatingFrame opens a modal loop inside an update pass to test nested
// idle processing.
constexpr UINT WM_TEST_WORK = WM_APP + 20;

class Sink : public CWnd {
public:
    std::vector<std::string>* log = nullptr;
    LRESULT OnWork(WPARAM, LPARAM) {
        log->push_back("msg");
        return 0;
    }
    void OnTimer(UINT_PTR id) override {
        // A window timer repeats until killed, and a second tick would put extra entries among the
        // idle counts.
        KillTimer(id);
        log->push_back("timer");
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Sink, CWnd)
ON_MESSAGE(WM_TEST_WORK, OnWork)
END_MESSAGE_MAP()

class IdleApp : public CWinApp {
public:
    std::vector<std::string> log;
    Sink sink;
    int rounds = 0;

    IdleApp() : CWinApp("Idle") {
        // The handlers use this pointer unchecked, so it is set before the window exists.
        sink.log = &log;
        sink.CreateEx(0, TestWindowClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
    BOOL OnIdle(LONG count) override {
        CWinApp::OnIdle(count);
        log.push_back("i" + std::to_string(count));
        // TRUE asks for another pass with the next count, so a full idle period logs i0 to i3.
        if (count < 3) return TRUE;
        // The end of an idle period: start the next burst of work.
        switch (++rounds) {
        case 1:
            sink.PostMessage(WM_TEST_WORK);
            break;
        case 2:
            sink.SetTimer(1, 20);
            break;
        default:
            // The quit code 5 comes back from the base ExitInstance, and the override turns it
            // into the 50 that Run returns.
            PostQuitMessage(5);
            break;
        }
        return FALSE;
    }
    int ExitInstance() override { return CWinApp::ExitInstance() * 10; }
};

TEST(App, IdleCountRestartsAfterMessagesAndTimers) {
    IdleApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(app.Run(), 50);
    const std::vector<std::string> run = {"i0", "i1", "i2", "i3"};
    // Three idle periods of four entries, plus one message and one timer, make 14.
    ASSERT_GE(app.log.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(app.log.begin(), app.log.begin() + 4), run);
    for (const char* event : {"msg", "timer"}) {
        auto at = std::find(app.log.begin(), app.log.end(), event);
        ASSERT_NE(at, app.log.end()) << event;
        ASSERT_GE(app.log.end() - at, 5) << event;
        EXPECT_EQ(std::vector<std::string>(at + 1, at + 5), run) << event;
    }
    app.sink.DestroyWindow();
}

class StartApp : public CWinApp {
public:
    bool initOk = false;
    bool ran = false;
    BOOL InitInstance() override { return initOk; }
    int Run() override {
        ran = true;
        return 3;
    }
    // Run gives 3 and this gives 9, so the result tells which hook supplied it.
    int ExitInstance() override { return 9; }
};

TEST(App, WinMainRunsOnlyAfterASuccessfulStart) {
    {
        StartApp app;
        EXPECT_EQ(AfxWinMain(nullptr, "/x", SW_SHOW), 9);
        EXPECT_FALSE(app.ran);
        EXPECT_EQ(app.m_cmdLine, "/x");
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    StartApp app;
    app.initOk = true;
    EXPECT_EQ(AfxWinMain(nullptr, "", SW_SHOW), 3);
    EXPECT_TRUE(app.ran);
}

// A parent that takes F5 away from its children; the application sees every message first.
class KeyParent : public CWnd {
public:
    int f5 = 0;
    bool PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F5) {
            ++f5;
            return true;
        }
        return false;
    }
};

class ChainApp : public CWinApp {
public:
    std::vector<UINT> first;
    bool PreTranslateMessage(MSG* msg) override {
        // Recorded before the base call, because the chain it starts may let the parent consume
        // the key.
        if (msg->message == WM_KEYDOWN) first.push_back(static_cast<UINT>(msg->wParam));
        return CWinApp::PreTranslateMessage(msg);
    }
};

class KeyEdit : public CWnd {
public:
    std::vector<UINT> keys;
    LRESULT OnKey(WPARAM key, LPARAM) {
        keys.push_back(static_cast<UINT>(key));
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(KeyEdit, CWnd)
ON_MESSAGE(WM_KEYDOWN, OnKey)
END_MESSAGE_MAP()

TEST(App, PreTranslateChainFromTheWindowUp) {
    ChainApp app;
    KeyParent parent;
    ASSERT_TRUE(parent.CreateEx(0, TestWindowClass(), "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr));
    KeyEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.m_hWnd, nullptr, 5));
    edit.PostMessage(WM_KEYDOWN, VK_F5, 1);
    edit.PostMessage(WM_KEYDOWN, VK_F6, 1);
    // Posted messages arrive in order, so once F6 is here F5 has already been handled.
    ASSERT_TRUE(PumpUntil([&] { return edit.keys.size() == 1; }));
    EXPECT_EQ(edit.keys, std::vector<UINT>{VK_F6});
    EXPECT_EQ(parent.f5, 1);
    EXPECT_EQ(app.first, (std::vector<UINT>{VK_F5, VK_F6}));
}

// An update pass that runs a request in a hidden modal loop; inside that loop something asks
// for idle processing again.
class UpdatingFrame : public CWnd {
public:
    int updates = 0;
    // Neither TRUE nor FALSE, so a nested call that never ran cannot pass the check.
    int nestedIdleResult = -1;
    LRESULT OnIdleUpdate(WPARAM, LPARAM) {
        ++updates;
        struct Request : CDialog {
            Request() : CDialog(IDD_HIDDEN) {}
            int* nestedIdleResult;
            BOOL OnInitDialog() override {
                // A timer delays the nested OnIdle call until the modal loop is dispatching
                // messages.
                SetTimer(1, 10);
                return CDialog::OnInitDialog();
            }
            void OnTimer(UINT_PTR) override {
                KillTimer(1);
                *nestedIdleResult = AfxGetApp()->OnIdle(0);
                EndDialog(1);
            }
        } request;
        request.nestedIdleResult = &nestedIdleResult;
        request.DoModalHidden();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(UpdatingFrame, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

TEST(App, IdleIsNotReenteredFromAModalLoopInsideTheUpdatePass) {
    CWinApp app;
    UpdatingFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, TestWindowClass(), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr));
    app.m_pMainWnd = &frame;
    EXPECT_TRUE(app.OnIdle(0));  // count 0 wants another pass
    EXPECT_EQ(frame.updates, 1);
    EXPECT_EQ(frame.nestedIdleResult, FALSE);
    EXPECT_TRUE(frame.IsWindowEnabled());  // the hidden run gave the main window back
    EXPECT_FALSE(app.OnIdle(1));
    // The frame is declared after the application and destroyed first, so the pointer must not
    // outlast it.
    app.m_pMainWnd = nullptr;
}

}  // namespace
