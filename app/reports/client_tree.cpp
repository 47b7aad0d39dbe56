/*
 * Shows the items of BuildClientTree in a tree view and looks after the image list that goes with
 * them. A fill drops the old images and items, loads the images anew and inserts the items in
 * their given order, keeping the returned handles so that later items can hang under earlier ones.
 * The tree view does not delete its image list itself, so the list is freed before a fill and when
 * the window is destroyed.
 */
#include "app/reports/client_tree.h"

#include <vector>

#include "app/reports/client_tree_core.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CClientTreeCtrl, CWnd)
    ON_MESSAGE(WM_DESTROY, OnDestroy)
END_MESSAGE_MAP()

bool CClientTreeCtrl::Create(DWORD style, CWnd* parent, UINT id) {
    style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP;
    return CreateEx(0, WC_TREEVIEWA, "", style, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : nullptr, nullptr, id);
}

bool CClientTreeCtrl::LoadImages() {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
    if (!list)
        return false;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The order must follow ClientTreeImage, as items name their image by position.
    const int ids[] = {IDB_TREE_ROOT, IDB_TREE_SLOW, IDB_TREE_MEDIUM, IDB_TREE_FAST};
    for (int id : ids) {
        // A missing bitmap leaves its place empty so that the later images keep their index.
        HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 16, 16, 0));
        if (!bitmap)
            bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
        // Magenta becomes transparent. The list keeps its own copy, so the bitmap can be deleted
        // at once.
        ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
        DeleteObject(bitmap);
    }
    HIMAGELIST old = TreeView_SetImageList(m_hWnd, list, TVSIL_NORMAL);
    if (old && old != list)
        ImageList_Destroy(old);
    return true;
}

void CClientTreeCtrl::FreeImages() {
    if (!m_hWnd)
        return;
    HIMAGELIST list = TreeView_SetImageList(m_hWnd, nullptr, TVSIL_NORMAL);
    if (list)
        ImageList_Destroy(list);
}

void CClientTreeCtrl::FillFromReply(DVGReportData& result) {
    if (!IsWindow())
        return;
    FreeImages();
    LoadImages();
    TreeView_DeleteAllItems(m_hWnd);
    const std::vector<ClientTreeItem> items = BuildClientTree(result);
    std::vector<HTREEITEM> handles(items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        const ClientTreeItem& item = items[i];
        TVINSERTSTRUCTA insert{};
        // A parent has a lower index than its child, so its insertion has already been tried; if
        // that failed, the null handle puts the child at the top level.
        insert.hParent = item.parent >= 0 ? handles[size_t(item.parent)] : TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(item.text.c_str());
        insert.item.iImage = item.image;
        insert.item.iSelectedImage = item.image;
        insert.item.lParam = LPARAM(item.data);
        handles[i] = reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // Expanding needs the children in place and so comes last.
    if (!handles.empty() && handles[0])
        TreeView_Expand(m_hWnd, handles[0], TVE_EXPAND);
}

LRESULT CClientTreeCtrl::OnDestroy(WPARAM, LPARAM) {
    // The window handle still works here, and FreeImages needs it to get the list back.
    FreeImages();
    return Default();
}
