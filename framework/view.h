// CView: the child window of a frame that shows a document.
//
//   class CMyView : public CView {
//       DECLARE_DYNCREATE(CMyView)
//       void OnDraw(HDC dc) override;
//       void OnUpdate(CView* sender, LPARAM hint, void* object) override { Invalidate(); }
//   };
//
// Created by its frame from the template's view class (CCreateContext), attached to the
// document, deleted with its window. Commands go to the view's map, then its document's.
#pragma once
#include "framework/document.h"
#include "framework/wnd.h"

struct CPrintInfo;

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CView : public CWnd {
public:
    CDocument* GetDocument() const { return m_pDocument; }
    // Creates the view window as a child of parent and attaches it to the context's document.
    virtual bool CreateView(CWnd* parent, CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* sender, LPARAM hint, void* object);
    virtual void OnDraw(HDC dc) { (void)dc; }
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated);
    // The window's styles before it is made (CreateView).
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs) { (void)cs; return TRUE; }

    // Printing (framework/print.h): the page loop calls these around the pages it prints.
    virtual bool OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
    virtual void OnBeginPrinting(HDC dc, CPrintInfo* info) { (void)dc; (void)info; }
    virtual void OnPrint(HDC dc, CPrintInfo* info);
    virtual void OnEndPrinting(HDC dc, CPrintInfo* info) { (void)dc; (void)info; }
    // The print dialog; false when cancelled.
    bool DoPreparePrinting(CPrintInfo* info);
    // File > Print (dialog) and the direct print (default printer); views bind them.
    void OnFilePrint();
    void OnFilePrintDirect();
    // Runs a whole print job; true when every page went out.
    bool PrintPages(bool direct);
    CFrameWnd* GetParentFrame() const;

    bool OnCmdMsg(UINT id, int code, void* extra, bool query = false) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;
    ~CView() override;

    CDocument* m_pDocument = nullptr;

    // The window class of views and frames: plain, with the arrow cursor.
    static const char* WindowClass();
};
