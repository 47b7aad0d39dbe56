#include "app/frame_rules.h"

#include <algorithm>

const std::vector<HelpTopicRow>& HelpTopicTable() {
    // Topic numbers of the console's help file.
    static const std::vector<HelpTopicRow> rows = {
        {1, 32775, 38},  // Tools > Options
        {1, 32776, 7},   // View > Refresh
        {1, 32799, 75},  // Help > Tip of the Day
        {1, 32812, 30},  // Tools > Blocking
        {1, 32817, 14},  // Top Talker
        {1, 32818, 15},  // Top Sites
        {1, 32819, 33},  // Tools > Rating
        {1, 32824, 8},   // Show Usage Volume
        {1, 32825, 8},   // Show Usage Time
        {1, 32827, 9},   // Configure
        {1, 32833, 16},  // IP Table
        {1, 32837, 7},   // View > Main View
        {1, 32839, 36},  // Tools > Node Filter
        {1, 32842, 11},  // Wizard
        {1, 32853, 77},  // Send us Feedback
        {1, 32861, 35},  // Tools > Groups
        {1, 32862, 17},  // Users Timeline
        {1, 32863, 18},  // Sites Timeline
        {1, 32869, 12},  // Incoming/Outgoing
        {1, 32870, 12},  // Application
        {1, 32871, 12},  // Colour by Rating
        {1, 32886, 80},  // Configuration Tips
        {1, 57607, 20},  // Print
        {1, 57664, 76},  // About
        {2, 103, 7},     // Main View bar
        {2, 128, 7},     // main menu
        {2, 130, 10},    // report window menu
        {2, 157, 5},     // Enter Password
        {2, 186, 10},    // report type dialog
        {3, 45, 30},     // no access right
        {3, 46, 3},      // library failed to load
        {3, 1012, 5},    // three password attempts
        {3, 1034, 80},   // network tip
        {3, 1040, 3},    // service started
        {3, 1041, 3},    // service failed to start
        {3, 1057, 3},    // library initialisation failed
    };
    return rows;
}

bool FindHelpTopic(uint32_t contextId, uint32_t& topic) {
    uint32_t kind = contextId >> 16, id = contextId & 0xFFFF;
    for (const HelpTopicRow& row : HelpTopicTable()) {
        if (row.kind == kind && row.id == id) {
            topic = row.topic;
            return true;
        }
    }
    return false;
}

UptimeParts SplitUptime(uint32_t s) {
    return {s / 86400, s / 3600 - 24 * (s / 86400), s / 60 - 60 * (s / 3600)};
}

std::string PlainMenuText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&')
                out += '&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::vector<int> ReportsMenuItemsToDelete(const std::vector<std::string>& texts, bool trafficOn,
                                          bool clientTreeOn) {
    std::vector<int> doomed;
    enum { Common, Traffic, ClientTree } family = Common;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string t = PlainMenuText(texts[i]);
        if (t == "Timeline" && family == Common)
            family = Traffic;
        if (t == "Client Tree") {
            family = ClientTree;
            if (!clientTreeOn && i > 0 && (doomed.empty() || doomed.back() != int(i) - 1))
                doomed.push_back(int(i) - 1);
        }
        if ((family == Traffic && !trafficOn) || (family == ClientTree && !clientTreeOn))
            doomed.push_back(int(i));
    }
    std::sort(doomed.rbegin(), doomed.rend());
    return doomed;
}
