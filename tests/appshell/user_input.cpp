/*
 * Acts on windows from outside: keys and mouse go out through SendInput, popup menus are found by
 * enumerating top-level windows, and menu or list contents come back as text from a hook library
 * through a shared memory block. Nearly every step that changes the screen is followed by
 * WaitUntil, which polls the visible result before the next input is sent. Menu choices by path
 * first read the menu bar through the probe, turn underlined letters into keys, then type them.
 * The probe is one object per process with one block, so requests must run one after another.
 */
#include "user_input.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include <commctrl.h>

#include "window_probe.h"

namespace {
void Pump() {
    // PeekMessage also lets messages sent from other threads be delivered, so windows of this
    // thread keep answering while a caller waits.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// The arrows and editing keys share scan codes with the numeric keypad; the extended flag tells
// the two apart.
bool Extended(WORD vk) {
    switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_APPS:
        return true;
    default:
        return false;
    }
}

void Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    // Type 0 maps a virtual key to its scan code, so receivers that look at the scan code find one
    // matching wVk.
    in.ki.wScan = WORD(MapVirtualKeyA(vk, 0));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (Extended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &in, sizeof in);
}

void Modifiers(UINT mods, bool up) {
    if (mods & MOD_CONTROL) Key(VK_CONTROL, up);
    if (mods & MOD_SHIFT) Key(VK_SHIFT, up);
    if (mods & MOD_ALT) Key(VK_MENU, up);
}

DWORD ProcessOf(HWND wnd) {
    DWORD pid = 0;
    if (wnd) GetWindowThreadProcessId(wnd, &pid);
    return pid;
}

struct PopupSearch {
    // 0 matches popups of any process, which is what ProcessOf gives for a null window.
    DWORD pid;
    std::vector<HWND> found;
};
BOOL CALLBACK CollectPopup(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<PopupSearch*>(lp);
    char name[16] = "";
    GetClassNameA(wnd, name, sizeof name);
    if (std::strcmp(name, "#32768") == 0 && IsWindowVisible(wnd) && (!s->pid || ProcessOf(wnd) == s->pid))
        s->found.push_back(wnd);
    // TRUE keeps the enumeration going, so nested submenus are collected as well as the first
    // match.
    return TRUE;
}
// Visible popup menus, topmost first.
std::vector<HWND> Popups(DWORD pid) {
    PopupSearch s{pid, {}};
    // EnumWindows goes down the Z order, and the push order keeps it; WaitForPopupMenu relies on
    // this when it takes the front element.
    EnumWindows(CollectPopup, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The probe: a mapping of our own, the library hooked into the window's thread.
class Probe {
public:
    static Probe& Get() {
        static Probe probe;
        return probe;
    }
    // Sends one request to wnd; the reply text, or false.
    bool Ask(HWND wnd, LONG op, std::initializer_list<LONG> args, std::string& reply) {
        // Fails when the mapping or the library could not be set up, or when the thread of wnd
        // cannot be hooked.
        if (!block_ || !Hook(wnd)) return false;
        // Clears everything ahead of the text plus its first byte, so nothing left there by an
        // earlier request can pass for this one's reply.
        std::memset(block_, 0, offsetof(ProbeBlock, text) + 1);
        block_->op = op;
        int i = 0;
        for (LONG a : args) block_->args[i++] = a;
        DWORD_PTR result = 0;
        // The hook in the window's thread sees this message before the window procedure does. Our
        // process id goes along as wParam; the mapping's name is built from the same id. A nonzero
        // return means only that the message was processed, so status is checked separately.
        if (!SendMessageTimeoutA(wnd, message_, GetCurrentProcessId(), 0, SMTO_NORMAL, 10000, &result)) return false;
        if (block_->status != 1) return false;
        reply.assign(block_->text);
        return true;
    }

private:
    Probe() {
        message_ = RegisterWindowMessageA(kProbeMessage);
        char name[64];
        ProbeMappingName(GetCurrentProcessId(), name);
        mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(ProbeBlock), name);
        if (mapping_)
            block_ = static_cast<ProbeBlock*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ProbeBlock)));
        // The library sits in the build tree beside this test support.
        const char* bin = std::getenv("DVG_BINARY_DIR");
        std::string path = bin ? bin : "";
        // A leading slash marks a Unix path, which Wine shows under drive Z: "/build" becomes
        // "Z:/build", and the loop below turns it into "Z:\build".
        if (!path.empty() && path[0] == '/') path = "Z:" + path;
        for (char& c : path)
            if (c == '/') c = '\\';
        path += "\\tests\\appshell\\dvg_window_probe.dll";
        // If loading fails, proc_ stays null, Hook returns false and each Ask reports failure
        // instead of sending.
        library_ = LoadLibraryA(path.c_str());
        if (library_)
            proc_ = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_, kProbeHookName)));
    }
    // Installs one hook per thread and remembers it, so several windows of the same thread share
    // it. Hooking a thread of another process requires the procedure to live in a DLL, hence
    // library_ as the module.
    bool Hook(HWND wnd) {
        if (!proc_) return false;
        DWORD thread = GetWindowThreadProcessId(wnd, nullptr);
        if (!thread) return false;
        if (hooks_.count(thread)) return true;
        HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, proc_, library_, thread);
        if (!hook) return false;
        hooks_[thread] = hook;
        return true;
    }
    UINT message_ = 0;
    HANDLE mapping_ = nullptr;
    ProbeBlock* block_ = nullptr;
    HMODULE library_ = nullptr;
    HOOKPROC proc_ = nullptr;
    std::map<DWORD, HHOOK> hooks_;
};

