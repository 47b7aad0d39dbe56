/*
 * Turns the rows of a reply into a flat list of items in which a parent comes before its children.
 * It goes through the rows once and looks parents up by node id among the items made so far, so
 * the shape of the tree depends on the order of the rows.
 */
#include "app/reports/client_tree_core.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "app/response_time.h"
#include "client/report_event_data.h"

namespace {

std::string Cut(std::string text) {
    if (text.size() > size_t(kTreeTextMax))
        text.resize(kTreeTextMax);
    return text;
}

std::string NameOf(const SiteNode* node) {
    return node ? std::string(node->name, strnlen(node->name, sizeof node->name)) : std::string();
}

}  // namespace

std::vector<ClientTreeItem> BuildClientTree(const DVGReportData& result) {
    std::vector<ClientTreeItem> items;
    const auto* bn = dynamic_cast<const BNReportData*>(&result);
    if (!bn || bn->GetRowCount() == 0)
        return items;
    const ResponseRow* rows = bn->GetRows();
    std::unordered_map<int32_t, int> itemOf;  // node id -> its first item

    ClientTreeItem root;
    root.text = Cut(NameOf(result.FindSite(rows[0].parentId)));
    root.image = kTreeImageRoot;
    items.push_back(root);
    itemOf.emplace(rows[0].parentId, 0);

    for (uint32_t i = 0; i < bn->GetRowCount(); ++i) {
        const ResponseRow& row = rows[i];
        const SiteNode* node = result.FindSite(row.nodeId);
        if (!node)
            continue;
        ClientTreeItem item;
        // A parent that comes later in the reply, or whose row was skipped, is not found, and the
        // row goes to the top level.
        auto parent = itemOf.find(row.parentId);
        item.parent = parent == itemOf.end() ? -1 : parent->second;
        const int cls = ClassifyResponseTime(row.responseTime);
        // A class outside 1 to 3 falls back to the root image.
        item.image = cls >= kTreeImageSlow && cls <= kTreeImageFast ? cls : kTreeImageRoot;
        char text[kTreeTextMax + 64];
        std::snprintf(text, sizeof text, "%s (%d ms)", NameOf(node).c_str(), int(row.responseTime));
        item.text = Cut(text);
        // Counts rows, not items: if row 1 is skipped, row 2 becomes item 2 but carries 3.
        item.data = intptr_t(i) + 1;
        itemOf.emplace(row.nodeId, int(items.size()));  // the first occurrence wins
        items.push_back(std::move(item));
    }
    return items;
}
