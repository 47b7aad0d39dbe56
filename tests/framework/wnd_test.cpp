// Windows bound to C++ objects: early binding, message maps, reflection, subclassing, timers.
#include "framework/wnd.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/res_string.h"
#include "test_resource.h"
#include "test_support.h"

namespace {

constexpr UINT WM_TEST_PING = WM_APP + 1;
// Both ends belong to the range, so it holds ten IDs, 500 to 509.
constexpr UINT ID_FIRST = 500, ID_LAST = 509;

// Notes each message before the base handles it, so seen keeps the order of arrival, including
// messages sent while CreateEx is still running.
class RecordingWnd : public CWnd {
public:
    std::vector<UINT> seen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Saw(UINT message) const { return std::find(seen.begin(), seen.end(), message) != seen.end(); }
    // Gives seen.size() when the message is absent, so the tests check Saw first and compare
    // positions after.
    size_t IndexOf(UINT message) const { return std::find(seen.begin(), seen.end(), message) - seen.begin(); }
};

TEST(Wnd, CreationHookDeliversMessagesBeforeCreate) {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, TestWindowClass(), "early", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                             nullptr));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    ASSERT_TRUE(wnd.Saw(WM_CREATE));
    ASSERT_TRUE(wnd.Saw(WM_NCCREATE));
    EXPECT_LT(wnd.IndexOf(WM_NCCREATE), wnd.IndexOf(WM_CREATE));
    // An overlapped window is asked its size limits before anything else.
    ASSERT_TRUE(wnd.Saw(WM_GETMINMAXINFO));
    EXPECT_LT(wnd.IndexOf(WM_GETMINMAXINFO), wnd.IndexOf(WM_NCCREATE));
    // Copied because m_hWnd is null once the window is destroyed.
    HWND h = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_TRUE(wnd.Saw(WM_NCDESTROY));
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST(Wnd, DestructorDestroysItsWindow) {
    HWND h;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, TestWindowClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        h = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(h));
}

// A base with its own map, and a derived class that adds to it and replaces one entry.
class BaseWnd : public CWnd {
public:
    std::vector<std::string> log;
    // The 7 comes back as the result of SendMessage, which shows that the map passes a handler's
    // return value on.
    LRESULT OnPing(WPARAM w, LPARAM) {
        log.push_back("base ping " + std::to_string(w));
        return 7;
    }
    void OnSave() { log.push_back("base save"); }
    void OnOpen() { log.push_back("base open"); }
    DECLARE_MESSAGE_MAP()
};
// The first name owns the map and the second is where the search goes on when no entry fits.
BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
ON_MESSAGE(WM_TEST_PING, OnPing)
ON_COMMAND(100, OnSave)
ON_COMMAND(101, OnOpen)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
public:
    UINT rangeId = 0;
    void OnOpenDerived() { log.push_back("derived open"); }
    void OnRange(UINT id) { rangeId = id; }
    // Even IDs are enabled and odd ones disabled: 502 goes on, 503 goes off.
    void OnUpdateRange(CCmdUI* ui) { ui->Enable(ui->m_nID % 2 == 0); }
    void OnEditChange() { log.push_back("edit change"); }
    DECLARE_MESSAGE_MAP()
};
// The search starts here and then goes to BaseWnd. 101 is found in this map, so OnOpen is not
// called; 100 is not listed and falls through to OnSave.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
ON_COMMAND(101, OnOpenDerived)
ON_COMMAND_RANGE(ID_FIRST, ID_LAST, OnRange)
ON_UPDATE_COMMAND_UI_RANGE(ID_FIRST, ID_LAST, OnUpdateRange)
ON_EN_CHANGE(IDC_EDIT, OnEditChange)
END_MESSAGE_MAP()

TEST(Wnd, MessageMapsChainToTheBase) {
    DerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, TestWindowClass(), "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PING, 3), 7);
    wnd.SendMessage(WM_COMMAND, 100);  // only the base answers
    wnd.SendMessage(WM_COMMAND, 101);  // the derived entry wins
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(101, 1));  // accelerator: the same command
    wnd.SendMessage(WM_COMMAND, ID_FIRST + 4);
    wnd.SendMessage(WM_COMMAND, ID_LAST + 1);  // outside the range: nobody
    // Two "derived open" lines, one for each 101. The commands 504 and 510 leave no line, since
    // OnRange only stores the ID and 510 has no handler.
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"base ping 3", "base save", "derived open", "derived open"}));
    EXPECT_EQ(wnd.rangeId, ID_FIRST + 4);

    // A real edit control's change notification reaches the parent's map.
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, wnd.m_hWnd,
                                reinterpret_cast<HMENU>(IDC_EDIT), GetModuleHandleA(nullptr), nullptr);
    ::SendMessageA(edit, WM_CHAR, 'x', 1);
    // The edit sends EN_CHANGE to its parent while it handles WM_CHAR, so the line is there as
    // soon as SendMessageA returns.
    EXPECT_EQ(wnd.log.back(), "edit change");
}