// The tab-separated fields of a line; with most, the last field keeps the rest of the line.
std::vector<std::string> Fields(const std::string& line, size_t most = 0) {
    std::vector<std::string> f;
    size_t at = 0;
    for (;;) {
        // With most 4, "7<tab>0<tab>1<tab>&Print<tab>Ctrl+P" gives "7", "0", "1" and
        // "&Print<tab>Ctrl+P": the item's own tab survives.
        if (most && f.size() + 1 == most) {
            f.push_back(line.substr(at));
            break;
        }
        size_t tab = line.find('\t', at);
        f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    return f;
}

// "&Print...\tCtrl+P" -> "Print...".
std::string Plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t') break;
        // The character after an ampersand is copied unexamined, so "Save && E&xit" gives "Save &
        // Exit". An ampersand at the very end is kept.
        if (text[i] == '&' && i + 1 < text.size()) {
            out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// Returns the underlined letter in the case it is written, or 0 when there is none. A doubled
// ampersand is a literal one and is skipped as a pair: "Save && E&xit" gives 'x'.
char Accelerator(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return text[i + 1];
        ++i;
    }
    return 0;
}
}  // namespace

bool WaitUntil(const std::function<bool()>& done, DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        Pump();
        if (done()) return true;
        // Unsigned subtraction stays right when the tick count wraps. The test comes after done(),
        // so even ms 0 checks the condition once.
        if (GetTickCount() - start >= ms) return false;
        // Wakes on a message or after 20 ms, because a change in another process's windows need
        // not send this thread anything.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

bool BringToFront(HWND wnd, DWORD ms) {
    if (!IsWindow(wnd)) return false;
    if (IsIconic(wnd)) ShowWindow(wnd, SW_RESTORE);
    auto front = [wnd] {
        HWND f = GetForegroundWindow();
        // A dialog or popup whose owner chain ends at wnd counts as wnd being in front.
        return f == wnd || (f && GetAncestor(f, GA_ROOTOWNER) == wnd);
    };
    if (front()) return true;
    SetForegroundWindow(wnd);
    return WaitUntil(
        [&] {
            // Asked again on each pass, since Windows may refuse a request or carry it out later.
            if (!front()) SetForegroundWindow(wnd);
            return front();
        },
        ms);
}

void PressKey(WORD vk, UINT mods) {
    Modifiers(mods, false);
    Key(vk, false);
    Key(vk, true);
    Modifiers(mods, true);
}

void TypeText(const std::string& text) {
    for (unsigned char ch : text) {
        // The low byte is the virtual key, the high byte the modifiers it needs. On a US layout
        // 'A' gives 0x141: key 0x41 with Shift. -1 means the layout has no key for the character.
        SHORT scan = VkKeyScanA(char(ch));
        if (scan == -1) {
            INPUT in[2]{};
            for (int i = 0; i < 2; ++i) {
                in[i].type = INPUT_KEYBOARD;
                in[i].ki.wScan = ch;
                in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
            }
            SendInput(2, in, sizeof in[0]);
            continue;
        }
        UINT mods = 0;
        if (scan & 0x100) mods |= MOD_SHIFT;
        if (scan & 0x200) mods |= MOD_CONTROL;
        if (scan & 0x400) mods |= MOD_ALT;
        PressKey(WORD(scan & 0xFF), mods);
    }
}

bool ChooseMenu(HWND frame, const std::string& keys) {
    if (keys.empty() || !BringToFront(frame)) return false;
    DWORD pid = ProcessOf(frame);
    auto count = [pid] { return Popups(pid).size(); };
    // Only the virtual key is used; the letter's own Shift state is dropped and Alt is held
    // instead.
    SHORT first = VkKeyScanA(keys[0]);
    PressKey(WORD(first & 0xFF), MOD_ALT);
    if (!WaitUntil([&] { return count() >= 1; }, 10000)) return false;
    if (keys.size() == 1) return true;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Counted before the key goes out, so a submenu that opens at once is still noticed. For
        // "rpu", Alt+R shows one popup, 'p' must raise the count to two, and 'u' as the last key
        // must bring it to zero.
        size_t before = count();
        TypeText(std::string(1, keys[i]));
        if (i + 1 < keys.size() && !WaitUntil([&] { return count() > before; }, 10000)) return false;
    }
    return WaitUntil([&] { return count() == 0; }, 10000);
}

