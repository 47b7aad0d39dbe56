// CClientTreeCtrl: the nodes of a client-tree reply as a tree view, each with its response time
// and an image for its response-time class.
//
//   CClientTreeCtrl tree;
//   tree.Create(WS_CHILD | WS_BORDER, &view, 10882);
//   tree.FillFromReply(result);     // rebuilt at every fill
//
// The image list (bitmaps IDB_TREE_ROOT, IDB_TREE_SLOW, IDB_TREE_MEDIUM, IDB_TREE_FAST of the
// program's resources) lives until the next fill or the window's destruction. The items are
// computed portably: client_tree_core.h.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "framework/wnd.h"

class DVGReportData;

class CClientTreeCtrl : public CWnd {
public:
    // A tree view with buttons, lines, lines at the root and no drag and drop.
    bool Create(DWORD style, CWnd* parent, UINT id);
    // A masked 16 x 16 image list of the four bitmaps, set as the tree's normal image list.
    bool LoadImages();
    // Removes the tree's image list and deletes it.
    void FreeImages();
    void FillFromReply(DVGReportData& result);

    HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
    int GetCount() const { return int(TreeView_GetCount(m_hWnd)); }

protected:
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
