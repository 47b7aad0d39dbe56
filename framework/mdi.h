// The multiple-document frame and its children.
//
// CMDIFrameWnd creates the MDI client in its client area (the window menu is its second-last
// popup) and lets the active child take commands first. CMDIChildWnd is a frame inside the MDI
// client; while it is active the main frame shows its template's menu and uses its
// accelerators.
#pragma once
#include "framework/frame_wnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
public:
    bool OnCreateClient(CREATESTRUCTA* cs, CCreateContext* context) override;
    CMDIChildWnd* MDIGetActive() const;
    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    void RecalcLayout() override;
    // Shows menu (the frame's own default when null) in the menu bar.
    void MDISetMenu(HMENU menu);

    bool OnCmdMsg(UINT id, int code, void* extra, bool query = false) override;
    bool PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    HWND m_hWndMDIClient = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
public:
    bool LoadFrame(UINT resourceId, DWORD style = 0,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    virtual void OnMDIActivate(bool activate, CWnd* activated, CWnd* deactivated);
    void MDIActivate();
    // MDI children are destroyed through their client (WM_MDIDESTROY).
    bool DestroyWindow() override;
    CMDIFrameWnd* GetMDIFrame() const;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool PreTranslateMessage(MSG* msg) override;

    HMENU m_hMenuShared = nullptr;  // the template's menu, not owned
};
