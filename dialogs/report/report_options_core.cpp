/*
 * Maps a report request to plain dialog choices and back, and holds the rules that tie those
 * choices together. PrepareReportOptions comes first, because the modes it sets from the command
 * decide how LoadReportOptions and StoreReportOptions treat the flags. While the choices are
 * edited, OptionsEnabled derives the control states and the toggle functions keep view, baseline
 * and cost consistent. No state is kept here: it travels in ReportOptions and ReportRequest.
 */
#include "dialogs/report/report_options_core.h"

namespace {

// Offsets in seconds, indexed by TimeChoice. Last Month is a fixed 30 days (30 * 86400 = 2592000),
// and the 1 for Specific Range is a marker that no negative offset can equal.
constexpr int32_t kStarts[] = {-3600, -86400, -604800, -2592000, 1};

constexpr uint32_t kReportKindChart = 1;
constexpr uint32_t kReportKindTable = 2;
constexpr uint32_t kUtilizationBit = 0x20;

// Both first and last are inclusive; overview is read only when traffic is set.
struct CommandOptions {
    uint32_t first, last;
    uint32_t bits;
    bool tableKind;
    bool traffic, overview;
    bool utilization, application;
};

// No two ranges overlap, so the order of the rows does not matter. The bits are kOpt values added
// up: 0x07A is view (0x02), rating (0x08), user or group (0x10), baseline (0x20) and cost (0x40).
constexpr CommandOptions kCommandOptions[] = {
    {32818, 32818, 0x040, false, false, false, false, false},
    {32834, 32834, 0x022, true, false, false, false, false},
    {32835, 32835, 0x002, true, false, false, false, false},
    {32843, 32843, 0x008, false, false, false, false, false},
    {32845, 32845, 0x008, false, false, false, false, false},
    {32844, 32844, 0x048, false, false, false, false, false},
    {32846, 32846, 0x048, false, false, false, false, false},
    {32848, 32848, 0x06A, true, false, false, false, false},
    {32854, 32854, 0x06A, true, false, false, false, false},
    {32856, 32856, 0x06A, true, false, false, false, false},
    {32888, 32888, 0x06A, true, false, false, false, false},
    {32895, 32897, 0x06A, true, false, false, false, false},
    {32855, 32855, 0x07A, true, false, false, false, false},
    {32857, 32857, 0x07A, true, false, false, false, false},
    {32901, 32902, 0x068, true, true, false, false, false},
    {32905, 32908, 0x068, true, true, false, false, false},
    {32903, 32903, 0x068, true, true, true, false, false},
    {32915, 32915, 0x76A, false, false, false, true, true},
    {32916, 32916, 0xF6A, false, false, false, false, true},
};

}  // namespace

int32_t RelativeStartOf(int timeChoice) {
    if (timeChoice < 0 || timeChoice > kTimeSpecific) return kStarts[kTimeLastHour];
    return kStarts[timeChoice];
}

int TimeChoiceOf(int32_t start) {
    // Stops before Last Hour, which is the fallback: -86400 gives Last Day, 1 gives Specific
    // Range, -3600 or an unlisted value gives Last Hour.
    for (int i = kTimeSpecific; i > kTimeLastHour; --i)
        if (kStarts[i] == start) return i;
    return kTimeLastHour;
}

void PrepareReportOptions(uint32_t command, int loginRestriction, ReportRequest& request, ReportOptions& o) {
    for (const CommandOptions& c : kCommandOptions) {
        if (command < c.first || command > c.last) continue;
        // Added to the caller's bits, so a control the caller disabled stays disabled.
        o.disableMask |= c.bits;
        if (c.tableKind) request.reportKind = kReportKindTable;
        if (c.traffic) {
            o.trafficReport = true;
            o.trafficOverview = c.overview;
            o.protocolChoice = 0;
            // StoreReportOptions only sets this field to 1, so a traffic report has to clear it
            // here.
            request.bothProtocols = 0;
        }
        o.utilizationMode = o.utilizationMode || c.utilization;
        o.applicationMode = o.applicationMode || c.application;
        break;
    }
    if (loginRestriction != 0) o.disableMask |= kOptUserGroup;
}