TEST(Wnd, UpdateHandlersAndAutoDisable) {
    DerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, TestWindowClass(), "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    auto button = [&](UINT id) {
        return CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, wnd.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    };
    // handled is what DoUpdate returns, enabled the button's state afterwards. They differ for
    // 100: no update handler ran, yet a command handler exists, so the button stays on.
    struct Case {
        UINT id;
        bool handled;
        bool enabled;
    } cases[] = {
        {ID_FIRST + 2, true, true},   // update handler enables
        {ID_FIRST + 3, true, false},  // update handler disables
        {100, false, true},           // no update handler, but a command handler
        {999, false, false},          // neither: disabled
    };
    for (const Case& c : cases) {
        HWND b = button(c.id);
        CCmdUI ui;
        ui.m_nID = c.id;
        ui.m_hWndOther = b;
        // The true asks for automatic disabling of a command that has no handler, as with 999.
        EXPECT_EQ(ui.DoUpdate(&wnd, true), c.handled) << c.id;
        EXPECT_EQ(IsWindowEnabled(b) != FALSE, c.enabled) << c.id;
    }
}

// An owner-drawn button and an owner-drawn list box that draw and measure themselves.
class SelfDrawnButton : public CWnd {
public:
    int draws = 0;
    // The system sends WM_DRAWITEM to the owner, not to the button; reflection brings it back
    // here, with the DC and the rectangle to fill in dis.
    void DrawItem(DRAWITEMSTRUCT* dis) {
        ++draws;
        FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SelfDrawnButton, CWnd)
ON_WM_DRAWITEM_REFLECT(DrawItem)
END_MESSAGE_MAP()

class SelfMeasuredList : public CWnd {
public:
    int measures = 0;
    void MeasureItem(MEASUREITEMSTRUCT* mis) {
        ++measures;
        mis->itemHeight = 31;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SelfMeasuredList, CWnd)
ON_WM_MEASUREITEM_REFLECT(MeasureItem)
END_MESSAGE_MAP()

class NotifyParent : public CWnd {
public:
    std::vector<UINT> fromParent;
    // The 5 marks an answer from the parent, where ReflectingChild gives 9, so the result of
    // WM_NOTIFY tells who handled it.
    void OnChildClickRange(UINT id, NMHDR*, LRESULT* result) {
        fromParent.push_back(id);
        *result = 5;
    }
    // Counts draws that reached the parent's own map; with a reflecting button the count must stay
    // 0.
    LRESULT OnDrawItem(WPARAM, LPARAM) {
        ++parentDraws;
        return TRUE;
    }
    int parentDraws = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(NotifyParent, CWnd)
ON_NOTIFY_RANGE(NM_CLICK, 10, 20, OnChildClickRange)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

class ReflectingChild : public CWnd {
public:
    int reflected = 0;
    void OnClick(NMHDR*, LRESULT* result) {
        ++reflected;
        *result = 9;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReflectingChild, CWnd)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

}  // namespace

TEST(Wnd, ReflectionToChildControls) {
    NotifyParent parent;
    ASSERT_TRUE(parent.CreateEx(0, TestWindowClass(), "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300,
                                nullptr, nullptr));
    // WM_NOTIFY: a bound child that reflects takes it; an unbound one leaves it to the parent.
    ReflectingChild child;
    // The last argument is the control ID. 12 lies inside the parent's range of 10 to 20, so the
    // parent could answer for this child too if reflection did not come first.
    ASSERT_TRUE(child.CreateEx(0, TestWindowClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent.m_hWnd,
                               nullptr, 12));
    // Created straight through the system with no CWnd bound to it, so there is nothing to reflect
    // to.
    HWND plain = CreateWindowExA(0, TestWindowClass(), "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(13), GetModuleHandleA(nullptr), nullptr);
    NMHDR fromBound{child.m_hWnd, 12, static_cast<UINT>(NM_CLICK)};
    NMHDR fromPlain{plain, 13, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 12, reinterpret_cast<LPARAM>(&fromBound)), 9);
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 13, reinterpret_cast<LPARAM>(&fromPlain)), 5);
    EXPECT_EQ(child.reflected, 1);
    EXPECT_EQ(parent.fromParent, std::vector<UINT>{13});

    // WM_DRAWITEM from a real owner-drawn button, painted by the system.
    SelfDrawnButton button;
    ASSERT_TRUE(button.CreateEx(0, "BUTTON", "draw", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 20, 20, 80, 30,
                                parent.m_hWnd, nullptr, 30));
    button.Invalidate();
    // UpdateWindow paints the invalid area before it returns, so draws can be checked without
    // pumping.
    button.UpdateWindow();
    EXPECT_GE(button.draws, 1);
    EXPECT_EQ(parent.parentDraws, 0);

    // WM_MEASUREITEM comes while the list box is being created: only early binding catches it.
    SelfMeasuredList list;
    ASSERT_TRUE(list.CreateEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 20,
                              60, 100, 100, parent.m_hWnd, nullptr, 31));
    EXPECT_GE(list.measures, 1);
    // 31 is the height MeasureItem set, so the reflected answer reached the list box.
    EXPECT_EQ(list.SendMessage(LB_GETITEMHEIGHT, 0), 31);
}

