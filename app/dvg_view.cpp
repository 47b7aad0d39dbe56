#include "app/dvg_view.h"

#include "app/dvg_doc.h"

IMPLEMENT_DYNCREATE(CDvgView)
IMPLEMENT_DYNCREATE(CTimeLineView)

CDvgDoc* CDvgView::GetDvgDocument() const { return dynamic_cast<CDvgDoc*>(GetDocument()); }

void CDvgView::OnUpdate(CView*, LPARAM, void*) {
    ++m_updates;
    Invalidate();
}

void CDvgView::OnDraw(HDC dc) {
    RECT r;
    GetClientRect(&r);
    CDvgDoc* doc = GetDvgDocument();
    if (doc && doc->m_errorSeen) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        SetBkMode(dc, TRANSPARENT);
        RECT line = r;
        DrawTextA(dc, "Error during report", -1, &line, DT_CENTER | DT_TOP | DT_SINGLELINE);
        return;
    }
    if (doc && doc->m_result) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        return;
    }
    HBRUSH pending = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &r, pending);
    DeleteObject(pending);
}