void LoadReportOptions(ReportRequest& r, ReportOptions& o) {
    o.timeChoice = TimeChoiceOf(r.start);
    o.viewChoice = r.reportKind == kReportKindTable ? kViewTable : kViewBarChart;
    // Utilization mode stores RQA_VOLUME for both measures, so only kUtilizationBit tells them
    // apart there.
    if (o.utilizationMode)
        o.measureChoice = (r.flagsA & kUtilizationBit) ? kMeasureTime : kMeasureVolume;
    else
        o.measureChoice = (r.flagsA & RQA_VOLUME) ? kMeasureVolume : kMeasureTime;
    o.excludeIntranet = (r.flagsB & RQB_EXCLUDE_INTRANET) != 0;
    o.showMainDestination = (r.flagsB & RQB_MAIN_DESTINATION) != 0;
    o.includeBaseline = (r.flagsB & RQB_COMPARISON) != 0;
    o.includeCost = (r.flagsB & RQB_COST) != 0;
    // The traffic schemes 6 and 7 fall outside the range and open as kColorRating.
    o.colorScheme = r.colorScheme >= 1 && r.colorScheme <= 5 ? int(r.colorScheme) : int(kColorRating);
    o.baselineCode = int(r.comparisonPeriod);
    o.baselineDate = r.comparisonDate;
    o.costPerHour = r.costPerHour;
    // The groups flag is tested first: a groups request can carry ids too and would otherwise open
    // as users in groups.
    if (r.flagsA & RQA_GROUPS)
        o.userGroupChoice = kShowGroups;
    else if (r.idCount != 0 && r.ids)
        o.userGroupChoice = kShowUsersInGroups;
    else
        o.userGroupChoice = kShowAllUsers;
    if (r.idCount != 0 && !r.ids) r.idCount = 0;
    o.ids.assign(r.ids, r.ids + (r.ids ? r.idCount : 0));
    o.filterChoice = kFilterAll;
    o.filterValue = 0;
    switch (r.filterDimension) {
    case kDimensionRating:
        if (r.filterValue == kRatingProductive) o.filterChoice = kFilterProductive;
        else if (r.filterValue == kRatingUnproductive) o.filterChoice = kFilterUnproductive;
        else if (r.filterValue == kRatingNotRated) o.filterChoice = kFilterNotRated;
        break;
    // The filter dimension overrules the application mode set from the command.
    case kDimensionCategory:
        o.filterChoice = kFilterSpecific;
        o.filterValue = int(r.filterValue);
        o.applicationMode = false;
        break;
    case kDimensionApplication:
        o.filterChoice = kFilterSpecific;
        o.filterValue = int(r.filterValue);
        o.applicationMode = true;
        break;
    default: break;
    }
}

void StoreReportOptions(const ReportOptions& o, ReportRequest& r) {
    if (o.timeChoice == kTimeSpecific) {
        r.start = o.since;
        r.end = o.until;
    } else {
        r.start = RelativeStartOf(o.timeChoice);
        r.end = 0;
    }
    r.reportKind = o.viewChoice == kViewTable ? kReportKindTable : kReportKindChart;
    bool volume = o.measureChoice == kMeasureVolume;
    // Time is written as RQA_VOLUME plus kUtilizationBit, and Volume as RQA_VOLUME alone.
    if (o.utilizationMode) {
        r.flagsA |= RQA_VOLUME;
        if (volume) r.flagsA &= ~kUtilizationBit;
        else r.flagsA |= kUtilizationBit;
    } else if (volume) {
        r.flagsA |= RQA_VOLUME;
    } else {
        r.flagsA &= ~RQA_VOLUME;
    }
    r.colorScheme = o.colorScheme == 0 ? kColorRating : uint32_t(o.colorScheme);
    switch (o.filterChoice) {
    case kFilterProductive: r.filterDimension = kDimensionRating; r.filterValue = kRatingProductive; break;
    case kFilterUnproductive: r.filterDimension = kDimensionRating; r.filterValue = kRatingUnproductive; break;
    case kFilterNotRated: r.filterDimension = kDimensionRating; r.filterValue = kRatingNotRated; break;
    case kFilterSpecific:
        r.filterDimension = o.applicationMode ? kDimensionApplication : kDimensionCategory;
        r.filterValue = uint32_t(o.filterValue);
        break;
    default: r.filterDimension = kDimensionAll; r.filterValue = 0; break;
    }
    auto flag = [&](uint32_t bit, bool on) { r.flagsB = on ? (r.flagsB | bit) : (r.flagsB & ~bit); };
    flag(RQB_EXCLUDE_INTRANET, o.excludeIntranet);
    flag(RQB_MAIN_DESTINATION, o.showMainDestination);
    flag(RQB_COMPARISON, o.includeBaseline);
    flag(RQB_COST, o.includeCost);
    r.comparisonPeriod = uint32_t(o.baselineCode);
    r.comparisonDate = o.baselineDate;
    r.costPerHour = o.costPerHour;
    if (o.userGroupChoice == kShowGroups) r.flagsA |= RQA_GROUPS;
    else r.flagsA &= ~RQA_GROUPS;
    r.FreeIds();
    r.idCount = 0;
    if (o.userGroupChoice != kShowAllUsers && !o.ids.empty())
        r.SetIds(o.ids.data(), uint32_t(o.ids.size()));
    // Comes last because it replaces the colour scheme chosen above. The value 1 means IP for the
    // overview's check boxes but IPX for the radios, hence the two branches.
    if (o.trafficReport) {
        r.trafficView = int32_t(r.reportKind);
        if (o.trafficOverview) {
            r.colorScheme = o.protocolChoice == 2 ? kColorIpxSockets : kColorIpPorts;
            if (o.protocolChoice == 3) r.bothProtocols = 1;
        } else {
            r.colorScheme = o.protocolChoice == 1 ? kColorIpxSockets : kColorIpPorts;
        }
    }
}