namespace {

class CountingEdit : public CWnd {
public:
    std::string typed;
    // typed notes each character that arrives, the edit only those passed on by Default, which
    // hands the current message to the control's former procedure.
    LRESULT OnChar(WPARAM ch, LPARAM) {
        typed += static_cast<char>(ch);
        if (ch == 'z') return 0;  // swallowed: never reaches the edit
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CountingEdit, CWnd)
ON_MESSAGE(WM_CHAR, OnChar)
END_MESSAGE_MAP()

}  // namespace

TEST(Wnd, SubclassingASystemControl) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, TestWindowClass(), "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 100,
                                nullptr, nullptr));
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, parent.m_hWnd,
                                reinterpret_cast<HMENU>(IDC_EDIT), GetModuleHandleA(nullptr), nullptr);
    CountingEdit counting;
    ASSERT_TRUE(counting.SubclassDlgItem(IDC_EDIT, &parent));
    EXPECT_FALSE(CountingEdit().SubclassWindow(edit));  // one object per window
    SetFocus(edit);
    // Posted, so the characters arrive only when the pump runs.
    for (char c : std::string("azb")) ::PostMessageA(edit, WM_CHAR, c, 1);
    PumpUntil([&] { return counting.typed.size() == 3; });
    EXPECT_EQ(counting.typed, "azb");
    EXPECT_EQ(parent.GetDlgItemText(IDC_EDIT), "ab");
    // Unbound again, the control works as before and the object is free.
    EXPECT_EQ(counting.UnsubclassWindow(), edit);
    ::SendMessageA(edit, WM_CHAR, 'z', 1);
    EXPECT_EQ(parent.GetDlgItemText(IDC_EDIT), "abz");
    EXPECT_EQ(counting.typed, "azb");
}

namespace {

class TimerWnd : public CWnd {
public:
    std::vector<UINT_PTR> fired;
    void OnTimer(UINT_PTR id) override {
        fired.push_back(id);
        // Each timer ends at its first tick, so fired stops at two entries and the size test
        // cannot be overshot.
        KillTimer(id);
    }
};

// Must be made with new, since PostNcDestroy deletes it. The flag belongs to the test and outlives
// the object, so the destructor can report through it.
class SelfDeletingWnd : public CWnd {
public:
    explicit SelfDeletingWnd(bool* deleted) : deleted_(deleted) {}
    ~SelfDeletingWnd() override { *deleted_ = true; }
    void PostNcDestroy() override { delete this; }
    LRESULT OnPing(WPARAM, LPARAM) {
        DestroyWindow();  // deletes this object
        // The object is gone by now, so only a constant may be returned and no member touched.
        return 1;
    }
    DECLARE_MESSAGE_MAP()

private:
    bool* deleted_;
};
BEGIN_MESSAGE_MAP(SelfDeletingWnd, CWnd)
ON_MESSAGE(WM_TEST_PING, OnPing)
END_MESSAGE_MAP()

}  // namespace

TEST(Wnd, TimersAndSelfDeletion) {
    TimerWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, TestWindowClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wnd.SetTimer(4, 10);
    wnd.SetTimer(5, 20);
    EXPECT_TRUE(PumpUntil([&] { return wnd.fired.size() == 2; }));
    // Sorted because the order in which two timers fire is not fixed: 10 and 20 ms may both be due
    // at one pump.
    std::sort(wnd.fired.begin(), wnd.fired.end());
    EXPECT_EQ(wnd.fired, (std::vector<UINT_PTR>{4, 5}));

    bool deleted = false;
    auto* self = new SelfDeletingWnd(&deleted);
    ASSERT_TRUE(self->CreateEx(0, TestWindowClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Copied first, and the message goes through the global SendMessageA, because self dangles
    // once the ping returns.
    HWND h = self->m_hWnd;
    EXPECT_EQ(::SendMessageA(h, WM_TEST_PING, 0, 0), 1);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(h));
}

TEST(Wnd, TemporaryWrappers) {
    HWND raw = CreateWindowExA(0, TestWindowClass(), "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    // FromHandle makes a wrapper for a window that has no object. A second call gives the same
    // pointer, and the permanent map does not list it.
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp, CWnd::FromHandle(raw));
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    EXPECT_EQ(temp->GetWindowText(), "raw");
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    // temp must not be used after this. The window itself is not owned by the wrapper and is
    // destroyed separately.
    CWnd::DeleteTempMap();
    DestroyWindow(raw);
}

TEST(ResString, LoadsByIdAndGrowsForLongTexts) {
    EXPECT_EQ(LoadResString(IDS_HELLO), "Hello from the table");
    std::string text;
    EXPECT_FALSE(LoadResString(4242, text));
    EXPECT_EQ(text, "");
    std::string longText = LoadResString(IDS_LONG);
    // 400 characters and then "end", so a text cut at a smaller buffer would lose the tail.
    EXPECT_EQ(longText.size(), 400u + 3u);
    EXPECT_EQ(longText.substr(longText.size() - 3), "end");
}