void MouseMove(HWND wnd, POINT client) {
    POINT p = client;
    ClientToScreen(wnd, &p);
    SetCursorPos(p.x, p.y);
    // A move to the same point through the input queue, so the window sees the mouse over it.
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Absolute coordinates run over 65536 steps per screen width; adding 32768 aims at the middle
    // of the pixel. For x 100 on a 1920 wide screen this gives 3430, which maps back to 100.49,
    // still pixel 100.
    move.mi.dx = LONG((p.x * 65536LL + 32768) / GetSystemMetrics(SM_CXSCREEN));
    move.mi.dy = LONG((p.y * 65536LL + 32768) / GetSystemMetrics(SM_CYSCREEN));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof move);
}

void MouseClick(HWND wnd, POINT client, bool right, bool doubleClick) {
    MouseMove(wnd, client);
    // A window still closing, or a tool tip, may lie over the point for a moment: the click waits
    // (bounded) until the point shows wnd.
    POINT screen = client;
    ClientToScreen(wnd, &screen);
    WaitUntil(
        [&] {
            HWND under = WindowFromPoint(screen);
            // Children of wnd count too, and so do its ancestors, because WindowFromPoint passes
            // over a disabled window and gives its parent.
            return under == wnd || IsChild(wnd, under) || (under && IsChild(under, wnd));
        },
        3000);
    // The events carry no position and land where MouseMove left the cursor. Two pairs sent
    // without a pause fall within the system's double-click time.
    for (int n = 0; n < (doubleClick ? 2 : 1); ++n) {
        INPUT in[2]{};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
        SendInput(2, in, sizeof in[0]);
    }
}

HWND WaitForPopupMenu(DWORD ms, HWND ofWindowProcess) {
    DWORD pid = ProcessOf(ofWindowProcess);
    HWND found = nullptr;
    WaitUntil(
        [&] {
            std::vector<HWND> p = Popups(pid);
            found = p.empty() ? nullptr : p.front();
            return found != nullptr;
        },
        ms);
    return found;
}

// Returns an empty list when the probe does not answer. Depth stays 0 and path is just the item's
// plain text, since a lone popup does not tell its parents.
std::vector<MenuEntry> PopupMenuEntries(HWND popup) {
    std::vector<MenuEntry> items;
    std::string reply;
    if (!Probe::Get().Ask(popup, kProbePopupMenu, {}, reply)) return items;
    std::istringstream lines(reply);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f = Fields(line, 4);
        if (f.size() < 4) continue;
        MenuEntry e;
        e.id = UINT(std::strtoul(f[0].c_str(), nullptr, 10));
        e.state = UINT(std::strtoul(f[1].c_str(), nullptr, 10));
        e.popup = f[2] == "1";
        e.text = f[3];
        e.path = Plain(e.text);
        items.push_back(e);
    }
    return items;
}

std::vector<std::string> PopupMenuItems(HWND popup) {
    std::vector<std::string> texts;
    for (const MenuEntry& e : PopupMenuEntries(popup)) texts.push_back(e.text);
    return texts;
}

