// The client tree's items from a client-tree reply (report kinds 12 and 13): one root item for the
// first row's parent, then every row whose node is known under the item of its parent. Portable:
// CClientTreeCtrl (client_tree.h) inserts them into the tree view in order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DVGReportData;

// Images of the tree's image list, in its order.
enum ClientTreeImage { kTreeImageRoot = 0, kTreeImageSlow = 1, kTreeImageMedium = 2, kTreeImageFast = 3 };
inline constexpr int kTreeTextMax = 127;

struct ClientTreeItem {
    int parent = -1;  // index of an earlier item, -1 for the top level
    std::string text;
    int image = 0;    // also the selected image
    intptr_t data = 0;  // 0 for the root, row index + 1 otherwise
};

// Empty for a result without rows or of another class.
std::vector<ClientTreeItem> BuildClientTree(const DVGReportData& result);
