// CDvgView and CTimeLineView: the report windows' views. Until a report's displays are filled
// they show the document's state: the pending background, or "Error during report".
#pragma once
#include "framework/view.h"

class CDvgDoc;

class CDvgView : public CView {
    DECLARE_DYNCREATE(CDvgView)

public:
    CDvgDoc* GetDvgDocument() const;
    void OnDraw(HDC dc) override;
    void OnUpdate(CView* sender, LPARAM hint, void* object) override;
    int m_updates = 0;  // updates received from the document
};

class CTimeLineView : public CDvgView {
    DECLARE_DYNCREATE(CTimeLineView)
};
