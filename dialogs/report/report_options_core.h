// The report options dialog without windows: a request mapped onto the dialog's choices and
// back, the command's disable mask and modes, which controls the mask and the choices leave
// enabled, and the rules of the check boxes. Portable: no Windows header.
//
//   ReportOptions o;
//   PrepareReportOptions(request.commandId, g_loginRestriction, request, o);  // may change request
//   LoadReportOptions(request, o);
//   ... the dialog edits o ...
//   StoreReportOptions(o, request);
#pragma once
#include <cstdint>
#include <vector>

#include "client/report_request.h"

// Disable mask bits.
constexpr uint32_t kOptTimeRadios = 0x001;
constexpr uint32_t kOptView = 0x002;
constexpr uint32_t kOptDates = 0x004;
constexpr uint32_t kOptRating = 0x008;
constexpr uint32_t kOptUserGroup = 0x010;
constexpr uint32_t kOptBaseline = 0x020;
constexpr uint32_t kOptCost = 0x040;
constexpr uint32_t kOptApplication = 0x080;
constexpr uint32_t kOptColor = 0x100;
constexpr uint32_t kOptIntranet = 0x200;
constexpr uint32_t kOptMainDestination = 0x400;
constexpr uint32_t kOptMeasure = 0x800;

enum TimeChoice { kTimeLastHour, kTimeLastDay, kTimeLastWeek, kTimeLastMonth, kTimeSpecific };
enum FilterChoice { kFilterAll, kFilterProductive, kFilterUnproductive, kFilterNotRated, kFilterSpecific };
enum MeasureChoice { kMeasureTime, kMeasureVolume };
enum ViewChoice { kViewBarChart, kViewTable };
enum UserGroupChoice { kShowAllUsers, kShowUsersInGroups, kShowGroups };

// Request filter dimensions and rating values.
constexpr uint32_t kDimensionAll = 1;
constexpr uint32_t kDimensionApplication = 3;
constexpr uint32_t kDimensionCategory = 4;
constexpr uint32_t kDimensionRating = 5;
constexpr uint32_t kRatingProductive = 3;
constexpr uint32_t kRatingUnproductive = 2;
constexpr uint32_t kRatingNotRated = 0;

constexpr uint32_t kColorApplication = 3;
constexpr uint32_t kColorRating = 5;
constexpr uint32_t kColorIpPorts = 6;
constexpr uint32_t kColorIpxSockets = 7;

struct ReportOptions {
    uint32_t disableMask = 0;
    int32_t since = 0, until = 0;
    int timeChoice = -1;
    int filterChoice = -1;
    int measureChoice = -1;  // Time (Utilization in utilization mode) or Volume
    int viewChoice = -1;     // Bar Chart (3D Chart for traffic types) or Table
    bool excludeIntranet = false;
    int filterValue = 0;
    int colorScheme = 0;
    bool showMainDestination = false;
    bool includeBaseline = false;
    bool includeCost = false;
    int userGroupChoice = -1;
    int baselineCode = 0;
    int32_t baselineDate = 0;
    double costPerHour = 0;
    std::vector<uint32_t> ids;
    bool trafficReport = false, trafficOverview = false;
    // Radios: 0 IP, 1 IPX. Overview check boxes: 1 IP, 2 IPX, 3 both.
    int protocolChoice = 0;
    bool utilizationMode = false, applicationMode = false;
};

// The relative start of a Date Range choice; Specific Range gives 1.
int32_t RelativeStartOf(int timeChoice);
// The choice a request's start opens with: Last Hour unless an entry equals it.
int TimeChoiceOf(int32_t start);

// The command's mask bits and modes, added to options.disableMask; the request fields that
// the command sets before the dialog are written at once.
void PrepareReportOptions(uint32_t command, int loginRestriction, ReportRequest& request, ReportOptions& options);
// The choices from the request. A request that counts ids without a list loses the count.
void LoadReportOptions(ReportRequest& request, ReportOptions& options);
// The choices written back; the request's ids are replaced (none with Show All Users, and none
// when the list cannot be allocated).
void StoreReportOptions(const ReportOptions& options, ReportRequest& request);

// Which controls are enabled, from the mask and the choices.
struct OptionsEnables {
    bool timeRadios, viewRadios, dates;
    bool ratingRadios;      // All, Productive, Unproductive, Not Rated
    bool fifthFilter;       // Specific Category or Application
    bool filterCombo;
    bool userGroupRadios, groupsButton;
    bool includeBaseline, chooseBaseline, includeCost, setCost;
    bool colorCombo, excludeIntranet, mainDestination, measure;
};
OptionsEnables OptionsEnabled(const ReportOptions& options);

// Bar Chart with the colour combo free: baseline and cost analysis are switched off.
void ApplyViewRule(ReportOptions& options);
// Include Baseline / Include Cost Analysis clicked: toggles, takes the remembered values when
// turned on, and moves the view to Table.
void ToggleIncludeBaseline(ReportOptions& options, int defaultCode, int32_t defaultDate);
void ToggleIncludeCost(ReportOptions& options, double defaultCost);
// Exclude Intranet turned off while the colour combo is enabled: Volume, colour by
// application, no main destination. True when the choices changed.
bool IntranetIncluded(ReportOptions& options, bool colorComboEnabled);
// The warning of Show Main Destination with the intranet included.
bool MainDestinationWarning(const ReportOptions& options);
// OK: a specific range must end after it starts (unsigned comparison).
bool RangeRefused(const ReportOptions& options);
// OK: user or group reports without chosen ids take every group.
bool NeedsEveryGroup(const ReportOptions& options);
// The protocol choice of a traffic-type report; the overview's 0 is refused.
int ProtocolChoiceOf(bool overview, bool ipChecked, bool ipxChecked);

// The values the preferences DefaultBaseDate and DefaultCost are written with.
int32_t BaseDateToWrite(int32_t date, int32_t now);
double CostToWrite(double cost);
