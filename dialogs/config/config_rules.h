// Rules of the configuration dialogs (groups, node filter, node properties, program
// information) kept apart from their windows so they are tested without one.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Address ranges ----

enum IpRangeMode { kRangeByEnds = 0, kRangeBySubnet = 1 };

// The range of two parsed addresses: by its ends, or a subnet address and its mask (start the
// masked address, end the same with every host bit set). Ends given the wrong way round are
// exchanged, so start never lies above end.
void ComputeIpRange(int mode, const uint8_t first[4], const uint8_t second[4], uint8_t start[4], uint8_t end[4]);
// "a.b.c.d - e.f.g.h", the text of a range in the members list.
std::string FormatIpRange(const uint8_t start[4], const uint8_t end[4]);
// The reverse: the text split at its '-', each half a dotted address. False (zero ends) for
// anything else.
bool ParseIpRange(std::string_view text, uint8_t start[4], uint8_t end[4]);
// start <= address <= end comparing the four numbers in order.
bool IpInRange(const uint8_t address[4], const uint8_t start[4], const uint8_t end[4]);
// The 32-bit member word of a range end (first number in the first byte) and back.
uint32_t IpToMember(const uint8_t address[4]);
void MemberToIp(uint32_t member, uint8_t address[4]);

// ---- Groups ----

// 0 when name may become a new group, else the string id of the refusal: 1052 for an empty
// name, 1051 when it equals an existing name without regard to (ASCII) case.
int CheckNewGroupName(std::string_view name, const std::vector<std::string>& existing);
// A group keeps at most 63 characters of its name.
std::string CutGroupName(std::string_view name);

struct FilterGroup {
    uint32_t id;
    uint32_t kind;                 // 0 users, 1 address ranges
    std::vector<int32_t> members;
};

struct NodeFilterPlan {
    std::vector<FilterGroup> changedGroups;   // users groups that lost members, new members
    bool replaceFilter = false;               // the reserved group gets the checked nodes
};

// What OK in the node filter changes: every users group except the reserved one loses the
// nodes now checked (ids compared as node ids); the filter is replaced when a group lost a
// member, an old filter node is no longer checked, or the count differs.
NodeFilterPlan PlanNodeFilter(const std::vector<int32_t>& oldFilter, const std::vector<int32_t>& checked,
                              const std::vector<FilterGroup>& groups);

// ---- Node names ----

// The text between the first '[' and the following ']'; empty when there is none.
std::string BracketedText(std::string_view name);
// A user's node name "user [computer]": the user part (the blank before '[' dropped) and the
// computer. Without '[' the whole name is the user name.
void SplitUserNodeName(std::string_view name, std::string& user, std::string& computer);
// A non-empty name not ending in '.' was discovered by the service (an administrator's ends in '.').
bool IsDiscoveredNodeName(std::string_view bracketed);
// The name to store for a typed one: cut to 38 characters; a trailing '$' is dropped and the
// name kept as typed; otherwise a non-empty name without a final '.' gets one.
std::string FormNewNodeName(std::string_view typed);
// "%02X-%02X-%02X-%02X-%02X-%02X"; empty for an all-zero address.
std::string FormatMacAddress(const uint8_t mac[6]);

// ---- Program information ----

struct ProgramComponent {
    std::string name;   // without its marker
    std::string path;
};

// The component files in list order: '!' names only on Windows NT (system DRIVERS folder), '?'
// names only on Windows 95/98 (system folder), the others in the program's folder.
std::vector<ProgramComponent> ProgramComponents(bool windowsNt, std::string_view appDir, std::string_view systemDir);
// The program's folder: its path up to the last '\'.
std::string DirectoryOf(std::string_view programPath);
// "%u.%02u" of the two halves of the most significant file-version word.
std::string FormatComponentVersion(uint32_t versionMs);
// The list line "name\tversion\tsize\tdate".
std::string ComponentLine(const std::string& name, const std::string& version, const std::string& size,
                          const std::string& date);

// ---- Category ratings ----

// A stored rating above 3 counts as not rated.
inline int ClampRating(uint32_t rating) { return rating > 3 ? 0 : int(rating); }
