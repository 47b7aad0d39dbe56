// Property sheets over the system control: pages, OK, Apply, Cancel, refusals, wizard; the
// chooser seams.
#include "framework/property_sheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/common_dialogs.h"
#include "framework/ddx.h"
#include "test_resource.h"
#include "test_support.h"

namespace {

// Runs one step per timer tick inside whatever loop is dispatching.
class Script {
public:
    // SetTimer without a window posts WM_TIMER to this thread, and DispatchMessage then calls
    // Tick, so the steps run inside the loop that DoModal starts. A Script must therefore exist
    // before DoModal is called. The timer procedure gets no pointer to the object, hence current_,
    // which allows one live Script at a time.
    explicit Script(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 30, &Script::Tick);
    }
    // The timer goes first, so no new tick is due for an object that is going away; a tick already
    // queued finds current_ null and returns.
    ~Script() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool Done() const { return next_ >= steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Script* s = current_;
        if (!s || s->Done() || s->running_) return;
        s->running_ = true;  // a step may open a modal loop of its own
        // next_ moves on before the call, so during the last step Done() already holds.
        s->steps_[s->next_++]();
        s->running_ = false;
    }
    static inline Script* current_ = nullptr;
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

// A page that counts callbacks and can refuse one Cancel or one Finish. The tests read the
// counters after DoModal, since the page object outlives its window.
class TestPage : public CPropertyPage {
public:
    explicit TestPage(UINT id) : CPropertyPage(id) {}
    int applies = 0, closingApplies = 0, resets = 0, activations = 0, queryCancels = 0;
    bool refuseCancelOnce = false, refuseFinishOnce = false, hasIntField = false;
    int value = 3;
    std::vector<UINT> seen;
    std::function<void(TestPage&)> onActive;

