/*
 * Binds C++ objects to windows and carries each window message to the object's handlers. Two maps
 * from handle to object hold the bindings: a permanent one for bound objects and a temporary one
 * for wrappers made on demand. A creation hook or SubclassWindow puts FrameworkWndProc on the
 * window; it looks up the object and calls WindowProc, which tries OnWndMsg and then the window's
 * former procedure. Messages from controls are offered to the control's own object before the
 * parent's handlers. WM_NCDESTROY ends the binding, and PostNcDestroy comes last because the
 * object may delete itself there.
 */
#include "framework/wnd.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/wait_cursor.h"

using dvg::MsgCall;
using dvg::MsgEntry;
using dvg::MsgKind;

namespace {

// The user-interface thread is the only one that makes windows, so plain maps serve.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}
// This map owns its wrappers. The pointers FromHandle gives out survive growth of the map, since
// only the unique_ptr moves, but not DeleteTempMap.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& TemporaryMap() {
    static std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

CWnd* g_wndInit = nullptr;  // the object that the next created window binds to
HHOOK g_cbtHook = nullptr;
// Nested creations share one installed hook: the first user installs it and the last one removes
// it.
int g_hookUsers = 0;

}  // namespace

LRESULT CALLBACK CbtHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_wndInit) {
        CWnd* wnd = g_wndInit;
        // Cleared before binding, so that a window created while this one is still being made,
        // such as a child made in WM_CREATE, does not bind to the same object.
        g_wndInit = nullptr;
        wnd->BindAndSubclass(reinterpret_cast<HWND>(wParam));
    }
    // The call is passed on in each case, so other hooks on the thread still see the creation.
    return CallNextHookEx(g_cbtHook, code, wParam, lParam);
}

// Hooks nest like a stack: the outer target is kept here and put back by the destructor.
CWnd::CreationHook::CreationHook(CWnd* wnd) : previous_(g_wndInit) {
    g_wndInit = wnd;
    if (g_hookUsers++ == 0) g_cbtHook = SetWindowsHookExA(WH_CBT, CbtHookProc, nullptr, GetCurrentThreadId());
}

void CWnd::SetCreationTarget(CWnd* wnd) {
    // Without a hook nothing would bind it, and a stale target could catch a later window.
    if (g_hookUsers > 0) g_wndInit = wnd;
}

CWnd::CreationHook::~CreationHook() {
    // This also drops a target that was never used: if creation failed before the hook ran, a
    // later window must not bind to this object.
    g_wndInit = previous_;
    if (--g_hookUsers == 0 && g_cbtHook) {
        UnhookWindowsHookEx(g_cbtHook);
        g_cbtHook = nullptr;
    }
}

CWnd::~CWnd() {
    if (!m_hWnd) return;
    // Read before Detach, which clears the flag.
    bool own = m_ownsHandle;
    HWND wnd = Detach();
    // The derived parts are gone: the window dies with its own procedure only.
    if (own && ::IsWindow(wnd)) ::DestroyWindow(wnd);
}

CWnd* CWnd::FromHandlePermanent(HWND wnd) {
    auto& map = PermanentMap();
    auto it = map.find(wnd);
    return it == map.end() ? nullptr : it->second;
}

// A permanent binding wins over a wrapper. The wrapper carries only the handle: it does not own
// the window and gets none of its messages.
CWnd* CWnd::FromHandle(HWND wnd) {
    if (!wnd) return nullptr;
    if (CWnd* w = FromHandlePermanent(wnd)) return w;
    auto& temp = TemporaryMap();
    auto& slot = temp[wnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = wnd;
    }
    return slot.get();
}

void CWnd::DeleteTempMap() {
    auto& temp = TemporaryMap();
    // With a null handle the wrapper's destructor returns at once and leaves the window alone.
    for (auto& [wnd, obj] : temp) obj->m_hWnd = nullptr;
    temp.clear();
}

void CWnd::BindAndSubclass(HWND wnd) {
    m_hWnd = wnd;
    PermanentMap()[wnd] = this;
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::FrameworkWndProc)));
    // A window that already has the framework's procedure needs another default, or
    // CallWindowProcA would lead straight back here and recurse without end.
    m_oldWndProc = (old == &CWnd::FrameworkWndProc) ? &::DefWindowProcA : old;
}

LRESULT CALLBACK CWnd::FrameworkWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
    // A handler can cause another message to the same window, for example through SendMessage.
    // Saving and restoring keeps Default() in the outer handler on its own message.
    CurrentMessage saved = wnd->m_current;
    wnd->m_current = {message, wParam, lParam};
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // The handler may have destroyed the window or deleted the object: touch it only while the
    // handle still maps to it.
    if (FromHandlePermanent(hwnd) == wnd) {
        wnd->m_current = saved;
        // The object lets go only after the handlers have run, so they can still use m_hWnd during
        // WM_NCDESTROY.
        if (message == WM_NCDESTROY) wnd->OnFinalDetach();
    }
    return result;
}

