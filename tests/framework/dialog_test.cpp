// Dialogs from real templates: modal, hidden modal, modeless, nested loops.
#include "framework/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "test_resource.h"
#include "test_support.h"

namespace {

// Runs dialogs built from the test templates as modal, hidden and modeless windows, and checks
// their results, visibility, focus and effect on the owner. TestDialog forwards its virtual
// handlers to callbacks that a test assigns before the run: onInit typically posts input or starts
// a timer, and onTimer then acts from inside the dialog's own loop. WindowProc logs message
// numbers, and the OK and Cancel handlers take a snapshot first, because the window is gone once
// DoModal returns. Callbacks capture test locals by reference, which works because the modal calls
// block until the run ends.
class TestDialog : public CDialog {
public:
    explicit TestDialog(UINT id, CWnd* parent = nullptr) : CDialog(id, parent) {}
    std::function<void(TestDialog&)> onInit;
    std::function<void(TestDialog&, UINT_PTR)> onTimer;
    std::vector<UINT> seen;
    // This flag and the next start at the values the modal test rejects, so a run that ends
    // without reaching OnOK or OnCancel fails instead of passing by default.
    bool visibleAtEnd = false;
    bool ownerEnabledAtEnd = true;
    HWND owner = nullptr;
    bool takeFocus = true;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (onInit) onInit(*this);
        // TRUE lets the system put the focus on the default control; FALSE leaves the focus alone,
        // which the focus test needs.
        return takeFocus;
    }
    void OnTimer(UINT_PTR id) override {
        if (onTimer) onTimer(*this, id);
    }
    void OnOK() override {
        // Must come before the base call, which ends the run and with it the state being sampled.
        Record();
        CDialog::OnOK();
    }
    void OnCancel() override {
        Record();
        CDialog::OnCancel();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Logged before dispatch, so messages sent while this one is being handled land after it
        // in the list.
        seen.push_back(message);
        return CDialog::WindowProc(message, wParam, lParam);
    }
    // Returns the first arrival, or seen.size() when the message never came, so a missing message
    // compares as later than all recorded ones.
    size_t IndexOf(UINT message) const {
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == message) return i;
        return seen.size();
    }

private:
    void Record() {
        visibleAtEnd = IsWindowVisible();
        if (owner) ownerEnabledAtEnd = ::IsWindowEnabled(owner) != FALSE;
    }
};

