// CWnd: a C++ object bound to one HWND.
//
//   class CPanel : public CWnd {
//       LRESULT OnPing(WPARAM, LPARAM);
//       void OnTimer(UINT_PTR id) override;
//       DECLARE_MESSAGE_MAP()
//   };
//   CPanel panel;
//   panel.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr, 10);
//
// Binding happens through a creation hook, before the window's first message, so even the
// messages that come before WM_CREATE (WM_GETMINMAXINFO, WM_NCCREATE, WM_SETFONT of a dialog)
// reach the object. Any window class can be created this way; the class's own procedure stays
// the default (Default, DefWindowProc). Existing windows, such as the controls of a dialog, are
// bound with SubclassWindow or SubclassDlgItem.
//
// Messages go: message map (ON_MESSAGE...), then the virtual handlers below, then the default.
// WM_COMMAND goes to OnCommand (reflected to the control first, then OnCmdMsg); WM_NOTIFY,
// WM_DRAWITEM and WM_MEASUREITEM are first offered to the child control's own object
// (ON_NOTIFY_REFLECT, ON_WM_DRAWITEM_REFLECT...), then to this window's map.
//
// Objects may be deleted from inside their own handlers (a modeless window that deletes itself
// in PostNcDestroy); nothing of the object is touched afterwards.
#pragma once
#include <windows.h>

#include <string>

#include "framework/cmd_target.h"

class CDataExchange;

// Messages sent by the framework itself.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;  // wParam: disable items without handler
constexpr UINT WM_KICKIDLE = 0x036A;         // to a modal dialog when its loop goes idle

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object bound to a window, or null.
    static CWnd* FromHandlePermanent(HWND wnd);
    // The bound object, else a temporary wrapper that lives until the next idle pass
    // (DeleteTempMap); null for a null handle.
    static CWnd* FromHandle(HWND wnd);
    static void DeleteTempMap();

    // Creation: the object is bound before the window gets its first message.
    bool CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, UINT id = 0, void* param = nullptr);
    bool Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id);
    virtual bool DestroyWindow();

    // Binding existing windows. SubclassWindow routes the window's messages through this object
    // (the window's own procedure becomes the default); Attach only wraps the handle.
    bool SubclassWindow(HWND wnd);
    bool SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    bool Attach(HWND wnd);
    HWND Detach();

    // Message processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();  // the default for the message being handled now
    virtual bool PreTranslateMessage(MSG* msg);
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A message for this control that its parent received (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
    // WM_MEASUREITEM): true when this object handled it.
    virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnTimer(UINT_PTR id);
    // After the window is gone (WM_NCDESTROY): the object may delete itself here.
    virtual void PostNcDestroy() {}
    // Dialog data exchange, see ddx.h.
    virtual void DoDataExchange(CDataExchange* dx);
    bool UpdateData(bool saveAndValidate = true);

    // Runs the pre-translate chain for msg, from its window up to (not including) stop.
    static bool WalkPreTranslateTree(HWND stop, MSG* msg);

    // Thin helpers over the window functions.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageA(m_hWnd, message, wParam, lParam) != FALSE;
    }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
    bool KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id) != FALSE; }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    HWND GetDlgItemHwnd(int id) const { return ::GetDlgItem(m_hWnd, id); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void SetDlgItemText(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    void SetDlgItemText(int id, const std::string& text) { SetDlgItemText(id, text.c_str()); }
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, UINT value, bool isSigned = true) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
    void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
    std::string GetWindowText() const;
    bool ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd) != FALSE; }
    bool IsWindowVisible() const { return ::IsWindowVisible(m_hWnd) != FALSE; }
    bool EnableWindow(bool enable = true) { return ::EnableWindow(m_hWnd, enable) != FALSE; }
    bool IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd) != FALSE; }
    bool IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* GetTopLevelParent() const;
    void Invalidate(bool erase = true) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void MoveWindow(int x, int y, int width, int height, bool repaint = true) {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    void MoveWindow(const RECT& r, bool repaint = true) {
        MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
    }
    void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
    void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
    void SetFont(HFONT font, bool redraw = true) { SendMessage(WM_SETFONT, (WPARAM)font, redraw); }
    HFONT GetFont() const { return (HFONT)SendMessage(WM_GETFONT); }
    void SetRedraw(bool redraw = true) { SendMessage(WM_SETREDRAW, redraw); }
    DWORD GetStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE); }
    void CenterWindow(HWND alternateOwner = nullptr);

    // Sends WM_IDLEUPDATECMDUI to this window and, when deep, to all its descendants.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, bool deep = true);

protected:
    // While a creation hook is installed (CreationHook), the next window created on this
    // thread binds to wnd; for windows that the system creates on its own later (property
    // pages).
    static void SetCreationTarget(CWnd* wnd);

    // Binds this object to wnd and routes its messages here; used by the creation hook.
    void BindAndSubclass(HWND wnd);

    // The framework's window procedure: finds the object and calls WindowProc.
    static LRESULT CALLBACK FrameworkWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend LRESULT CALLBACK CbtHookProc(int code, WPARAM wParam, LPARAM lParam);
    friend class CDialog;

    // Runs before creating a window: the next window created on this thread binds to wnd.
    class CreationHook {
    public:
        explicit CreationHook(CWnd* wnd);
        ~CreationHook();
        CreationHook(const CreationHook&) = delete;
        CreationHook& operator=(const CreationHook&) = delete;

    private:
        CWnd* previous_;
    };

    WNDPROC m_oldWndProc = nullptr;  // the window's procedure before binding
    bool m_ownsHandle = false;       // created by this object: destroyed with it

private:
    void OnFinalDetach();

    // The message being handled now, for Default().
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    } m_current;
};
