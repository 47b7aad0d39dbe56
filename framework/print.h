// Printing through a view: the print dialog (a seam tests answer), the page loop and the view's
// print overrides.
//
//   bool CMyView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
//   void CMyView::OnBeginPrinting(HDC dc, CPrintInfo* info) { info->SetMaxPage(Pages(dc)); }
//   void CMyView::OnPrint(HDC dc, CPrintInfo* info) { DrawPage(dc, info->m_nCurPage, info->m_rectDraw); }
//   BEGIN_MESSAGE_MAP(CMyView, CView)
//       ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
//   END_MESSAGE_MAP()
//
// Without a handler the system's print dialog asks for the printer (a direct print takes the
// default printer). A test sets a handler that returns a printer device context (owned by the
// print job from then on), or null to cancel.
#pragma once
#include <windows.h>

#include <functional>

#include "framework/frame_wnd.h"  // ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW

constexpr UINT ID_FILE_PRINT_DIRECT = 57608;

struct CPrintInfo {
    HDC m_hDC = nullptr;      // the printer, set by DoPreparePrinting
    bool m_bDirect = false;   // no dialog: the default printer
    bool m_bContinuePrinting = true;
    UINT m_nCurPage = 1;      // 1-based
    RECT m_rectDraw{};        // the page in device pixels, set before each OnPrint
    UINT m_nFromPage = 1, m_nToPage = 0xFFFF;

    void SetMinPage(UINT page) { m_minPage = page; }
    void SetMaxPage(UINT page) { m_maxPage = page; }
    UINT GetMinPage() const { return m_minPage; }
    UINT GetMaxPage() const { return m_maxPage; }

private:
    UINT m_minPage = 1, m_maxPage = 0xFFFF;
};

using PrintDialogHandler = std::function<HDC(CPrintInfo& info)>;
PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);

// Asks for the printer (dialog or default); the chosen one goes to info.m_hDC.
bool DvgPrintDialog(CPrintInfo& info);
