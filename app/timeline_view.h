// CTimeLineView: the timeline windows' view. One day in 96 quarter-hour slots: a row per user
// or site whose slots carry small bars (width: active minutes; layers: volume by site rating),
// above them a line graph of the total volume per slot and a time axis. It keeps its own ring of
// the last 96 slots, filled from the document's timeline result at each update, scrolls over
// slots and rows, and prints its rows over as many pages as they need.
#pragma once
#include <ctime>
#include <string>

#include "app/dvg_view.h"
#include "app/timeline_core.h"

struct CPrintInfo;

class CTimeLineView : public CDvgView {
    DECLARE_DYNCREATE(CTimeLineView)

public:
    CTimeLineView();
    ~CTimeLineView() override;

    int SetTimeAxis(uint32_t span, int divisions, int secondsPerMinute, uint32_t slotLength, uint32_t ringTime);
    int AddSample(const timeline::TimelineSample* samples, int count);
    int AdvanceTo(uint32_t time);
    void ClearRows();
    timeline::TimelineNodeRow* FindRow(int32_t nodeId);
    void DrawTimeline(HDC dc, const RECT& rect);
    int GetPageCount(HDC dc, int pageHeight);
    static int AlignmentToFormat(int code);

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, void* object) override;
    void OnDraw(HDC dc) override;
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(HDC dc, CPrintInfo* info) override;
    void OnPrint(HDC dc, CPrintInfo* info) override;
    void OnEndPrinting(HDC dc, CPrintInfo* info) override;

    void OnSize();
    void OnHScroll(UINT code, UINT position);
    void OnVScroll(UINT code, UINT position);
    bool OnSetCursor(UINT hitTest);
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Pause after each slot filled from a result (ms); tests set 0.
    static unsigned s_slotPauseMs;

    timeline::SlotRing m_ring;
    int m_ratings[timeline::kRatingTableSize] = {};
    COLORREF m_colors[5] = {};
    LOGFONTA m_font{};
    int m_drawFlags = 7;
    int m_graphDivisions = 5;
    int m_graphScaleMode = 1;
    int m_nameAlign = 1, m_captionAlign = 1;
    char m_title[80] = {};
    uint32_t m_firstSlotTime = 0, m_lastSlotTime = 0;
    int m_loading = 1;
    int m_printing = 0;
    int m_currentPage = 1;
    LONG m_screenFontHeight = 0;
    int m_firstSlot = 0, m_firstRow = 0;
    int m_rowsPerPage = 1, m_largestFirstRow = 0;
    int m_visibleSlots = timeline::kVisibleSlots;
    int m_lastWidth = -1;

    DECLARE_MESSAGE_MAP()

private:
    void LoadRatings();
    bool ResultComplete() const;
    // Scrolls a bar to a value within 0 and largest; true when it changed.
    bool ScrollTo(int bar, int& value, int target, int largest);

    uint32_t m_span = timeline::kSpan;
    int m_divisions = timeline::kDivisions;
    int m_secondsPerMinute = 60;
    uint32_t m_slotLength = timeline::kSlotLength;
};
