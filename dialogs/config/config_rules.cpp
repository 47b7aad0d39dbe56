/*
 * Holds the dialogs' rules as free functions that keep no state. An address is four bytes in
 * reading order: BigEndian turns it into a number for ordering, while IpToMember packs it the
 * other way round for storage in a group. Ranges travel as list text through FormatIpRange and
 * ParseIpRange. PlanNodeFilter works out what the node filter must write but leaves the writing to
 * the dialog. The rest cut, compare and build names and display texts.
 */
#include "dialogs/config/config_rules.h"

#include <algorithm>
#include <cstdio>

#include "app/ip_address.h"
#include "app/node_ids.h"

static uint32_t BigEndian(const uint8_t a[4]) {
    return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
}

void ComputeIpRange(int mode, const uint8_t first[4], const uint8_t second[4], uint8_t start[4], uint8_t end[4]) {
    for (int i = 0; i < 4; ++i) {
        if (mode == kRangeBySubnet) {
            start[i] = uint8_t(first[i] & second[i]);
            end[i] = uint8_t(~second[i] | (first[i] & second[i]));
        } else {
            start[i] = first[i];
            end[i] = second[i];
        }
    }
    // Compared as whole numbers, since deciding byte by byte would mix the two ends; a subnet
    // range is in order already.
    if (BigEndian(end) < BigEndian(start))
        for (int i = 0; i < 4; ++i) std::swap(start[i], end[i]);
}

std::string FormatIpRange(const uint8_t start[4], const uint8_t end[4]) {
    return FormatIpAddress(start) + " - " + FormatIpAddress(end);
}

bool ParseIpRange(std::string_view text, uint8_t start[4], uint8_t end[4]) {
    size_t dash = text.find('-');
    bool ok = dash != std::string_view::npos && ParseIpAddress(text.substr(0, dash), start) &&
              ParseIpAddress(text.substr(dash + 1), end);
    if (!ok)
        for (int i = 0; i < 4; ++i) start[i] = end[i] = 0;
    return ok;
}

bool IpInRange(const uint8_t address[4], const uint8_t start[4], const uint8_t end[4]) {
    uint32_t a = BigEndian(address);
    return BigEndian(start) <= a && a <= BigEndian(end);
}

// The first number lies in the first byte in memory, i.e. the low byte of the word.
uint32_t IpToMember(const uint8_t address[4]) {
    return uint32_t(address[0]) | uint32_t(address[1]) << 8 | uint32_t(address[2]) << 16 | uint32_t(address[3]) << 24;
}

void MemberToIp(uint32_t member, uint8_t address[4]) {
    for (int i = 0; i < 4; ++i) address[i] = uint8_t(member >> (8 * i));
}

static bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y) return false;
    }
    return true;
}

int CheckNewGroupName(std::string_view name, const std::vector<std::string>& existing) {
    if (name.empty()) return 1052;
    // Compared as it would be stored: two long names that differ only after character 63 count as
    // the same group.
    std::string cut = CutGroupName(name);
    for (const std::string& e : existing)
        if (SameIgnoringCase(cut, e)) return 1051;
    return 0;
}

std::string CutGroupName(std::string_view name) {
    return std::string(name.substr(0, std::min<size_t>(name.size(), 63)));
}

static bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    for (int32_t x : ids)
        if (NodeIdsEqual(x, id)) return true;
    return false;
}

// A changed group carries its whole remaining member list, ready for SetMembers: members {9, 12}
// with 9 checked become {12}.
NodeFilterPlan PlanNodeFilter(const std::vector<int32_t>& oldFilter, const std::vector<int32_t>& checked,
                              const std::vector<FilterGroup>& groups) {
    NodeFilterPlan plan;
    for (const FilterGroup& g : groups) {
        if (g.kind != 0 || g.id == 0x7FFFFFFFu) continue;
        FilterGroup kept{g.id, g.kind, {}};
        for (int32_t m : g.members)
            if (!Contains(checked, m)) kept.members.push_back(m);
        if (kept.members.size() != g.members.size()) plan.changedGroups.push_back(std::move(kept));
    }
    bool dropped = false;
    for (int32_t id : oldFilter)
        if (!Contains(checked, id)) dropped = true;
    // The count alone would miss an exchange: if 5, 7 and 9 are different nodes, {5, 7} to {5, 9}
    // keeps two entries but drops 7. {5} to {5, 9} drops none and shows in the count.
    plan.replaceFilter = !plan.changedGroups.empty() || dropped || checked.size() != oldFilter.size();
    return plan;
}

std::string BracketedText(std::string_view name) {
    size_t open = name.find('[');
    if (open == std::string_view::npos) return {};
    size_t close = name.find(']', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(name.substr(open + 1, close - open - 1));
}

void SplitUserNodeName(std::string_view name, std::string& user, std::string& computer) {
    size_t open = name.find('[');
    if (open == std::string_view::npos) {
        user.assign(name);
        computer.clear();
        return;
    }
    // For "ann [PC1]" the '[' is at 4, so the first 3 characters remain; with '[' at 0 the
    // subtraction would wrap to a huge length.
    user.assign(name.substr(0, open == 0 ? 0 : open - 1));
    computer = BracketedText(name);
}

bool IsDiscoveredNodeName(std::string_view bracketed) {
    return !bracketed.empty() && bracketed.back() != '.';
}

std::string FormNewNodeName(std::string_view typed) {
    // The cut comes first, so a '$' past character 38 isn't seen and a result has at most 39
    // characters. "PC1" gives "PC1.", "PC1$" gives "PC1".
    std::string name(typed.substr(0, std::min<size_t>(typed.size(), 38)));
    if (!name.empty() && name.back() == '$')
        name.pop_back();
    else if (!name.empty() && name.back() != '.')
        name += '.';
    return name;
}

std::string FormatMacAddress(const uint8_t mac[6]) {
    bool zero = true;
    for (int i = 0; i < 6; ++i)
        if (mac[i]) zero = false;
    if (zero) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

std::vector<ProgramComponent> ProgramComponents(bool windowsNt, std::string_view appDir, std::string_view systemDir) {
    static const char* const names[] = {"Dvg.exe", "VurEvid.dll", "!DvgSrv.sys", "?DvgSrv.vxd", "?DvgTrnsp.dll"};
    std::vector<ProgramComponent> out;
    // Windows NT gets three entries, Windows 95/98 four; a marker is erased before the name goes
    // into the path.
    for (const char* n : names) {
        std::string name = n;
        std::string path;
        if (name[0] == '!') {
            if (!windowsNt) continue;
            name.erase(0, 1);
            path = std::string(systemDir) + "\\DRIVERS\\" + name;
        } else if (name[0] == '?') {
            if (windowsNt) continue;
            name.erase(0, 1);
            path = std::string(systemDir) + "\\" + name;
        } else {
            path = std::string(appDir) + "\\" + name;
        }
        out.push_back({name, path});
    }
    return out;
}

std::string DirectoryOf(std::string_view programPath) {
    size_t slash = programPath.rfind('\\');
    return std::string(slash == std::string_view::npos ? std::string_view() : programPath.substr(0, slash));
}

std::string FormatComponentVersion(uint32_t versionMs) {
    char text[32];
    // 0x00040005 gives "4.05"; 02 is a minimum width, so a low half of 100 prints in full.
    std::snprintf(text, sizeof text, "%u.%02u", unsigned(versionMs >> 16), unsigned(versionMs & 0xFFFF));
    return text;
}

std::string ComponentLine(const std::string& name, const std::string& version, const std::string& size,
                          const std::string& date) {
    return name + "\t" + version + "\t" + size + "\t" + date;
}
