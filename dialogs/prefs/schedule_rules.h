// Rules of the report schedule page without windows: the file name proposed for a report kind,
// the texts of the day combos, a new schedule's record and request, and how a request is put
// back into the shape its report kind needs after it was edited.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>

#include "client/schedule_record.h"

// Report commands a schedule may carry.
constexpr uint32_t kCmdTopTalker = 32817;
constexpr uint32_t kCmdTopSites = 32818;
constexpr uint32_t kCmdUserDetail = 32828;
constexpr uint32_t kCmdSiteDetail = 32829;
constexpr uint32_t kCmdIpTable = 32833;
constexpr uint32_t kCmdSummaryByDay = 32834;
constexpr uint32_t kCmdActivityOverview = 32848;
constexpr uint32_t kCmdDailyOverviewUsers = 32854;
constexpr uint32_t kCmdDailyOverviewSites = 32855;
constexpr uint32_t kCmdUserOverview = 32888;
constexpr uint32_t kCmdBlockedUsers = 32896;
constexpr uint32_t kCmdBlockedSites = 32897;

// Rhythm and delivery of a schedule record.
constexpr uint32_t kRhythmDaily = 1, kRhythmWeekly = 2, kRhythmMonthly = 3;
constexpr uint32_t kDeliverEmail = 1, kDeliverFile = 2;
constexpr int kScheduleTitleMax = 31;
constexpr int kScheduleAddressMax = 63;

// "TopSite", "IPTable"... and "Report" for any other command.
const char* ScheduleFileCode(uint32_t commandId);
// "c:\<code>.txt".
std::string ScheduleFileName(uint32_t commandId);

// "Sunday" .. "Saturday".
extern const char* const kWeekdayNames[7];
// "1st", "2nd", "3rd", then "4th" .. "31th": every one from 4 on ends in "th".
std::string DayOfMonthText(int day);

// A record as LoadSchedules starts it: zero, its request zero but for filter dimension 1,
// arrangement -1 and cost per hour 10.
void ResetScheduleRecord(ScheduleRecord& schedule);

bool IsBlockedListCommand(uint32_t commandId);
// A new schedule of the command: enabled, daily at 17:00 by e-mail to no address, the title cut
// to 31 characters, its request shaped for the command. False for a command the page does not
// know (the record then keeps the other defaults).
bool MakeNewSchedule(ScheduleRecord& schedule, uint32_t commandId, const std::string& title,
                     int32_t now);
// The blocked lists run over a duration before each run: filter value 4, start := start - end,
// end := 0.
void MakeBlockedListRange(ReportRequest& request);
// After the request's dialog, whatever its outcome: the words that the command fixes.
void NormaliseScheduleRequest(uint32_t commandId, ReportRequest& request);

// Copies text into a fixed field of size bytes, cut to size - 1 bytes, NUL-filled.
void CopyField(char* field, size_t size, const std::string& text);
std::string FieldText(const char* field, size_t size);
