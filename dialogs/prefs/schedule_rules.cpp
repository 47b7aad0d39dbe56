/*
 * Turns a report command into the words a schedule record needs, by way of two tables and one
 * switch. MakeNewSchedule builds a whole record: it resets it, fills in the defaults and lays the
 * command's row of kNewShapes over the request. NormaliseScheduleRequest puts the fixed words back
 * after an edit and leaves the time range alone. No state is kept between calls.
 */
#include "dialogs/prefs/schedule_rules.h"

#include <cstring>

namespace {
struct FileCode {
    uint32_t command;
    const char* code;
};
// No code is longer than eight characters, so with .txt the proposed name fits the 8.3 form. A
// command with no row gets "Report".
const FileCode kFileCodes[] = {
    {kCmdTopSites, "TopSite"},           {kCmdTopTalker, "TopTalk"},
    {kCmdSiteDetail, "SiteDetl"},        {kCmdUserDetail, "UserDetl"},
    {kCmdIpTable, "IPTable"},            {kCmdActivityOverview, "Overview"},
    {kCmdUserOverview, "UserOver"},      {kCmdDailyOverviewSites, "OverDySt"},
    {kCmdDailyOverviewUsers, "OverDyUs"}, {kCmdSummaryByDay, "SumByDay"},
    {kCmdBlockedUsers, "BlockUsr"},      {kCmdBlockedSites, "BlockSte"},
};

// How a new schedule's request starts, by command. flagsA: bits set into the flags, or the
// whole word when assignA.
struct NewShape {
    uint32_t command;
    bool assignA;
    bool keepA;
    uint32_t flagsA, flagsB, kind, subMode, scheme;
};
// A command without a row, kCmdSiteDetail for one, makes MakeNewSchedule answer false although
// kFileCodes has a name for it.
const NewShape kNewShapes[] = {
    {kCmdTopTalker, false, false, 0x4, 0xD0000, 2, 3, 5},
    {kCmdTopSites, false, false, 0x6, 0x50000, 2, 3, 5},
    {kCmdSummaryByDay, false, false, 0x4, 0xD0000, 4, 3, 1},
    {kCmdDailyOverviewUsers, false, false, 0x4, 0xD0000, 4, 3, 5},
    {kCmdDailyOverviewSites, false, false, 0x6, 0xD0000, 4, 3, 5},
    {kCmdIpTable, false, true, 0, 0x10000, 3, 1, 1},
    {kCmdBlockedUsers, true, false, 0x6, 0x40000, 8, 1, 1},
    {kCmdBlockedSites, true, false, 0x4, 0x40000, 8, 1, 1},
};
}  // namespace

const char* ScheduleFileCode(uint32_t commandId) {
    for (const FileCode& c : kFileCodes)
        if (c.command == commandId) return c.code;
    return "Report";
}

std::string ScheduleFileName(uint32_t commandId) {
    return std::string("c:\\") + ScheduleFileCode(commandId) + ".txt";
}

const char* const kWeekdayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

std::string DayOfMonthText(int day) {
    static const char* const first[] = {"1st", "2nd", "3rd"};
    if (day >= 1 && day <= 3) return first[day - 1];
    return std::to_string(day) + "th";
}

void ResetScheduleRecord(ScheduleRecord& schedule) {
    // The old request lets go of its ids before the assignment below replaces it.
    schedule.request.FreeIds();
    ReportRequest fresh;
    fresh.costPerHour = 10.0;
    schedule.request = fresh;
    schedule.id = schedule.commandId = schedule.enabled = 0;
    std::memset(schedule.title, 0, sizeof schedule.title);
    schedule.rhythm = schedule.day = schedule.time = schedule.delivery = 0;
    std::memset(schedule.target, 0, sizeof schedule.target);
}

bool IsBlockedListCommand(uint32_t commandId) {
    return commandId == kCmdBlockedUsers || commandId == kCmdBlockedSites;
}

// size must be at least 1. The fill comes first, so the rest of the field and its last byte stay
// NUL: 40 characters into a field of 32 leave 31 and the terminator.
void CopyField(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size() < size ? text.size() : size - 1);
}

// strnlen stops at size, so a field filled to its last byte without a NUL can be read as well.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

bool MakeNewSchedule(ScheduleRecord& schedule, uint32_t commandId, const std::string& title,
                     int32_t now) {
    ResetScheduleRecord(schedule);
    schedule.commandId = commandId;
    schedule.enabled = 1;
    CopyField(schedule.title, sizeof schedule.title, title);
    schedule.rhythm = kRhythmDaily;
    schedule.day = 0;
    schedule.time = 17 * 60;
    schedule.delivery = kDeliverEmail;

    ReportRequest& r = schedule.request;
    r.commandId = commandId;
    // One day: start lies 86400 seconds before end.
    r.start = -86400;
    r.end = 0;
    r.comparisonPeriod = 0;
    r.comparisonDate = now;
    r.costPerHour = 0;
    r.filterDimension = 1;
    r.arrangement = -1;
    for (const NewShape& s : kNewShapes) {
        if (s.command != commandId) continue;
        if (s.assignA)
            r.flagsA = s.flagsA;
        else if (!s.keepA)
            r.flagsA |= s.flagsA;
        r.flagsB = s.flagsB;
        r.reportKind = s.kind;
        r.subMode = s.subMode;
        r.colorScheme = s.scheme;
        return true;
    }
    return false;
}

void MakeBlockedListRange(ReportRequest& request) {
    request.filterValue = 4;
    // Keeps the length of the range and drops its position: 1000 to 87400 becomes -86400 to 0.
    // Unsigned subtraction wraps where a signed one could overflow. A second call leaves start as
    // it is, since end is then 0.
    request.start = int32_t(uint32_t(request.start) - uint32_t(request.end));
    request.end = 0;
}

// Bits joined with |= keep what the dialog chose: flagsA 0x1 for top sites becomes 0x7. The IP
// table instead cuts flagsB down to 0x10000 and the all-data bit. Commands without a case, the
// blocked lists among them, pass unchanged.
void NormaliseScheduleRequest(uint32_t commandId, ReportRequest& r) {
    switch (commandId) {
    case kCmdTopTalker:
        r.reportKind = 2;
        r.flagsA |= 0x4;
        break;
    case kCmdTopSites:
        r.reportKind = 2;
        r.flagsA |= 0x6;
        break;
    case kCmdIpTable:
        r.colorScheme = 1;
        r.flagsB = 0x10000 | (r.flagsB & RQB_ALL_DATA);
        r.reportKind = 3;
        r.subMode = 1;
        break;
    case kCmdSummaryByDay:
        r.colorScheme = 1;
        r.flagsA |= 0x4;
        r.reportKind = 4;
        break;
    case kCmdActivityOverview:
        r.reportKind = 9;
        r.flagsA |= 0x4;
        r.colorScheme = 5;
        break;
    case kCmdDailyOverviewUsers:
        r.colorScheme = 5;
        r.flagsA |= 0x4;
        r.reportKind = 4;
        break;
    case kCmdDailyOverviewSites:
        r.colorScheme = 5;
        r.flagsA |= 0x6;
        r.reportKind = 4;
        break;
    case kCmdUserOverview:
        r.reportKind = 2;
        r.subMode = 2;
        r.colorScheme = 5;
        r.flagsB |= RQB_BY_RATING;
        break;
    default:
        break;
    }
}
