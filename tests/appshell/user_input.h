// A person's input to the console, as real input: keys and the mouse through SendInput, menus
// opened by their accelerators; and a look at what the console's menus and lists show, read
// inside its process by the probe library (another process's menu handles and list texts
// cannot be read from outside). Tests that use it run alone: input goes to the foreground window.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Waits (bounded) until done() holds, pumping this thread's messages; false on time-out.
bool WaitUntil(const std::function<bool()>& done, DWORD ms = 30000);

// Makes wnd the foreground window and waits until it is.
bool BringToFront(HWND wnd, DWORD ms = 10000);

// One key press; mods: MOD_CONTROL, MOD_SHIFT, MOD_ALT held around it.
void PressKey(WORD vk, UINT mods = 0);
// Types text key by key (characters of the keyboard layout; others as Unicode packets).
void TypeText(const std::string& text);

// Chooses a menu item by its accelerators: Alt+keys[0] opens a menu of the menu bar, each
// further key picks the item with that underlined letter (opening its submenu). Waits until the
// menu has closed after the last key; with one key, until the menu is open.
bool ChooseMenu(HWND frame, const std::string& keys);

// A click at a point of wnd's client area (left or right button, once or twice).
void MouseClick(HWND wnd, POINT client, bool right = false, bool doubleClick = false);
// The mouse moved to a point of wnd's client area, no button pressed (say, away from a tool
// tip before a picture is taken).
void MouseMove(HWND wnd, POINT client);

// Menus ------------------------------------------------------------------------------------
struct MenuEntry {
    int depth = 0;       // 0 for the items of the menu bar
    UINT id = 0;
    UINT state = 0;      // MFS_GRAYED, MFS_CHECKED...
    bool popup = false;  // opens a submenu
    std::string text;    // as in the resource, "&" and "\t" accelerator text included; "" for a separator
    std::string path;    // the texts from the menu bar down, without "&" and accelerator texts, joined by ">"
};

// The visible popup menu window (#32768) of the process that owns wnd (or of any process when
// wnd is null) that opened last, waiting up to ms.
HWND WaitForPopupMenu(DWORD ms = 10000, HWND ofWindowProcess = nullptr);
// The item texts of a shown popup menu ("" for separators), and the items in full.
std::vector<std::string> PopupMenuItems(HWND popup);
std::vector<MenuEntry> PopupMenuEntries(HWND popup);
// Every item of a window's menu bar, depth first.
std::vector<MenuEntry> MenuBarItems(HWND frame);
// The item of MenuBarItems at a path such as "Reports>Productive>Users"; null when none.
const MenuEntry* FindMenuPath(const std::vector<MenuEntry>& items, const std::string& path);
// The keys that choose the item at path, from its underlined letters ("" when an item on the
// way has none).
std::string MenuKeys(const std::vector<MenuEntry>& items, const std::string& path);
// Chooses a menu item of the frame's menu bar by its path ("Reports>Top Sites") as a user does
// with the keyboard: by its underlined letter, or, when a neighbour shares it, by the arrow keys
// from the menu's first item and Enter.
bool ChooseMenuPath(HWND frame, const std::string& path);

// List views --------------------------------------------------------------------------------
int ListRowCount(HWND list);
// Texts of rows [first, first + count), cell by cell.
std::vector<std::vector<std::string>> ListRows(HWND list, int first, int count);
// A cell's label rectangle in the list's client coordinates.
bool ListCellRect(HWND list, int row, int column, RECT& rc);
// The first visible row and the number of rows a page shows.
bool ListTopIndex(HWND list, int& top, int& perPage);