void CWnd::OnFinalDetach() {
    HWND wnd = m_hWnd;
    PermanentMap().erase(wnd);
    // The old procedure goes back only while ours is still on top. If someone subclassed the
    // window after us, writing here would cut their procedure out.
    if (m_oldWndProc &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(wnd, GWLP_WNDPROC)) == &CWnd::FrameworkWndProc)
        SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldWndProc));
    m_hWnd = nullptr;
    m_oldWndProc = nullptr;
    m_ownsHandle = false;
    // Must stay the last statement: an override may delete this object.
    PostNcDestroy();
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, UINT id, void* param) {
    if (m_hWnd) return false;
    // For a child window the menu argument of CreateWindowExA carries the control id, so the menu
    // passed in is replaced.
    if (style & WS_CHILD) menu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
    HWND wnd;
    {
        // The braces end the hook's life right after the call, before the result is looked at.
        CreationHook hook(this);
        wnd = CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                              GetModuleHandleA(nullptr), param);
    }
    if (!wnd) return false;
    if (!m_hWnd) BindAndSubclass(wnd);  // a hook chained before ours did not pass the call on
    m_ownsHandle = true;
    return true;
}

bool CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& r, CWnd* parent,
                  UINT id) {
    // Turns corners into a size: a rectangle of 10, 20, 110, 50 gives a 100 by 30 window at 10,
    // 20.
    return CreateEx(0, className, windowName, style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    parent ? parent->m_hWnd : nullptr, nullptr, id);
}

bool CWnd::DestroyWindow() {
    if (!m_hWnd) return false;
    HWND wnd = m_hWnd;
    // Kept in a local because destroying a subclassed window clears the member and may delete the
    // object. The test below reads the local first, so m_hWnd is not touched in that case.
    bool subclassed = m_oldWndProc != nullptr;
    BOOL ok = ::DestroyWindow(wnd);
    // A window that was only attached gets no WM_NCDESTROY here: drop it now.
    if (!subclassed && m_hWnd == wnd) Detach();
    return ok != FALSE;
}

bool CWnd::SubclassWindow(HWND wnd) {
    // One object holds one window and one window has one permanent object; a second binding on
    // either side is refused.
    if (m_hWnd || !wnd || !::IsWindow(wnd) || FromHandlePermanent(wnd)) return false;
    BindAndSubclass(wnd);
    // The window belongs to someone else, so the destructor only unhooks it and does not destroy
    // it.
    m_ownsHandle = false;
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent && SubclassWindow(::GetDlgItem(parent->m_hWnd, id));
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// The window procedure stays as it is, so messages do not come through this object. The map entry
// still lets a parent find it and reflect notifications to it.
bool CWnd::Attach(HWND wnd) {
    if (m_hWnd || !wnd || FromHandlePermanent(wnd)) return false;
    m_hWnd = wnd;
    PermanentMap()[wnd] = this;
    return true;
}

HWND CWnd::Detach() {
    HWND wnd = m_hWnd;
    if (!wnd) return nullptr;
    auto& map = PermanentMap();
    auto it = map.find(wnd);
    // The entry is erased only if it is this object's own; a temporary wrapper for the same handle
    // must not remove the real binding.
    if (it != map.end() && it->second == this) map.erase(it);
    if (m_oldWndProc && ::IsWindow(wnd) &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(wnd, GWLP_WNDPROC)) == &CWnd::FrameworkWndProc)
        SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldWndProc));
    m_hWnd = nullptr;
    m_oldWndProc = nullptr;
    m_ownsHandle = false;
    return wnd;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // False from OnWndMsg means that nobody handled the message; whatever it left in result is
    // then replaced by the default's answer.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The object may have lost its window in a handler that then asks for the default.
    if (!m_hWnd) return 0;
    if (m_oldWndProc) return CallWindowProcA(m_oldWndProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

// Control messages are offered to their special routes first. What these leave unhandled goes on
// to the message map, then to the built-in cases for the timer and the cursor.
bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            *result = 0;
            return true;
        }
        break;
    case WM_NOTIFY:
        if (lParam && OnNotify(wParam, lParam, result)) return true;
        break;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For a menu, hwndItem holds a menu handle and not a window, so it must not be looked up.
        CWnd* child = (dis && dis->CtlType != ODT_MENU) ? FromHandlePermanent(dis->hwndItem) : nullptr;
        if (child && child != this && child->OnChildNotify(message, wParam, lParam, result)) return true;
        break;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // WM_MEASUREITEM carries no window handle, only the control id, so the child is found
        // through GetDlgItem.
        CWnd* child = (mis && mis->CtlType != ODT_MENU)
                          ? FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(mis->CtlID)))
                          : nullptr;
        if (child && child != this && child->OnChildNotify(message, wParam, lParam, result)) return true;
        break;
    }
    default:
        break;
    }

    const MsgEntry* e =
        FindEntry([&](const MsgEntry& m) { return m.kind == MsgKind::Message && m.message == message; });
    if (e) {
        *result = e->thunk(this, MsgCall{message, wParam, lParam, 0, nullptr, result});
        return true;
    }

    switch (message) {
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        *result = 0;
        return true;
    case WM_SETCURSOR:
        // Reached only if the map has no WM_SETCURSOR entry. TRUE stops further processing, so the
        // class cursor does not replace the hourglass.
        if (WaitCursorCount() > 0) {
            DoWaitCursor(0);
            *result = TRUE;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// Passes an unclaimed timer on, so that a subclassed control keeps the timers its own procedure
// relies on.
void CWnd::OnTimer(UINT_PTR) { Default(); }

bool CWnd::PreTranslateMessage(MSG*) { return false; }

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control) {
        CWnd* child = FromHandlePermanent(control);
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return true;
    } else {
        // Menu items and accelerators put 0 or 1 in the high word; both become CN_COMMAND, so one
        // map entry serves both.
        code = CN_COMMAND;  // menu item or accelerator
    }
    return OnCmdMsg(id, code, nullptr);
}

