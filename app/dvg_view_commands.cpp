// CDvgView's commands: the View menu's display, colouring and measure commands, the popup menus
// of its displays and the follow-up reports opened from them.
#include <windows.h>

#include "app/dvg_doc.h"
#include "app/dvg_view.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CDvgView, CView)
END_MESSAGE_MAP()

void CDvgView::OnRButtonDown(POINT) {}
