// The main frame's portable rules: the help-topic table, the uptime pane's numbers and the
// pruning of the Reports menu. No Windows header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Help context ids as the framework forms them: kind in the high 16 bits (1 command, 2 dialog
// or menu resource, 3 message-box prompt), id in the low 16 bits.
constexpr uint32_t kHelpKindCommand = 1;
constexpr uint32_t kHelpKindResource = 2;
constexpr uint32_t kHelpKindPrompt = 3;
constexpr uint32_t HelpContextId(uint32_t kind, uint32_t id) { return kind << 16 | (id & 0xFFFF); }

struct HelpTopicRow {
    uint32_t kind;
    uint32_t id;
    uint32_t topic;
};
// The table, and the topic of a context id: true and topic set when a row has both kind and id.
const std::vector<HelpTopicRow>& HelpTopicTable();
bool FindHelpTopic(uint32_t contextId, uint32_t& topic);

// Uptime pane: whole days, the hours within the day and the minutes within the hour.
struct UptimeParts {
    unsigned days, hours, minutes;
};
UptimeParts SplitUptime(uint32_t seconds);

// The Reports menu's items (their texts by position, "" for a separator): the positions to
// delete for the families that are switched off, highest first so they can be deleted in order.
// Items from "Timeline" on are the traffic family's, from "Client Tree" on the client tree's;
// the separator before "Client Tree" goes with that family.
std::vector<int> ReportsMenuItemsToDelete(const std::vector<std::string>& texts, bool trafficOn,
                                          bool clientTreeOn);
// A menu text without its '&' marks and without the accelerator part after a tab.
std::string PlainMenuText(const std::string& text);
