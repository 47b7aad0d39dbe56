// CTimeLineView: the timeline windows' view.
#pragma once
#include "app/dvg_view.h"

class CTimeLineView : public CDvgView {
    DECLARE_DYNCREATE(CTimeLineView)
};
