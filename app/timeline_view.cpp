#include "app/timeline_view.h"

IMPLEMENT_DYNCREATE(CTimeLineView)
