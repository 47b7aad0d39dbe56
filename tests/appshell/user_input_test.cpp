// The real-input driver against the real console: a menu chosen by its accelerators opens its
// dialog, the menu bar and a right-click popup are read from inside the console's process.
#include "user_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console_process.h"
#include "standins/service_server.h"

namespace {
constexpr const char kTitle[] = "Dorvale Vigilox";
constexpr const char kAddress[] = "127.0.0.6";

struct ChildSearch {
    const char* className;
    HWND found;
};
BOOL CALLBACK FindVisibleChild(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    if (IsWindowVisible(wnd) && ClassName(wnd) == s->className) {
        s->found = wnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

TEST(UserInput, MenusByAcceleratorsAndPopupsByRightClicks) {
    ServiceOptions options;
    options.fixedNow = 1700000000;
    SampleServiceServer server(options);
    std::string error;
    ASSERT_TRUE(server.StartThread(kAddress, 16233, &error)) << error;

    ConsoleProcess console("user_input", false);
    console.WriteFile("dvg.cfg", std::string("[Preferences]\r\nDVGServer=") + kAddress +
                                     "\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n");
    ASSERT_TRUE(console.Start());
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);

    // The menu bar, read inside the console.
    std::vector<MenuEntry> items = MenuBarItems(main);
    ASSERT_FALSE(items.empty()) << "the probe read no menu bar";
    const MenuEntry* about = FindMenuPath(items, "Help>About...");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->id, 57664u);
    std::string keys = MenuKeys(items, "Help>About...");
    EXPECT_EQ(keys, "ha");

    // Help > About by the keyboard opens the About box; Enter closes it.
    ASSERT_TRUE(ChooseMenu(main, keys));
    ConsoleBox box;
    ASSERT_TRUE(console.WaitForDialog("About", box, 20000));
    ASSERT_TRUE(BringToFront(box.wnd));
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box.wnd) || !IsWindowVisible(box.wnd); }, 10000));

    // A right-click on the Main View's first row shows the row's popup.
    ChildSearch search{"SysListView32", nullptr};
    ASSERT_TRUE(WaitUntil(
        [&] {
            search.found = nullptr;
            EnumChildWindows(main, FindVisibleChild, reinterpret_cast<LPARAM>(&search));
            return search.found && ListRowCount(search.found) > 0;
        },
        30000))
        << "the Main View shows no rows";
    RECT row{};
    ASSERT_TRUE(ListCellRect(search.found, 0, 0, row));
    ASSERT_TRUE(BringToFront(main));
    MouseClick(search.found, POINT{row.left + 10, (row.top + row.bottom) / 2}, true);
    HWND popup = WaitForPopupMenu(10000, main);
    ASSERT_NE(popup, nullptr) << "no popup on a right-click";
    std::vector<std::string> texts = PopupMenuItems(popup);
    EXPECT_FALSE(texts.empty());
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return WaitForPopupMenu(0, main) == nullptr; }, 10000));

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(console.Wait(), 0u);
    server.Stop();
}
