// Control bars of a frame: CToolBar (the common toolbar control, buttons from a bitmap and a
// list of command ids), CStatusBar (indicator panes) and CDialogBar (a child dialog from a
// template). Each bar belongs to its frame's layout and runs its items' update handlers
// against the frame at every idle pass (WM_IDLEUPDATECMDUI).
//
//   static const UINT buttons[] = {ID_FILE_PRINT, ID_SEPARATOR, ID_APP_ABOUT};
//   m_toolBar.Create(this);  m_toolBar.LoadToolBar(IDR_MAINFRAME, buttons, 3);
//   static const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_X};
//   m_status.Create(this);   m_status.SetIndicators(panes, 2);
#pragma once
#include <string>
#include <vector>

#include "framework/frame_wnd.h"

class CControlBar;

// The small tool-window frame that holds a floating bar. Closing it hides the bar; a double
// click on its caption docks the bar back where it was.
class CMiniDockFrameWnd : public CWnd {
public:
    bool Create(CFrameWnd* owner, CControlBar* bar);
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

    CControlBar* m_pBar = nullptr;
    bool m_placing = false;  // sized by the code, not by the user
};

class CControlBar : public CWnd {
public:
    ~CControlBar() override;
    // The bar's size in a layout; the base gives the window's current size.
    virtual SIZE CalcFixedLayout(bool stretch, bool horizontal);
    virtual SIZE CalcDynamicLayout(int length, DWORD mode);
    virtual void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) = 0;
    void EnableDocking(DWORD sides) { m_dwDockStyle = sides; }
    bool IsFloating() const { return m_floating; }
    bool IsVisible() const { return IsWindow() && IsWindowVisible(); }
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }

    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DWORD m_dwStyle = 0;      // CBRS_ALIGN_... where it is docked, and the CBRS_ flags
    DWORD m_dwDockStyle = 0;  // where it may dock
    CFrameWnd* m_pDockSite = nullptr;
    CMiniDockFrameWnd* m_pFloatFrame = nullptr;  // kept while the bar is docked, hidden
    bool m_floating = false;

protected:
    void AttachToFrame(CFrameWnd* frame, DWORD style);
};

class CToolBar : public CControlBar {
public:
    bool Create(CFrameWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = 0xE800);
    // The buttons' images come from bitmap resourceId (16x15 each, in the order of the ids
    // that are not separators).
    bool LoadToolBar(UINT resourceId, const UINT* ids, int count);
    int GetButtonCount() const;
    UINT GetItemID(int index) const;
    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    SIZE CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CStatusBar : public CControlBar {
public:
    bool Create(CFrameWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = 0xE801);
    // Panes: the first (ID_SEPARATOR) stretches; each other is as wide as its string resource.
    bool SetIndicators(const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    std::string GetPaneText(int index) const;
    void SetPaneText(int index, const char* text);
    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void LayoutPanes();
    std::vector<UINT> m_ids;
    std::vector<int> m_widths;
};

class CDialogBar : public CControlBar {
public:
    // A child dialog from the template, docked by style (CBRS_ALIGN_...).
    bool Create(CFrameWnd* parent, UINT templateId, DWORD style, UINT id);
    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    SIZE m_sizeDefault{};  // the template's size
};

// The update state of a toolbar button or status pane.
class CBarItemCmdUI : public CCmdUI {
public:
    enum Kind { ToolButton, StatusPane } kind;
    HWND bar;
    explicit CBarItemCmdUI(Kind k, HWND b) : kind(k), bar(b) {}
    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(const char* text) override;
};
