// CFrameWnd: a frame with a menu, accelerators, control bars and a view.
//
//   CMainFrame* frame = new CMainFrame;
//   if (!frame->LoadFrame(IDR_MAINFRAME)) return FALSE;   // menu, accelerators, icon and title
//
// Frames live on the heap and delete themselves with their window. Layout: the control bars
// (top, bottom, left, right in the order they were docked) take their sizes from
// CalcDynamicLayout, the view (or the MDI client) fills the rest. Commands go to the active
// view (which passes them to its document), then the frame's own map, then the application.
// Update handlers (CCmdUI) run for menu items when a popup opens and for the control bars at
// each idle pass; items without any handler are disabled (m_bAutoMenuEnable).
#pragma once
#include <string>
#include <vector>

#include "framework/runtime_class.h"
#include "framework/wnd.h"

class CControlBar;
class CDocument;
class CView;
struct CCreateContext;

// Control bar styles: where a bar may dock and where it is.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x100;
constexpr DWORD CBRS_BORDER_TOP = 0x200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x800;
constexpr DWORD CBRS_TOOLTIPS = 0x10;
constexpr DWORD CBRS_FLYBY = 0x20;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x80;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;

// CalcDynamicLayout modes.
constexpr DWORD LM_STRETCH = 0x01;
constexpr DWORD LM_HORZ = 0x02;
constexpr DWORD LM_MRUWIDTH = 0x04;
constexpr DWORD LM_HORZDOCK = 0x08;
constexpr DWORD LM_VERTDOCK = 0x10;
constexpr DWORD LM_LENGTHY = 0x20;
constexpr DWORD LM_COMMIT = 0x40;

// Standard command ids.
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP_INDEX = 57666;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_DEFAULT_HELP = 57671;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_SEPARATOR = 0;

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // Menu, accelerators and icon from resourceId; the title is string resourceId up to its
    // first newline. Style 0 is the frame's default (an overlapped window, invisible).
    virtual bool LoadFrame(UINT resourceId, DWORD style = 0, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    // WM_CREATE: the client (view from the context); -1 fails the creation.
    virtual int OnCreate(CREATESTRUCTA* cs);
    virtual bool OnCreateClient(CREATESTRUCTA* cs, CCreateContext* context);
    virtual void OnDestroy() {}
    // Inside a nested message loop the close waits until the loop has returned
    // (framework/nested_loop.h): the loop's caller may still use what closing frees.
    virtual void OnClose();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void RecalcLayout();

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void OnUpdateFrameTitle();
    void InitialUpdateFrame(CDocument* doc, bool makeVisible);

    // Control bars.
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    void EnableDocking(DWORD sides) { m_dockSides = sides; }
    // Docks bar on side (0: the first side its style allows); a side its style refuses
    // leaves it where it is.
    void DockControlBar(CControlBar* bar, DWORD side = 0);
    // Moves bar into a floating frame whose top left corner is at point (screen).
    void FloatControlBar(CControlBar* bar, POINT point);
    void ShowControlBar(CControlBar* bar, bool show);
    const std::vector<CControlBar*>& GetControlBars() const { return m_bars; }
    // The part of the client area left for the view.
    RECT ClientAreaLeft() const { return m_rectLeft; }

    // The menu update pass for one popup menu.
    void UpdateMenu(HMENU menu);

    bool OnCmdMsg(UINT id, int code, void* extra, bool query = false) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // A menu item or accelerator whose update handler disables it does not run.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

    std::string m_strTitle;
    HACCEL m_hAccelTable = nullptr;
    HMENU m_hMenuDefault = nullptr;
    bool m_bAutoMenuEnable = true;
    bool m_bAutoDelete = true;  // deleted with its window
    UINT m_nIDResource = 0;
    // A close of this frame waits for the nested loops to return.
    bool m_closeWaiting = false;

protected:
    CView* m_pViewActive = nullptr;
    std::vector<CControlBar*> m_bars;
    DWORD m_dockSides = 0;
    RECT m_rectLeft{};
    bool m_inRecalc = false;

    friend class CView;
};
