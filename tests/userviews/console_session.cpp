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
BOOL CALLBACK CollectChild(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    if ((*s->test)(wnd)) s->found.push_back(wnd);
    return TRUE;
}
}  // namespace

std::vector<HWND> FindChildren(HWND parent, const std::function<bool(HWND)>& test) {
    ChildSearch s{&test, {}};
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

ConsoleSession::ConsoleSession(const char* name, const char* address, ServiceOptions options,
                               const std::string& extraConfig)
    : server_(options), console_(name, false) {
    std::string error;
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
        PostMessageA(main_, WM_CLOSE, 0, 0);
        console_.Wait(30000);
    }
    server_.Stop();
}

HWND ConsoleSession::WaitForReportWindow(const std::string& prefix, DWORD ms) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            std::vector<HWND> frames = FindChildren(main_, [&](HWND w) {
                return ClassName(GetParent(w)) == "MDIClient" && IsWindowVisible(w) &&
                       WindowText(w).rfind(prefix, 0) == 0;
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
    return list && ListRowCount(list) >= minRows ? list : nullptr;
}

bool ChooseMenuPath(HWND frame, const std::string& path) {
    std::vector<MenuEntry> items = MenuBarItems(frame);
    // The probe gives an item's accelerator text after a blank ("Print... Ctrl+P").
    const MenuEntry* target = FindMenuPath(items, path);
    for (const MenuEntry& e : items)
        if (!target && e.path.rfind(path + " ", 0) == 0) target = &e;
    size_t cut = path.rfind('>');
    if (!target || cut == std::string::npos) {
        std::string known;
        for (const MenuEntry& e : items) known += " [" + e.path + "]";
        ADD_FAILURE() << "no menu item " << path << " among" << known;
        return false;
    }
    const std::string parent = path.substr(0, cut);
    std::string keys = MenuKeys(items, target->path);
    // The target's neighbours in its menu, in order, separators left out.
    std::vector<const MenuEntry*> siblings;
    for (const MenuEntry& e : items)
        if (e.depth == target->depth && !e.text.empty() && e.path.rfind(parent + ">", 0) == 0 &&
            e.path.find('>', parent.size() + 1) == std::string::npos)
            siblings.push_back(&e);
    int sharing = 0;
    size_t index = 0;
    for (size_t i = 0; i < siblings.size(); ++i) {
        std::string k = MenuKeys(items, siblings[i]->path);
        if (!keys.empty() && !k.empty() && k.back() == keys.back()) ++sharing;
        if (siblings[i] == target) index = i;
    }
    if (!keys.empty() && sharing == 1) return ChooseMenu(frame, keys);
    std::string parentKeys = MenuKeys(items, parent);
    if (parentKeys.empty() || !ChooseMenu(frame, parentKeys)) return false;
    for (size_t i = 0; i < index; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return WaitUntil([&] { return WaitForPopupMenu(0, frame) == nullptr; }, 10000);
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
    if (viewButton) ClickControl(box.wnd, viewButton);
    if (periodButton) ClickControl(box.wnd, periodButton);
    if (viewButton && !WaitUntil([&] { return IsDlgButtonChecked(box.wnd, viewButton) == BST_CHECKED; }, 5000))
        return false;
    ClickControl(box.wnd, IDOK);
    return WaitUntil([&] { return !IsWindow(box.wnd) || !IsWindowVisible(box.wnd); }, 10000);
}