OptionsEnables OptionsEnabled(const ReportOptions& o) {
    const uint32_t m = o.disableMask;
    OptionsEnables e{};
    e.timeRadios = !(m & kOptTimeRadios);
    e.viewRadios = !(m & kOptView);
    e.dates = !(m & kOptDates) && o.timeChoice == kTimeSpecific;
    e.ratingRadios = !(m & kOptRating);
    // With the rating radios disabled, the fifth filter is left to application mode alone. Command
    // 32915 (0x76A, application mode) disables the ratings but not the application, so its fifth
    // filter stays enabled, and its combo too, whatever filterChoice holds.
    if (m & kOptRating)
        e.fifthFilter = o.applicationMode && !(m & kOptApplication);
    else
        e.fifthFilter = !(o.applicationMode && (m & kOptApplication));
    e.filterCombo = e.fifthFilter && (o.filterChoice == kFilterSpecific || ((m & kOptRating) && o.applicationMode));
    e.userGroupRadios = !(m & kOptUserGroup);
    // The test for 0 or more keeps the -1 of an unset choice from counting as a group choice.
    e.groupsButton = e.userGroupRadios && o.userGroupChoice != kShowAllUsers && o.userGroupChoice >= 0;
    e.includeBaseline = !(m & kOptBaseline);
    e.chooseBaseline = e.includeBaseline && o.includeBaseline;
    e.includeCost = !(m & kOptCost);
    e.setCost = e.includeCost && o.includeCost;
    e.colorCombo = o.viewChoice == kViewBarChart && !(m & kOptColor);
    // A bar chart with a free colour combo goes without baseline and cost, so their buttons are
    // disabled even if the flags are still set.
    if (e.colorCombo) e.chooseBaseline = e.setCost = false;
    e.excludeIntranet = !(m & kOptIntranet);
    e.mainDestination = !(m & kOptMainDestination);
    e.measure = !(m & kOptMeasure);
    return e;
}

void ApplyViewRule(ReportOptions& o) {
    // With kOptColor in the mask, as for command 32915, a bar chart keeps both flags.
    if (o.viewChoice == kViewBarChart && !(o.disableMask & kOptColor)) {
        o.includeBaseline = false;
        o.includeCost = false;
    }
}

void ToggleIncludeBaseline(ReportOptions& o, int defaultCode, int32_t defaultDate) {
    o.includeBaseline = !o.includeBaseline;
    if (o.includeBaseline) {
        o.baselineCode = defaultCode;
        o.baselineDate = defaultDate;
    }
    if (o.viewChoice != kViewTable) {
        // The view changes before the rule runs; under Bar Chart the rule could clear the flag
        // just turned on. Turning the box off moves the view to Table as well.
        o.viewChoice = kViewTable;
        ApplyViewRule(o);
    }
}

void ToggleIncludeCost(ReportOptions& o, double defaultCost) {
    o.includeCost = !o.includeCost;
    if (o.includeCost) o.costPerHour = defaultCost;
    if (o.viewChoice != kViewTable) {
        o.viewChoice = kViewTable;
        ApplyViewRule(o);
    }
}

bool IntranetIncluded(ReportOptions& o, bool colorComboEnabled) {
    // Expects excludeIntranet to hold the new state of the box already.
    if (o.excludeIntranet || !colorComboEnabled) return false;
    o.measureChoice = kMeasureVolume;
    o.colorScheme = int(kColorApplication);
    o.showMainDestination = false;
    return true;
}

bool MainDestinationWarning(const ReportOptions& o) { return !o.excludeIntranet && o.showMainDestination; }

bool RangeRefused(const ReportOptions& o) {
    // Equal times are refused too. Compared unsigned, a time past 0x7FFFFFFF counts as later, not
    // as negative.
    return o.timeChoice == kTimeSpecific && uint32_t(o.until) <= uint32_t(o.since);
}

bool NeedsEveryGroup(const ReportOptions& o) {
    return (o.userGroupChoice == kShowUsersInGroups || o.userGroupChoice == kShowGroups) && o.ids.empty();
}

int ProtocolChoiceOf(bool overview, bool ipChecked, bool ipxChecked) {
    // The boxes add up like bits: both give 1 + 2 = 3, none gives 0. For the radios ipChecked
    // alone decides.
    if (overview) return (ipChecked ? 1 : 0) + (ipxChecked ? 2 : 0);
    return ipChecked ? 0 : 1;
}

int32_t BaseDateToWrite(int32_t date, int32_t now) { return date <= 0 ? now : date; }

// Not-a-number fails every ordered comparison, so testing for >= 0 sends it to 0 as well.
double CostToWrite(double cost) { return cost >= 0 ? cost : 0.0; }