bool CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom) {
        CWnd* child = FromHandlePermanent(header->hwndFrom);
        if (child && child != this && child->OnChildNotify(WM_NOTIFY, 0, lParam, result)) return true;
    }
    NotifyArgs args{header, result};
    return OnCmdMsg(static_cast<UINT>(header->idFrom), CN_NOTIFY, &args);
}

// The message picks the kind of entry: WM_NOTIFY matches by the header's code, WM_COMMAND by the
// high word of wParam, others by the message itself. OnCommand passes a null result, so only the
// last path, after a check, writes to it here.
bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const MsgEntry* e = nullptr;
    MsgCall call{message, wParam, lParam, 0, nullptr, result};
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        e = FindEntry([&](const MsgEntry& m) { return m.kind == MsgKind::NotifyReflect && m.message == header->code; });
        if (!e) return false;
        call.extra = header;
        e->thunk(this, call);
        return true;
    }
    if (message == WM_COMMAND) {
        UINT code = HIWORD(wParam);
        e = FindEntry([&](const MsgEntry& m) { return m.kind == MsgKind::ControlReflect && m.message == code; });
        if (!e) return false;
        e->thunk(this, call);
        return true;
    }
    e = FindEntry([&](const MsgEntry& m) { return m.kind == MsgKind::MessageReflect && m.message == message; });
    if (!e) return false;
    LRESULT r = e->thunk(this, call);
    if (result) *result = r;
    return true;
}

bool CWnd::WalkPreTranslateTree(HWND, MSG* msg) {
    // From the message's window up to its top-level window; owners are not part of the chain.
    for (HWND wnd = msg->hwnd; wnd;) {
        CWnd* obj = FromHandlePermanent(wnd);
        if (obj && obj->PreTranslateMessage(msg)) return true;
        // A handler may return false and yet have destroyed the window, so the handle is tested
        // before its style is read. A window without WS_CHILD has had its turn by now and ends the
        // walk.
        if (!::IsWindow(wnd) || !(::GetWindowLongA(wnd, GWL_STYLE) & WS_CHILD)) break;
        wnd = ::GetParent(wnd);
    }
    return false;
}

std::string CWnd::GetDlgItemText(int id) const {
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (!item) return {};
    return FromHandle(item)->GetWindowText();
}

std::string CWnd::GetWindowText() const {
    if (!m_hWnd) return {};
    int length = ::GetWindowTextLengthA(m_hWnd);
    // One extra place holds the terminator: for "abc" the buffer has 4 characters, 3 are copied
    // and the string is cut to 3.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    int n = ::GetWindowTextA(m_hWnd, text.data(), static_cast<int>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND wnd = m_hWnd;
    while (wnd && (::GetWindowLongA(wnd, GWL_STYLE) & WS_CHILD)) wnd = ::GetParent(wnd);
    return FromHandle(wnd);
}

void CWnd::CenterWindow(HWND alternateOwner) {
    RECT self;
    ::GetWindowRect(m_hWnd, &self);
    RECT area;
    HWND over = alternateOwner ? alternateOwner : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is centered over its parent, whatever owner was passed.
    if (GetStyle() & WS_CHILD) over = ::GetParent(m_hWnd);
    if (over && ::IsWindowVisible(over) && !::IsIconic(over)) {
        ::GetWindowRect(over, &area);
    } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    int w = self.right - self.left, h = self.bottom - self.top;
    // Half of the spare room goes before the window: in an area from 100 to 900, a width of 200
    // gives 100 + (800 - 200) / 2 = 400.
    POINT p{area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2};
    // SetWindowPos takes a child's position in the parent's client coordinates, while the
    // rectangles above are in screen coordinates.
    if (GetStyle() & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &p);
    ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, bool deep) {
    // Collect first: a handler may create or destroy children while we walk.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        // An earlier handler may have destroyed this sibling. The test is repeated before going
        // deeper because the message itself may destroy the child.
        if (!::IsWindow(child)) continue;
        ::SendMessageA(child, message, wParam, lParam);
        if (deep && ::IsWindow(child)) FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, true);
    }
}