std::vector<MenuEntry> MenuBarItems(HWND frame) {
    std::vector<MenuEntry> items;
    std::string reply;
    if (!Probe::Get().Ask(frame, kProbeMenuBar, {}, reply)) return items;
    std::vector<std::string> parents;
    std::istringstream lines(reply);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f = Fields(line, 5);
        if (f.size() < 5) continue;
        MenuEntry e;
        e.depth = std::atoi(f[0].c_str());
        e.id = UINT(std::strtoul(f[1].c_str(), nullptr, 10));
        e.state = UINT(std::strtoul(f[2].c_str(), nullptr, 10));
        e.popup = f[3] == "1";
        e.text = f[4];
        // parents holds the plain texts of the open branch, which works because a parent comes
        // before its children. After "Reports" (depth 0) and "Productive" (depth 1), "Users" at
        // depth 2 gets "Reports>Productive>Users"; a following item at depth 1 cuts the list back
        // to "Reports".
        parents.resize(size_t(e.depth));
        std::string path;
        for (const std::string& p : parents) path += p + ">";
        e.path = path + Plain(e.text);
        if (e.popup) parents.push_back(Plain(e.text));
        items.push_back(e);
    }
    return items;
}

// The pointer leads into items, so it is good only while that vector lives unchanged. Of equal
// paths the first wins.
const MenuEntry* FindMenuPath(const std::vector<MenuEntry>& items, const std::string& path) {
    for (const MenuEntry& e : items)
        if (e.path == path) return &e;
    return nullptr;
}

std::string MenuKeys(const std::vector<MenuEntry>& items, const std::string& path) {
    std::string keys, sofar;
    size_t at = 0;
    for (;;) {
        size_t next = path.find('>', at);
        // Grows by one level per pass, and at the last level npos takes the whole path. With
        // "&Reports" and "&Top Sites", "Reports>Top Sites" looks up "Reports" for 'r', then the
        // full path for 't', giving "rt".
        sofar = path.substr(0, next);
        const MenuEntry* e = FindMenuPath(items, sofar);
        char key = e ? Accelerator(e->text) : 0;
        if (!key) return "";
        keys += char(std::tolower(static_cast<unsigned char>(key)));
        if (next == std::string::npos) return keys;
        at = next + 1;
    }
}

bool ChooseMenuPath(HWND frame, const std::string& path) {
    std::vector<MenuEntry> items = MenuBarItems(frame);
    const MenuEntry* target = FindMenuPath(items, path);
    size_t cut = path.rfind('>');
    // An item of the menu bar itself has no parent menu to choose from, so it is refused like an
    // unknown path.
    if (!target || cut == std::string::npos) {
        std::string known;
        for (const MenuEntry& e : items) known += " [" + e.path + "]";
        std::fprintf(stderr, "no menu item %s among%s\n", path.c_str(), known.c_str());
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
        // The target is among its siblings and counts itself, so a sum of 1 means its letter is
        // unique in the menu.
        if (!keys.empty() && !k.empty() && k.back() == keys.back()) ++sharing;
        if (siblings[i] == target) index = i;
    }
    if (!keys.empty() && sharing == 1) return ChooseMenu(frame, keys);
    std::string parentKeys = MenuKeys(items, parent);
    if (parentKeys.empty() || !ChooseMenu(frame, parentKeys)) return false;
    // A menu opened by keyboard starts on its first item and the arrows skip separators, so index
    // equals the number of presses: the third sibling has index 2 and needs two.
    for (size_t i = 0; i < index; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    // The inner call with 0 ms is a single look; the waiting is done by the outer WaitUntil.
    return WaitUntil([&] { return WaitForPopupMenu(0, frame) == nullptr; }, 10000);
}

// This message passes no pointers, so it works across processes without the probe.
int ListRowCount(HWND list) { return int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::vector<std::vector<std::string>> ListRows(HWND list, int first, int count) {
    std::vector<std::vector<std::string>> rows;
    std::string reply;
    if (!Probe::Get().Ask(list, kProbeListRows, {first, count}, reply)) return rows;
    std::istringstream lines(reply);
    std::string line;
    std::getline(lines, line);  // the counts
    while (std::getline(lines, line)) rows.push_back(Fields(line));
    return rows;
}

bool ListCellRect(HWND list, int row, int column, RECT& rc) {
    std::string reply;
    if (!Probe::Get().Ask(list, kProbeListCellRect, {row, column}, reply)) return false;
    // True only when all four numbers were read; rc is left untouched when the probe gives no
    // reply.
    return std::sscanf(reply.c_str(), "%ld %ld %ld %ld", &rc.left, &rc.top, &rc.right, &rc.bottom) == 4;
}

bool ListTopIndex(HWND list, int& top, int& perPage) {
    std::string reply;
    if (!Probe::Get().Ask(list, kProbeListTopIndex, {}, reply)) return false;
    return std::sscanf(reply.c_str(), "%d\t%d", &top, &perPage) == 2;
}