class OwnerWindow : public CWnd {
public:
    OwnerWindow() {
        CreateEx(0, TestWindowClass(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
};

// Each callback posts its input during initialisation, so it waits in the queue until the modal
// loop fetches it. The key cases post to the edit control, so they pass only if the loop turns
// Escape and Enter into Cancel and OK.
TEST(Dialog, ModalEndsByButtonKeyAndClose) {
    struct Case {
        const char* name;
        std::function<void(TestDialog&)> drive;
        INT_PTR expected;
    } cases[] = {
        {"OK button", [](TestDialog& d) { ::PostMessageA(d.GetDlgItemHwnd(IDOK), BM_CLICK, 0, 0); }, IDOK},
        {"Cancel button", [](TestDialog& d) { ::PostMessageA(d.GetDlgItemHwnd(IDCANCEL), BM_CLICK, 0, 0); },
         IDCANCEL},
        {"Escape key", [](TestDialog& d) { ::PostMessageA(d.GetDlgItemHwnd(IDC_EDIT), WM_KEYDOWN, VK_ESCAPE, 1); },
         IDCANCEL},
        {"Enter key", [](TestDialog& d) { ::PostMessageA(d.GetDlgItemHwnd(IDC_EDIT), WM_KEYDOWN, VK_RETURN, 1); },
         IDOK},
        {"closing the window", [](TestDialog& d) { d.PostMessage(WM_CLOSE); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        OwnerWindow owner;
        TestDialog dlg(IDD_BASIC, &owner);
        dlg.owner = owner.m_hWnd;
        dlg.onInit = c.drive;
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.name;
        EXPECT_TRUE(dlg.visibleAtEnd) << c.name;
        EXPECT_FALSE(dlg.ownerEnabledAtEnd) << c.name;
        EXPECT_TRUE(owner.IsWindowEnabled()) << c.name;
        EXPECT_EQ(dlg.m_hWnd, nullptr) << c.name;
    }
}

TEST(Dialog, CreationHookSeesTheFontBeforeInit) {
    TestDialog dlg(IDD_BASIC);
    dlg.onInit = [](TestDialog& d) { d.EndDialog(IDOK); };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Without this check a missing WM_INITDIALOG would yield seen.size(), and the order test below
    // would pass on the font message alone.
    ASSERT_LT(dlg.IndexOf(WM_INITDIALOG), dlg.seen.size());
    EXPECT_LT(dlg.IndexOf(WM_SETFONT), dlg.IndexOf(WM_INITDIALOG));
}

TEST(Dialog, HiddenRunNeverShowsAndDispatchesEverything) {
    OwnerWindow owner;
    // The dialog below is given no parent, yet this window is expected to be disabled during the
    // run, so it is made active first.
    SetActiveWindow(owner.m_hWnd);
    bool otherHandled = false;
    // A window unrelated to the dialog: its posted message arrives only if the hidden run's loop
    // dispatches for other windows of the thread too.
    struct Other : CWnd {
        bool* handled;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
            if (m == WM_APP + 7) *handled = true;
            return CWnd::WindowProc(m, w, l);
        }
    } other;
    other.handled = &otherHandled;
    ASSERT_TRUE(other.CreateEx(0, TestWindowClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));

    TestDialog dlg(IDD_HIDDEN);  // the template itself says WS_VISIBLE
    bool everVisible = false, ownerEnabled = true, otherSeen = false;
    // A non-null dummy, so the later null check also proves that the timer handler ran and stored
    // a value.
    HWND parent = reinterpret_cast<HWND>(1);
    int ticks = 0;
    dlg.onInit = [&](TestDialog& d) {
        other.PostMessage(WM_APP + 7);
        d.SetTimer(1, 10);
    };
    dlg.onTimer = [&](TestDialog& d, UINT_PTR) {
        everVisible |= d.IsWindowVisible();
        parent = ::GetParent(d.m_hWnd);
        ownerEnabled = owner.IsWindowEnabled();
        otherSeen = otherHandled;
        // Visibility is sampled on three ticks and accumulated with |=, so one visible moment is
        // enough to fail; 42 must come back as the result of the run.
        if (++ticks == 3) d.EndDialog(42);
    };
    EXPECT_EQ(dlg.DoModalHidden(), 42);
    EXPECT_FALSE(everVisible);
    EXPECT_EQ(parent, nullptr);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(otherSeen);
    EXPECT_TRUE(owner.IsWindowEnabled());

    // A missing template: -1, and the owner is enabled again.
    TestDialog missing(9999);
    EXPECT_EQ(missing.DoModalHidden(), -1);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST(Dialog, HiddenRunWaitsOffTheDisplayUntilItShowsItself) {
    TestDialog dlg(IDD_HIDDEN);
    bool hiddenOnDesktop = true, visible = false, onDesktop = false;
    int ticks = 0;
    dlg.onInit = [](TestDialog& d) { d.SetTimer(1, 10); };
    dlg.onTimer = [&](TestDialog& d, UINT_PTR) {
        if (++ticks == 1) {
            // The parent of an ordinary top-level window is the desktop window, so a different
            // answer here means the dialog is waiting somewhere else.
            hiddenOnDesktop = ::GetAncestor(d.m_hWnd, GA_PARENT) == ::GetDesktopWindow();
            d.ShowHidden();
            // Read in the same handler as ShowHidden, so the change has to be complete when that
            // call returns, without another trip through the loop.
            visible = d.IsWindowVisible();
            onDesktop = ::GetAncestor(d.m_hWnd, GA_PARENT) == ::GetDesktopWindow();
        } else {
            d.EndDialog(5);
        }
    };
    EXPECT_EQ(dlg.DoModalHidden(), 5);
    EXPECT_FALSE(hiddenOnDesktop);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(onDesktop);
}

TEST(Dialog, HiddenRunWithoutTheFocusGivesTheOwnersFocusBack) {
    OwnerWindow owner;
    ::SetActiveWindow(owner.m_hWnd);
    ::SetFocus(owner.m_hWnd);
    ASSERT_EQ(::GetFocus(), owner.m_hWnd);
    TestDialog dlg(IDD_HIDDEN);
    dlg.takeFocus = false;
    bool ownerActive = false;
    dlg.onInit = [](TestDialog& d) { d.SetTimer(1, 10); };
    dlg.onTimer = [&](TestDialog& d, UINT_PTR) {
        ownerActive = ::GetActiveWindow() == owner.m_hWnd;
        d.EndDialog(1);
    };
    EXPECT_EQ(dlg.DoModalHidden(), 1);
    EXPECT_TRUE(ownerActive);
    // Disabled meanwhile, the owner lost the focus; it has it again.
    EXPECT_EQ(::GetFocus(), owner.m_hWnd);
}

TEST(Dialog, ModalLoopFromInsideATimerHandler) {
    struct Ticker : CWnd {
        std::function<void()> onTick;
        void OnTimer(UINT_PTR id) override {
            // The timer must stop before onTick, which runs nested loops that keep dispatching
            // timer messages; another tick would start a second outer dialog inside the first.
            KillTimer(id);
            onTick();
        }
    } ticker;
    ASSERT_TRUE(ticker.CreateEx(0, TestWindowClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    std::vector<std::string> order;
    ticker.onTick = [&] {
        // Outer dialog started from a timer; inside its loop an inner one ends both.
        TestDialog outer(IDD_HIDDEN);
        outer.onInit = [](TestDialog& d) { d.SetTimer(1, 10); };
        outer.onTimer = [&](TestDialog& o, UINT_PTR) {
            // Stopped for the same reason: the inner loop also delivers the outer dialog's ticks.
            o.KillTimer(1);
            TestDialog inner(IDD_BASIC);
            inner.onInit = [](TestDialog& d) { d.SetTimer(2, 10); };
            inner.onTimer = [&](TestDialog& i, UINT_PTR) {
                i.KillTimer(2);
                o.EndDialog(7);  // takes effect once the inner loop has returned
                i.EndDialog(8);
            };
            // Although EndDialog(7) was called on the outer dialog first, the inner run returns
            // its own 8, and the outer window still exists on the next line. The outer run returns
            // 7 only after this handler is done.
            order.push_back("inner " + std::to_string(inner.DoModal()));
            order.push_back(std::string("outer still open ") + (o.IsWindow() ? "yes" : "no"));
        };
        order.push_back("outer " + std::to_string(outer.DoModalHidden()));
    };
    ticker.SetTimer(1, 10);
    EXPECT_TRUE(PumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"inner 8", "outer still open yes", "outer 7"}));
}

TEST(Dialog, QuitEndsTheModalLoopAndIsPostedAgain) {
    TestDialog dlg(IDD_BASIC);
    dlg.onInit = [](TestDialog&) { PostQuitMessage(3); };
    EXPECT_EQ(dlg.DoModal(), -1);
    MSG msg;
    // The modal loop consumed the quit message to end itself with -1, so finding one here with
    // exit code 3 shows it was posted again for the loop outside.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(Dialog, ModelessGetsDialogKeysAndHidesOnEnd) {
    OwnerWindow owner;
    TestDialog dlg(IDD_BASIC, &owner);
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(dlg.IsWindowVisible());  // the template has no WS_VISIBLE
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(owner.IsWindowEnabled());
    ::SetFocus(dlg.GetDlgItemHwnd(IDC_EDIT));
    ::PostMessageA(dlg.GetDlgItemHwnd(IDC_EDIT), WM_CHAR, 'q', 1);
    ::PostMessageA(dlg.GetDlgItemHwnd(IDC_EDIT), WM_KEYDOWN, VK_ESCAPE, 1);
    // No modal loop runs here, so the test pumps the posted messages itself. The character was
    // posted before Escape and is handled first, and the edit text can still be read because
    // ending a modeless dialog hides the window without destroying it.
    EXPECT_TRUE(PumpUntil([&] { return !dlg.IsWindowVisible(); }));
    EXPECT_TRUE(dlg.IsWindow());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT), "q");
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

}  // namespace
