/*
 * Runs a print job for a view: obtains a printer device context, then sends the pages one at a
 * time. PrintPages lets the view prepare, has it draw each page through OnPrint, and ends or
 * aborts the document. The abort procedure pumps messages meanwhile and shares g_printCancelled
 * with the page loop, which is how Escape stops the job.
 */
#include "framework/print.h"

#include <commdlg.h>

#include <algorithm>
#include <string>

#include "framework/nested_loop.h"
#include "framework/view.h"

namespace {

PrintDialogHandler& Handler() {
    static PrintDialogHandler handler;
    return handler;
}

bool g_printCancelled = false;

// Keeps paints, timers and sockets going while pages are sent; Escape cancels.
BOOL CALLBACK PrintAbortProc(HDC, int) {
    CNestedLoop nested;
    MSG msg;
    while (!g_printCancelled && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PeekMessage has taken the message off the queue, so it is posted again for the outer
            // loop; printing itself goes on.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            g_printCancelled = true;
            break;
        }
        // Other keys and mouse input are dropped, so the user cannot start commands in the program
        // during the job.
        if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
            (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return g_printCancelled ? FALSE : TRUE;
}

}  // namespace

PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler) {
    PrintDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

bool DvgPrintDialog(CPrintInfo& info) {
    CNestedLoop nested;
    if (Handler()) {
        info.m_hDC = Handler()(info);
        return info.m_hDC != nullptr;
    }
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = GetActiveWindow();
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    if (info.m_bDirect) pd.Flags |= PD_RETURNDEFAULT;
    // PRINTDLG holds page numbers in 16 bits; without the clamp 65537 would become 1.
    pd.nMinPage = WORD(std::min<UINT>(info.GetMinPage(), 0xFFFF));
    pd.nMaxPage = WORD(std::min<UINT>(info.GetMaxPage(), 0xFFFF));
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
    if (!PrintDlgA(&pd)) return false;
    // Only the device context is kept; these two blocks belong to the caller and would leak.
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    if (pd.Flags & PD_PAGENUMS) {
        info.m_nFromPage = pd.nFromPage;
        info.m_nToPage = pd.nToPage;
    }
    info.m_hDC = pd.hDC;
    return info.m_hDC != nullptr;
}

bool CView::DoPreparePrinting(CPrintInfo* info) { return DvgPrintDialog(*info); }

void CView::OnPrint(HDC dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnFilePrint() { PrintPages(false); }

void CView::OnFilePrintDirect() { PrintPages(true); }

bool CView::PrintPages(bool direct) {
    CPrintInfo info;
    info.m_bDirect = direct;
    if (!OnPreparePrinting(&info) || !info.m_hDC) return false;
    HDC dc = info.m_hDC;
    OnBeginPrinting(dc, &info);
    std::string title = m_pDocument ? m_pDocument->GetTitle() : std::string();
    if (title.empty()) title = "Vigilox";
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title.c_str();
    g_printCancelled = false;
    SetAbortProc(dc, PrintAbortProc);
    bool ok = StartDocA(dc, &doc) > 0;
    // OnBeginPrinting may just have set the page count: with the default range 1 to 65535 and a
    // maximum of 3, pages 1 to 3 are printed.
    const UINT first = std::max(info.m_nFromPage, info.GetMinPage());
    const UINT last = std::min(info.m_nToPage, info.GetMaxPage());
    for (UINT page = first; ok && page <= last && info.m_bContinuePrinting; ++page) {
        info.m_nCurPage = page;
        if (StartPage(dc) <= 0) {
            ok = false;
            break;
        }
        info.m_rectDraw = RECT{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
        // Undoes whatever OnPrint changes in the device context, so one page's settings do not
        // reach the next.
        int saved = SaveDC(dc);
        OnPrint(dc, &info);
        RestoreDC(dc, saved);
        // Called directly as well, so Escape is noticed after each page whether or not GDI has
        // called it.
        if (EndPage(dc) <= 0 || !PrintAbortProc(dc, 0)) ok = false;
    }
    if (ok) ok = EndDoc(dc) > 0;
    else AbortDoc(dc);
    OnEndPrinting(dc, &info);
    DeleteDC(dc);
    return ok;
}
