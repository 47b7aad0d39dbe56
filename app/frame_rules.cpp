#include "app/frame_rules.h"

#include <algorithm>

const std::vector<HelpTopicRow>& HelpTopicTable() {
    // Topic numbers of the console's help file.
    static const std::vector<HelpTopicRow> rows = {
        // Commands.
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
        {1, 32828, 22},  // User Detail
        {1, 32829, 23},  // Site Detail
        {1, 32833, 16},  // IP Table
        {1, 32834, 41},  // Summary by day
        {1, 32837, 7},   // View > Main View
        {1, 32839, 36},  // Tools > Node Filter
        {1, 32842, 11},  // Wizard
        {1, 32853, 77},  // Send us Feedback
        {1, 32854, 42},  // Daily overview of the users
        {1, 32855, 42},  // Daily overview of the sites
        {1, 32859, 78},  // node counter
        {1, 32860, 78},  // refresh counter
        {1, 32861, 35},  // Tools > Groups
        {1, 32862, 17},  // Users Timeline
        {1, 32863, 18},  // Sites Timeline
        {1, 32864, 19},  // Save As HTML
        {1, 32865, 19},  // Save As CSV
        {1, 32866, 7},   // Users tab
        {1, 32867, 7},   // Sites tab
        {1, 32868, 7},   // Overview tab
        {1, 32869, 12},  // Incoming/Outgoing
        {1, 32870, 12},  // Application
        {1, 32871, 12},  // Colour by Rating
        {1, 32886, 80},  // Configuration Tips
        {1, 32896, 43},  // Blocked users
        {1, 32897, 43},  // Blocked sites
        {1, 32910, 25},  // Client Tree
        {1, 32911, 26},  // Bandwidth
        {1, 32912, 27},  // Performance
        {1, 32913, 28},  // SMTP (Email)
        {1, 57600, 10},  // new report window
        {1, 57602, 10},  // File > Close
        {1, 57607, 20},  // Print
        {1, 57609, 21},  // Print Preview
        {1, 57634, 51},  // Copy
        {1, 57635, 51},  // Cut
        {1, 57637, 51},  // Paste
        {1, 57649, 24},  // Arrange Icons
        {1, 57650, 24},  // Cascade
        {1, 57651, 24},  // Tile
        {1, 57664, 76},  // About
        {1, 57665, 52},  // Exit
        {1, 57666, 50},  // Help index
        {1, 57667, 50},  // Help Topics
        {1, 57669, 50},  // context help
        {1, 57670, 50},  // Help
        {1, 57671, 50},  // default help
        {1, 57680, 7},   // next pane
        {1, 57681, 7},   // previous pane
        {1, 58000, 7},   // uptime pane
        {1, 58001, 5},   // login group pane
        // Dialogs and menus.
        {2, 101, 33},    // Category Rating
        {2, 102, 9},     // report options
        {2, 103, 7},     // Main View bar
        {2, 128, 7},     // main menu
        {2, 129, 7},     // Main View
        {2, 130, 10},    // report window menu
        {2, 131, 45},    // Select Node
        {2, 141, 40},    // Program Information
        {2, 142, 30},    // blocking rules page
        {2, 144, 31},    // Edit Rule
        {2, 157, 5},     // Enter Password
        {2, 158, 77},    // Feedback
        {2, 159, 36},    // Node filter
        {2, 160, 44},    // time range
        {2, 170, 32},    // rule time restriction
        {2, 180, 39},    // User Properties
        {2, 181, 39},    // Site Properties
        {2, 182, 35},    // Group Configuration
        {2, 183, 35},    // Create New Group
        {2, 184, 37},    // Select Groups
        {2, 185, 17},    // timeline day and node
        {2, 186, 10},    // report type dialog
        {2, 191, 81},    // request progress
        {2, 194, 46},    // new scheduled report
        {2, 195, 46},    // renamed scheduled report
        {2, 196, 47},    // baseline
        {2, 197, 47},    // cost per hour
        {2, 199, 3},     // contacting the service at start-up
        {2, 200, 35},    // Select Multiple IP Addresses
        // Message-box prompts.
        {3, 21, 81},     // server request failed
        {3, 41, 81},     // write access refused
        {3, 45, 30},     // no access right
        {3, 46, 3},      // library failed to load
        {3, 1008, 31},   // reserved rule not editable
        {3, 1009, 31},   // reserved rule not deletable
        {3, 1012, 5},    // three password attempts
        {3, 1025, 12},   // no traffic type
        {3, 1028, 39},   // replace a discovered name
        {3, 1030, 23},   // browser failed
        {3, 1031, 23},   // news reader failed
        {3, 1034, 80},   // network tip
        {3, 1035, 35},   // invalid IP address
        {3, 1040, 3},    // service started
        {3, 1041, 3},    // service failed to start
        {3, 1048, 10},   // error during report
        {3, 1049, 35},   // no group defined
        {3, 1050, 37},   // no groups for the report
        {3, 1051, 35},   // group name exists
        {3, 1052, 35},   // group name empty
        {3, 1057, 3},    // library initialisation failed
        {3, 1059, 3},    // server name too long
        {3, 2113, 44},   // invalid start time
        {3, 10029, 81},  // out of memory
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