    void DoDataExchange(CDataExchange* dx) override {
        // Without this flag no field is exchanged, so a template without IDC_INT works too. With
        // it, "abc" fails in DDX_Text and a number outside 1 to 10 fails in DDV_MinMaxInt.
        if (hasIntField) {
            DDX_Text(dx, IDC_INT, value);
            DDV_MinMaxInt(dx, value, 1, 10);
        }
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded before the base handles it, so the order in seen is the order of arrival even
        // when handling sends further messages.
        seen.push_back(message);
        return CPropertyPage::WindowProc(message, wParam, lParam);
    }
    BOOL OnSetActive() override {
        ++activations;
        if (onActive) onActive(*this);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnApply() override {
        ++applies;
        return CPropertyPage::OnApply();
    }
    void OnReset() override { ++resets; }
    BOOL OnQueryCancel() override {
        ++queryCancels;
        if (refuseCancelOnce) {
            // The flag clears itself, so the first request is refused and the next one passes.
            refuseCancelOnce = false;
            return FALSE;
        }
        return TRUE;
    }
    BOOL OnWizardFinish() override {
        if (refuseFinishOnce) {
            refuseFinishOnce = false;
            return FALSE;
        }
        return TRUE;
    }
    // Gives seen.size() for a message that never came. Such an index compares as later than every
    // real one, so a test must first check that the message is there.
    size_t IndexOf(UINT m) const {
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == m) return i;
        return seen.size();
    }
};

class Owner : public CWnd {
public:
    Owner() { CreateEx(0, TestWindowClass(), "sheet owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr); }
};

TEST(PropSheet, OkAppliesThePagesMadeAndStartsOnTheStartPage) {
    Owner owner;
    TestPage first(IDD_PAGE1), second(IDD_PAGE2);
    // The last argument is the zero-based start page, so second is shown first.
    CPropertySheet sheet("Preferences", &owner, 1);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    bool ownerDisabled = false;
    int activeAtStart = -1;
    // The owner's state is read from inside the loop, since the owner is enabled again by the time
    // DoModal returns.
    Script script({[&] {
        ownerDisabled = !owner.IsWindowEnabled();
        activeAtStart = sheet.GetActiveIndex();
        EXPECT_EQ(sheet.GetWindowText(), "Preferences");
        sheet.PressButton(PSBTN_OK);
    }});
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(activeAtStart, 1);
    EXPECT_EQ(second.applies, 1);
    EXPECT_EQ(first.applies, 0);  // never shown, never made
    EXPECT_EQ(first.m_hWnd, nullptr);
    // The page was bound before its first message: the font comes before the initialisation.
    ASSERT_LT(second.IndexOf(WM_INITDIALOG), second.seen.size());
    EXPECT_LT(second.IndexOf(WM_SETFONT), second.IndexOf(WM_INITDIALOG));
}

TEST(PropSheet, AFailedCheckKeepsThePageAndCancelCanBeRefused) {
    TestPage first(IDD_PAGE1), second(IDD_PAGE2);
    first.hasIntField = true;
    second.refuseCancelOnce = true;  // Cancel asks the page shown
    CPropertySheet sheet("Checks");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // Answers the refusal's message box with OK; a real one would wait for a click.
    MessageBoxRecorder boxes;
    int activeAfterRefusal = -1, activeAfterFix = -1;
    bool openAfterRefusedCancel = false;
    Script script({
        [&] {
            // The page is left twice: "abc" is refused, so index 0 stays active, then 7 lies
            // within 1 to 10 and index 1 becomes active.
            first.SetDlgItemText(IDC_INT, "abc");
            sheet.SetActivePage(1);  // leaving the page runs its check
            activeAfterRefusal = sheet.GetActiveIndex();
            first.SetDlgItemText(IDC_INT, "7");
            sheet.SetActivePage(1);
            activeAfterFix = sheet.GetActiveIndex();
            sheet.PressButton(PSBTN_CANCEL);
        },
        [&] {
            openAfterRefusedCancel = sheet.IsWindow();
            sheet.PressButton(PSBTN_CANCEL);
        },
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(activeAfterRefusal, 0);
    EXPECT_EQ(activeAfterFix, 1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Please enter an integer.");
    // The 7 was stored when the page was left; the later Cancel does not take it back.
    EXPECT_EQ(first.value, 7);
    EXPECT_TRUE(openAfterRefusedCancel);
    EXPECT_EQ(second.queryCancels, 2);
    EXPECT_GE(first.resets + second.resets, 1);
    EXPECT_EQ(first.applies + second.applies, 0);
}

TEST(PropSheet, ApplyCancelToCloseAndRemovingAPage) {
    TestPage a(IDD_PAGE1), b(IDD_PAGE2), c(IDD_PAGE3);
    CPropertySheet sheet("Apply");
    for (TestPage* p : {&a, &b, &c}) sheet.AddPage(p);
    bool applyEnabledBefore = true, applyEnabledAfter = false, openAfterApply = false;
    std::string okText;
    bool cancelEnabled = true;
    int tabs = 0;
    Script script({
        [&] {
            HWND apply = GetDlgItem(sheet.m_hWnd, 0x3021);
            applyEnabledBefore = IsWindowEnabled(apply) != FALSE;
            a.SetModified(true);
            applyEnabledAfter = IsWindowEnabled(apply) != FALSE;
            sheet.PressButton(PSBTN_APPLYNOW);
        },
        [&] {
            openAfterApply = sheet.IsWindow();
            a.CancelToClose();
            // Changes that cannot be undone: OK becomes Close and Cancel goes.
            okText = CWnd::FromHandle(GetDlgItem(sheet.m_hWnd, IDOK))->GetWindowText();
            cancelEnabled = IsWindowEnabled(GetDlgItem(sheet.m_hWnd, IDCANCEL)) != FALSE;
            // Index 1 is b, so c moves from 2 to 1, which the tab count and GetPage(1) confirm
            // after this.
            sheet.RemovePage(1);
            HWND tab = reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETTABCONTROL));
            tabs = static_cast<int>(::SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
            sheet.PressButton(PSBTN_OK);
        },
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(applyEnabledBefore);
    EXPECT_TRUE(applyEnabledAfter);
    EXPECT_EQ(a.applies, 2);  // Apply, then OK
    EXPECT_TRUE(openAfterApply);
    EXPECT_EQ(okText, "Close");
    EXPECT_FALSE(cancelEnabled);
    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPage(1), &c);
}

TEST(PropSheet, WizardStepsAndFinish) {
    TestPage one(IDD_PAGE1), two(IDD_PAGE2);
    two.refuseFinishOnce = true;
    CPropertySheet sheet("Wizard");
    sheet.SetWizardMode();
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    // Each page chooses its buttons when it becomes active, so Finish is offered only once the
    // last page is shown.
    one.onActive = [&](TestPage&) { sheet.SetWizardButtons(PSWIZB_NEXT); };
    two.onActive = [&](TestPage&) { sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH); };
    int activeAfterNext = -1;
    bool openAfterRefusedFinish = false;
    Script script({
        [&] { sheet.PressButton(PSBTN_NEXT); },
        [&] {
            activeAfterNext = sheet.GetActiveIndex();
            sheet.PressButton(PSBTN_FINISH);
        },
        [&] {
            // The first Finish was refused by page two, so both the sheet window and its current
            // page must still be there for the second.
            openAfterRefusedFinish = sheet.IsWindow() && sheet.SendMessage(PSM_GETCURRENTPAGEHWND) != 0;
            sheet.PressButton(PSBTN_FINISH);
        },
    });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(activeAfterNext, 1);
    EXPECT_TRUE(openAfterRefusedFinish);
}

TEST(ChooserSeams, FontAndPopupMenuAnswers) {
    LOGFONTA lf{};
    lf.lfHeight = -12;
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    {
        // The handler answers in place of the system's dialog while pick is in scope. It writes
        // through lpLogFont, so the caller's lf changes from -12 to -20.
        ScopedFontDialogHandler pick([](CHOOSEFONTA& c) {
            c.lpLogFont->lfHeight = -20;
            lstrcpyA(c.lpLogFont->lfFaceName, "Arial");
            return true;
        });
        EXPECT_TRUE(DvgChooseFont(cf));
    }
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_STREQ(lf.lfFaceName, "Arial");

    struct Target : CWnd {
        UINT command = 0;
        bool OnCommand(WPARAM w, LPARAM) override {
            command = LOWORD(w);
            return true;
        }
    } target;
    ASSERT_TRUE(target.CreateEx(0, TestWindowClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 4242, "Item");
    ScopedPopupMenuHandler choose([](HMENU m, UINT, int, int, HWND) { return GetMenuItemID(m, 0); });
    EXPECT_EQ(DvgTrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, target.m_hWnd), 4242u);
    // Without TPM_RETURNCMD the return value only says that the call succeeded, and the choice
    // goes to the target as WM_COMMAND. The pump below waits for it in case it is posted.
    EXPECT_NE(DvgTrackPopupMenu(menu, 0, 0, 0, target.m_hWnd), 0u);
    EXPECT_TRUE(PumpUntil([&] { return target.command == 4242; }));
    DestroyMenu(menu);
}

}  // namespace
