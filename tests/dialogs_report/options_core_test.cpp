// The report options and wizard choices without windows: requests in and out, the commands'
// masks, which controls stay enabled and the rules of the check boxes.
#include "dialogs/report/report_options_core.h"
#include "dialogs/report/report_wizard_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The base request for most tests: a usage report of the last hour. A negative start counts
// seconds back from now, so -3600 is one hour.
ReportRequest Usage() {
    ReportRequest r;
    r.commandId = 32817;
    r.flagsA = 4;
    r.flagsB = 0xD0000;
    r.subMode = 3;
    r.start = -3600;
    return r;
}

// Preparation comes first because it may change the request, such as its report kind, and the
// options that loading then reads or overrules. The mask is set before both, since preparation
// adds bits to it. The request is passed by reference, so callers see these changes too.
ReportOptions Loaded(ReportRequest& r, uint32_t mask = 0, int restriction = 0) {
    ReportOptions o;
    o.disableMask = mask;
    PrepareReportOptions(r.commandId, restriction, r, o);
    LoadReportOptions(r, o);
    return o;
}

}  // namespace

// Four exact negative values stand for the relative ranges and 1 stands for a specific range.
// Anything else opens as the last hour, including an absolute time such as 1650000000 and an
// unlisted offset such as -7200.
TEST(ReportOptionsCore, TimeChoiceFromStart) {
    struct Case { int32_t start; int choice; } cases[] = {
        {-3600, kTimeLastHour}, {-86400, kTimeLastDay}, {-604800, kTimeLastWeek}, {-2592000, kTimeLastMonth},
        {1, kTimeSpecific}, {1650000000, kTimeLastHour}, {0, kTimeLastHour}, {-7200, kTimeLastHour},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeChoiceOf(c.start), c.choice) << c.start;
    // The way back must agree for each relative choice. The loop stops before kTimeSpecific, which
    // has no relative start, and so relies on that constant coming last.
    for (int i = kTimeLastHour; i < kTimeSpecific; ++i) EXPECT_EQ(TimeChoiceOf(RelativeStartOf(i)), i);
}

// The table pins the mask bits and presets of each command. The last two rows, 32904 and 0, add
// nothing and show that a command without a rule leaves the request and options as they were.
TEST(ReportOptionsCore, CommandsAddMaskBitsAndPresetTheRequest) {
    struct Case {
        uint32_t command;
        uint32_t bits;
        uint32_t kind;  // report kind after the preparation (0: untouched)
        bool traffic, overview, utilization, application;
    } cases[] = {
        {32817, 0x000, 0, false, false, false, false}, {32818, 0x040, 0, false, false, false, false},
        {32834, 0x022, 2, false, false, false, false}, {32835, 0x002, 2, false, false, false, false},
        {32843, 0x008, 0, false, false, false, false}, {32845, 0x008, 0, false, false, false, false},
        {32844, 0x048, 0, false, false, false, false}, {32846, 0x048, 0, false, false, false, false},
        {32848, 0x06A, 2, false, false, false, false}, {32854, 0x06A, 2, false, false, false, false},
        {32856, 0x06A, 2, false, false, false, false}, {32888, 0x06A, 2, false, false, false, false},
        {32895, 0x06A, 2, false, false, false, false}, {32896, 0x06A, 2, false, false, false, false},
        {32897, 0x06A, 2, false, false, false, false}, {32855, 0x07A, 2, false, false, false, false},
        {32857, 0x07A, 2, false, false, false, false}, {32901, 0x068, 2, true, false, false, false},
        {32902, 0x068, 2, true, false, false, false},  {32905, 0x068, 2, true, false, false, false},
        {32908, 0x068, 2, true, false, false, false},  {32903, 0x068, 2, true, true, false, false},
        {32915, 0x76A, 0, false, false, true, true},   {32916, 0xF6A, 0, false, false, false, true},
        {32904, 0x000, 0, false, false, false, false}, {0, 0x000, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        ReportRequest r;
        r.commandId = c.command;
        // Starts at 1 so that the reset to 0 by the traffic commands can be told apart from a
        // value left alone.
        r.bothProtocols = 1;
        ReportOptions o;
        // One bit is set beforehand to prove that the command's bits are added and do not replace
        // the mask: for 32903 the result is 0x001 with 0x068, which is 0x069.
        o.disableMask = 0x1;
        PrepareReportOptions(c.command, 0, r, o);
        EXPECT_EQ(o.disableMask, 0x1u | c.bits) << c.command;
        EXPECT_EQ(r.reportKind, c.kind) << c.command;
        EXPECT_EQ(o.trafficReport, c.traffic) << c.command;
        EXPECT_EQ(o.trafficOverview, c.overview) << c.command;
        EXPECT_EQ(o.utilizationMode, c.utilization) << c.command;
        EXPECT_EQ(o.applicationMode, c.application) << c.command;
        EXPECT_EQ(r.bothProtocols, c.traffic ? 0 : 1) << c.command;
    }
    ReportRequest r;
    ReportOptions o;
    // Command 32817 adds no bits of its own, as the table shows, so 0x010 comes from the login
    // restriction alone.
    PrepareReportOptions(32817, 0x7FFF0001, r, o);
    EXPECT_EQ(o.disableMask, 0x010u) << "a group-restricted login cannot choose users or groups";
}

// Fills the request with values that differ from the defaults, so each option checked below must
// have been read from it.
TEST(ReportOptionsCore, LoadsTheRequest) {
    ReportRequest r = Usage();
    r.flagsA |= RQA_VOLUME;
    r.flagsB |= RQB_EXCLUDE_INTRANET | RQB_COMPARISON;
    r.colorScheme = 3;
    r.comparisonPeriod = 3;
    r.comparisonDate = 1600000000;
    r.costPerHour = 12.5;
    r.reportKind = 2;
    ReportOptions o = Loaded(r);
    EXPECT_EQ(o.timeChoice, kTimeLastHour);
    EXPECT_EQ(o.viewChoice, kViewTable);
    EXPECT_EQ(o.measureChoice, kMeasureVolume);
    EXPECT_TRUE(o.excludeIntranet);
    EXPECT_TRUE(o.showMainDestination);  // 0xD0000 has 0x80000
    EXPECT_TRUE(o.includeBaseline);
    EXPECT_FALSE(o.includeCost);
    EXPECT_EQ(o.colorScheme, 3);
    EXPECT_EQ(o.baselineCode, 3);
    EXPECT_EQ(o.baselineDate, 1600000000);
    EXPECT_EQ(o.costPerHour, 12.5);
    // With neither ids nor the groups flag, the request opens as all users.
    EXPECT_EQ(o.userGroupChoice, kShowAllUsers);
    EXPECT_EQ(o.filterChoice, kFilterAll);

    // Colour schemes beyond 1 to 5 open as rating.
    for (uint32_t scheme : {0u, 6u, 13u}) {
        ReportRequest s = Usage();
        s.colorScheme = scheme;
        EXPECT_EQ(Loaded(s).colorScheme, 5) << scheme;
    }
    // Kind 1 opens as the bar chart; kind 2 above opened as the table.
    ReportRequest bar = Usage();
    bar.reportKind = 1;
    EXPECT_EQ(Loaded(bar).viewChoice, kViewBarChart);
}

// Loads a filter, checks which radio it selects, then stores it again into the same request. A
// filter without a radio of its own, such as dimension 5 with value 1 or dimension 2, is not kept:
// it opens as all and is stored as dimension 1, value 0.
TEST(ReportOptionsCore, FiltersInAndOut) {
    struct Case {
        uint32_t dimension, value;
        int choice;
        // Dimension 3 turns application mode on by itself, while dimension 4 is a specific filter
        // outside that mode.
        bool applicationMode;
        uint32_t outDimension, outValue;
    } cases[] = {
        {5, 3, kFilterProductive, false, 5, 3},
        {5, 2, kFilterUnproductive, false, 5, 2},
        {5, 0, kFilterNotRated, false, 5, 0},
        {5, 1, kFilterAll, false, 1, 0},
        {4, 17, kFilterSpecific, false, 4, 17},
        {3, 0xFFFFFFFF, kFilterSpecific, true, 3, 0xFFFFFFFF},
        {2, 1, kFilterAll, false, 1, 0},
        {1, 0, kFilterAll, false, 1, 0},
    };
    for (const Case& c : cases) {
        ReportRequest r = Usage();
        r.filterDimension = c.dimension;
        r.filterValue = c.value;
        ReportOptions o = Loaded(r);
        EXPECT_EQ(o.filterChoice, c.choice) << c.dimension << "/" << c.value;
        EXPECT_EQ(o.applicationMode, c.applicationMode) << c.dimension;
        StoreReportOptions(o, r);
        EXPECT_EQ(r.filterDimension, c.outDimension) << c.dimension << "/" << c.value;
        EXPECT_EQ(r.filterValue, c.outValue) << c.dimension << "/" << c.value;
    }
    // A category filter on the Performance command leaves application mode.
    ReportRequest perf;
    perf.commandId = 32916;
    perf.filterDimension = 4;
    perf.filterValue = 9;
    EXPECT_FALSE(Loaded(perf).applicationMode);
}

// Stores a full set of choices twice into one request. The second pass shows that values of the
// first, such as the end time and the volume bit, are cleared and not just added to.
TEST(ReportOptionsCore, StoresTimeViewMeasureAndFlags) {
    ReportRequest r = Usage();
    // Holds two bits that none of the options set below stand for. They must survive the store
    // next to the bits that the options control.
    r.flagsB = 0x10000 | RQB_ALL_DATA;
    ReportOptions o = Loaded(r);
    o.timeChoice = kTimeSpecific;
    o.since = 1650000000;
    o.until = 1650007200;
    o.viewChoice = kViewTable;
    o.measureChoice = kMeasureVolume;
    o.colorScheme = 0;
    o.excludeIntranet = true;
    o.showMainDestination = false;
    o.includeBaseline = true;
    o.includeCost = true;
    o.baselineCode = 2;
    o.baselineDate = 1500000000;
    o.costPerHour = -4.5;
    StoreReportOptions(o, r);
    EXPECT_EQ(r.start, 1650000000);
    EXPECT_EQ(r.end, 1650007200);
    EXPECT_EQ(r.reportKind, 2u);
    // The 4 from the base request stays and volume adds 1, giving 5. The time measure in the
    // second pass takes the 1 away again.
    EXPECT_EQ(r.flagsA, 5u);
    EXPECT_EQ(r.colorScheme, 5u) << "no colour chosen: rating";
    EXPECT_EQ(r.flagsB, 0x10000u | RQB_ALL_DATA | RQB_EXCLUDE_INTRANET | RQB_COMPARISON | RQB_COST);
    EXPECT_EQ(r.comparisonPeriod, 2u);
    EXPECT_EQ(r.comparisonDate, 1500000000);
    EXPECT_EQ(r.costPerHour, -4.5) << "the request takes the cost as entered";

    o.timeChoice = kTimeLastWeek;
    o.viewChoice = kViewBarChart;
    o.measureChoice = kMeasureTime;
    o.colorScheme = 2;
    StoreReportOptions(o, r);
    EXPECT_EQ(r.start, -604800);
    // A relative range has no end, so the end of the specific range stored before must go back to
    // 0.
    EXPECT_EQ(r.end, 0);
    EXPECT_EQ(r.reportKind, 1u);
    EXPECT_EQ(r.flagsA, 4u);
    EXPECT_EQ(r.colorScheme, 2u);
}

// For command 32915 the measure sits in another bit: 0x20 is set for Utilization and cleared for
// volume. The 0x1 that tells volume from time in ordinary reports stays set both ways, so
// 0x10000021 becomes 0x10000001 and back.
TEST(ReportOptionsCore, UtilizationMeasure) {
    ReportRequest r;
    r.commandId = 32915;
    r.flagsA = 0x10000021;
    ReportOptions o = Loaded(r);
    EXPECT_EQ(o.measureChoice, kMeasureTime) << "Utilization";
    o.measureChoice = kMeasureVolume;
    StoreReportOptions(o, r);
    EXPECT_EQ(r.flagsA, 0x10000001u);
    EXPECT_EQ(Loaded(r).measureChoice, kMeasureVolume);
    o.measureChoice = kMeasureTime;
    StoreReportOptions(o, r);
    EXPECT_EQ(r.flagsA, 0x10000021u);
}

// Ids without the groups flag mean users in groups; the same ids with the flag mean the groups
// themselves. The options keep their own list, so storing back into the request it came from gives
// the same two ids.
TEST(ReportOptionsCore, IdsAndUserGroupChoice) {
    const uint32_t ids[] = {0x7FFF0001, 0x7FFF0003};
    ReportRequest r = Usage();
    ASSERT_TRUE(r.SetIds(ids, 2));
    ReportOptions o = Loaded(r);
    EXPECT_EQ(o.userGroupChoice, kShowUsersInGroups);
    EXPECT_EQ(o.ids, (std::vector<uint32_t>{0x7FFF0001, 0x7FFF0003}));

    r.flagsA |= RQA_GROUPS;
    o = Loaded(r);
    EXPECT_EQ(o.userGroupChoice, kShowGroups);
    StoreReportOptions(o, r);
    EXPECT_EQ(r.flagsA & RQA_GROUPS, RQA_GROUPS);
    // Must stop the test if the count is wrong, because the next line indexes the list.
    ASSERT_EQ(r.idCount, 2u);
    EXPECT_EQ(r.ids[1], 0x7FFF0003u);

    // Show All Users leaves no ids, whatever the request had.
    o.userGroupChoice = kShowAllUsers;
    StoreReportOptions(o, r);
    EXPECT_EQ(r.idCount, 0u);
    EXPECT_EQ(r.ids, nullptr);
    EXPECT_EQ(r.flagsA & RQA_GROUPS, 0u);

    // A count without a list is dropped.
    ReportRequest broken = Usage();
    // Sets a count while the list stays null. Loading repairs the request itself, so later code
    // cannot walk five entries that do not exist.
    broken.idCount = 5;
    o = Loaded(broken);
    EXPECT_EQ(broken.idCount, 0u);
    EXPECT_TRUE(o.ids.empty());
    EXPECT_EQ(o.userGroupChoice, kShowAllUsers);

    // A list that cannot be had leaves the request without ids rather than a stale count.
    o.userGroupChoice = kShowUsersInGroups;
    o.ids = {1, 2, 3};
    // Makes the next id block fail and so has to stand directly before the store that asks for it.
    FailNextIdBlocks(1);
    StoreReportOptions(o, broken);
    EXPECT_EQ(broken.idCount, 0u);
    EXPECT_EQ(broken.ids, nullptr);
}

// A traffic report encodes its protocol in the colour scheme as 6 or 7. For 32901 the choices 0
// and 1 give these directly. For the overview 32903 the choices start at 1, and 3 means both:
// scheme 6 with bothProtocols set.
TEST(ReportOptionsCore, TrafficProtocols) {
    struct Case {
        uint32_t command;
        int protocol;
        uint32_t scheme;
        int both;
    } cases[] = {
        {32901, 0, 6, 0}, {32901, 1, 7, 0}, {32903, 1, 6, 0}, {32903, 2, 7, 0}, {32903, 3, 6, 1},
    };
    for (const Case& c : cases) {
        ReportRequest r;
        r.commandId = c.command;
        // Every row starts from 6, so the rows expecting 7 prove that the store wrote the scheme.
        r.colorScheme = 6;
        ReportOptions o = Loaded(r);
        o.protocolChoice = c.protocol;
        o.viewChoice = kViewBarChart;
        StoreReportOptions(o, r);
        EXPECT_EQ(r.colorScheme, c.scheme) << c.command << "/" << c.protocol;
        EXPECT_EQ(r.bothProtocols, c.both) << c.command << "/" << c.protocol;
        EXPECT_EQ(r.trafficView, 1) << "the chart";
    }
    // The first argument selects the overview numbering. With it, both protocols give 3, the
    // second alone 2 and none 0. Without it, the first protocol gives 0 and otherwise the result
    // is 1.
    EXPECT_EQ(ProtocolChoiceOf(true, true, true), 3);
    EXPECT_EQ(ProtocolChoiceOf(true, false, true), 2);
    EXPECT_EQ(ProtocolChoiceOf(true, false, false), 0);
    EXPECT_EQ(ProtocolChoiceOf(false, true, false), 0);
    EXPECT_EQ(ProtocolChoiceOf(false, false, false), 1);
}

// The enabled state is worked out from the options alone, so each block changes a few fields and
// asks again; no window is needed.
TEST(ReportOptionsCore, EnablesFromMaskAndChoices) {
    ReportRequest r = Usage();
    ReportOptions o = Loaded(r);
    o.viewChoice = kViewTable;
    o.includeBaseline = true;
    OptionsEnables e = OptionsEnabled(o);
    EXPECT_TRUE(e.timeRadios && e.viewRadios && e.ratingRadios && e.fifthFilter && e.userGroupRadios);
    EXPECT_FALSE(e.dates) << "not a specific range";
    EXPECT_FALSE(e.filterCombo);
    EXPECT_FALSE(e.groupsButton);
    EXPECT_TRUE(e.chooseBaseline);
    EXPECT_FALSE(e.setCost);
    EXPECT_FALSE(e.colorCombo) << "tables are not coloured";

    // Turns each dependent choice the other way: a specific range frees the dates, a specific
    // filter its combo, groups their button and the bar chart the colours.
    o.viewChoice = kViewBarChart;
    o.timeChoice = kTimeSpecific;
    o.filterChoice = kFilterSpecific;
    o.userGroupChoice = kShowGroups;
    e = OptionsEnabled(o);
    EXPECT_TRUE(e.dates && e.filterCombo && e.groupsButton && e.colorCombo);
    EXPECT_FALSE(e.chooseBaseline) << "a bar chart has no baseline";

    // Configure: 0x81.
    o.disableMask = 0x81;
    e = OptionsEnabled(o);
    EXPECT_FALSE(e.timeRadios);
    EXPECT_TRUE(e.dates) << "only the radios are held";
    EXPECT_TRUE(e.fifthFilter) << "application mode is off";
    o.applicationMode = true;
    EXPECT_FALSE(OptionsEnabled(o).fifthFilter);
    EXPECT_FALSE(OptionsEnabled(o).filterCombo);

    // Bandwidth: 0x76A with application mode: the Application radio and its combo stay free.
    ReportRequest bw;
    bw.commandId = 32915;
    // Dimension 3 selects the specific filter in application mode, which is what keeps the radio
    // and combo free although 0x008 in the mask holds the rating radios.
    bw.filterDimension = 3;
    bw.filterValue = 0xFFFFFFFF;
    o = Loaded(bw);
    e = OptionsEnabled(o);
    EXPECT_FALSE(e.ratingRadios);
    EXPECT_TRUE(e.fifthFilter);
    EXPECT_TRUE(e.filterCombo);
    EXPECT_FALSE(e.viewRadios || e.includeBaseline || e.includeCost || e.colorCombo || e.excludeIntranet ||
                 e.mainDestination || e.dates);
    EXPECT_TRUE(e.measure);
    // Performance adds 0x800: no measure either.
    bw.commandId = 32916;
    EXPECT_FALSE(OptionsEnabled(Loaded(bw)).measure);
    // A category filter under 0x008 outside application mode is held.
    ReportRequest cat = Usage();
    cat.commandId = 32843;
    cat.filterDimension = 4;
    o = Loaded(cat);
    e = OptionsEnabled(o);
    EXPECT_FALSE(e.fifthFilter || e.filterCombo || e.ratingRadios);

    ReportRequest restricted = Usage();
    o = Loaded(restricted, 0, 0x7FFF0002);
    // Groups would normally free the button. The mask bit from the restricted login wins over the
    // choice.
    o.userGroupChoice = kShowGroups;
    e = OptionsEnabled(o);
    EXPECT_FALSE(e.userGroupRadios || e.groupsButton);
}

// Baseline and cost belong to the table view. Switching the baseline on moves the view to the
// table, and going back to the bar chart drops both.
TEST(ReportOptionsCore, BaselineCostAndViewRules) {
    ReportRequest r = Usage();
    r.reportKind = 1;
    ReportOptions o = Loaded(r);
    ToggleIncludeBaseline(o, 3, 1600000000);
    EXPECT_TRUE(o.includeBaseline);
    EXPECT_EQ(o.viewChoice, kViewTable) << "a baseline needs the table";
    EXPECT_EQ(o.baselineCode, 3);
    EXPECT_EQ(o.baselineDate, 1600000000);
    ToggleIncludeCost(o, 7.5);
    EXPECT_TRUE(o.includeCost);
    EXPECT_EQ(o.costPerHour, 7.5);
    // Back to the bar chart: both go.
    o.viewChoice = kViewBarChart;
    ApplyViewRule(o);
    EXPECT_FALSE(o.includeBaseline);
    EXPECT_FALSE(o.includeCost);
    // Turning off keeps the values.
    o.viewChoice = kViewTable;
    ToggleIncludeBaseline(o, 1, 5);
    // The second call switches the baseline off, so its arguments 2 and 6 are ignored and the code
    // remains 1 from the call before.
    ToggleIncludeBaseline(o, 2, 6);
    EXPECT_FALSE(o.includeBaseline);
    EXPECT_EQ(o.baselineCode, 1);
    // With the colour combo held by the mask the bar chart keeps them.
    o.disableMask = kOptColor;
    o.includeBaseline = true;
    o.viewChoice = kViewBarChart;
    ApplyViewRule(o);
    EXPECT_TRUE(o.includeBaseline);
}

// Starts with intranet traffic included, time as the measure and the main destination shown, the
// combination that calls for the warning.
TEST(ReportOptionsCore, IntranetAndChecksOnOk) {
    ReportRequest r = Usage();
    ReportOptions o = Loaded(r);
    o.excludeIntranet = false;
    o.measureChoice = kMeasureTime;
    o.showMainDestination = true;
    EXPECT_TRUE(MainDestinationWarning(o));
    EXPECT_FALSE(IntranetIncluded(o, false)) << "colour combo disabled: nothing changes";
    EXPECT_EQ(o.measureChoice, kMeasureTime);
    // The same call with the colour combo enabled switches to volume and colour scheme 3 and drops
    // the main destination. Its result reports whether anything was changed.
    EXPECT_TRUE(IntranetIncluded(o, true));
    EXPECT_EQ(o.measureChoice, kMeasureVolume);
    EXPECT_EQ(o.colorScheme, 3);
    EXPECT_FALSE(o.showMainDestination);
    // With the intranet excluded there is nothing to adjust, so the call returns false even with
    // the combo enabled.
    o.excludeIntranet = true;
    EXPECT_FALSE(IntranetIncluded(o, true));

    o.timeChoice = kTimeSpecific;
    // Equal ends are refused and one second of difference is enough, which fixes the comparison as
    // strictly before.
    o.since = o.until = 1650000000;
    EXPECT_TRUE(RangeRefused(o));
    o.until = 1650000001;
    EXPECT_FALSE(RangeRefused(o));
    o.since = -1;  // shows none: as unsigned it is the largest time
    EXPECT_TRUE(RangeRefused(o));
    // The dates still hold the refused values, but a relative range does not use them and so is
    // not checked.
    o.timeChoice = kTimeLastDay;
    EXPECT_FALSE(RangeRefused(o));

    // True when a group choice comes with an empty list. One id, or the choice of all users, is
    // enough to make it false.
    o.userGroupChoice = kShowAllUsers;
    EXPECT_FALSE(NeedsEveryGroup(o));
    o.userGroupChoice = kShowGroups;
    EXPECT_TRUE(NeedsEveryGroup(o));
    o.ids = {0x7FFF0001};
    EXPECT_FALSE(NeedsEveryGroup(o));
}

// A base date of zero or below is replaced by the second argument, and a cost below zero is
// written as 0.
TEST(ReportOptionsCore, RememberedValues) {
    EXPECT_EQ(BaseDateToWrite(0, 1700000000), 1700000000);
    EXPECT_EQ(BaseDateToWrite(-5, 1700000000), 1700000000);
    EXPECT_EQ(BaseDateToWrite(1600000000, 1700000000), 1600000000);
    EXPECT_EQ(CostToWrite(-3.0), 0.0);
    EXPECT_EQ(CostToWrite(0.0), 0.0);
    EXPECT_EQ(CostToWrite(12.25), 12.25);
    // NaN compares false with every number, so a plain test for less than zero would let it
    // through. It must still be written as 0.
    EXPECT_EQ(CostToWrite(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

// Loads the choices from a default request and stores them straight back. This fixes what a user
// gets by accepting each page unchanged: one hour of users as a bar chart, coloured by rating.
TEST(ReportWizardCore, DefaultsGiveAUsersBarChartOfTheLastHour) {
    ReportRequest r;  // the sheet's request
    WizardChoices c;
    LoadWizardChoices(r, c);
    EXPECT_EQ(c.usersOrSites, 0);
    EXPECT_EQ(c.reportType, 0);
    EXPECT_EQ(c.measure, 0);
    EXPECT_EQ(c.userGroup, 0);
    EXPECT_EQ(c.time, kWizLastHour);
    EXPECT_EQ(c.coloring, kWizColorRating);
    EXPECT_TRUE(c.excludeIntranet && c.showMainDestination);
    EXPECT_FALSE(c.includeBaseline || c.includeCost);
    EXPECT_EQ(c.baselineCode, 0);
    EXPECT_EQ(c.baselineDate, 0);
    EXPECT_EQ(c.costPerHour, 10.0);
    StoreWizardChoices(c, r);
    EXPECT_EQ(r.commandId, 0u);
    EXPECT_EQ(r.flagsA, 0x4u);
    // Excluding the intranet and showing the main destination are both on by default and are part
    // of this value.
    EXPECT_EQ(r.flagsB, 0xD0000u);
    EXPECT_EQ(r.reportKind, 1u);
    EXPECT_EQ(r.subMode, 3u);
    EXPECT_EQ(r.colorScheme, 5u);
    EXPECT_EQ(r.start, -3600);
    EXPECT_EQ(r.end, 0);
    EXPECT_EQ(r.idCount, 0u);
    EXPECT_EQ(r.costPerHour, 10.0);
    EXPECT_EQ(r.filterDimension, 1u);
    EXPECT_EQ(r.arrangement, -1);
}

TEST(ReportWizardCore, ChoicesIntoTheRequest) {
    // Indexed by the time choice, so the order must match the constants from kWizLastHour to
    // kWizLastYear. In days the last four are 7, 30, 121 and 365.
    const int32_t starts[] = {-3600, -86400, -604800, -2592000, -10454400, -31536000};
    for (int i = kWizLastHour; i <= kWizLastYear; ++i) {
        ReportRequest r;
        WizardChoices c;
        c.time = i;
        StoreWizardChoices(c, r);
        EXPECT_EQ(r.start, starts[i]) << i;
    }
    ReportRequest r;
    WizardChoices c;
    LoadWizardChoices(r, c);
    // From here each choice is moved away from its default, so that one store has to write them
    // all.
    c.usersOrSites = 1;
    c.reportType = 1;
    c.measure = 1;
    c.userGroup = 2;
    c.ids = {0x7FFF0002, 0x7FFF0001};
    c.time = kWizSpecificRange;
    c.since = 1650000000;
    c.until = 1650086400;
    c.coloring = kWizColorApplication;
    c.excludeIntranet = false;
    c.includeBaseline = true;
    c.includeCost = true;
    c.baselineCode = 3;
    c.baselineDate = 1640000000;
    c.costPerHour = 25;
    StoreWizardChoices(c, r);
    // The base value 0x4 plus 0x1 for volume, 0x2 for sites and 0x8 for groups gives 0xF.
    EXPECT_EQ(r.flagsA, 0xFu);
    // The default 0xD0000 without 0x40000, the bit for excluding the intranet, leaves 0x90000;
    // baseline and cost then add their own bits.
    EXPECT_EQ(r.flagsB, 0x90000u | RQB_COMPARISON | RQB_COST);
    EXPECT_EQ(r.reportKind, 2u);
    EXPECT_EQ(r.colorScheme, 3u);
    EXPECT_EQ(r.start, 1650000000);
    EXPECT_EQ(r.end, 1650086400);
    ASSERT_EQ(r.idCount, 2u);
    // The ids go out in the order chosen, here the higher one first, and are not sorted.
    EXPECT_EQ(r.ids[0], 0x7FFF0002u);
    EXPECT_EQ(r.comparisonPeriod, 3u);
    EXPECT_EQ(r.comparisonDate, 1640000000);
    EXPECT_EQ(r.costPerHour, 25.0);

    // Read back at a new start: the flags, kind and colouring come back, the ids do not.
    WizardChoices again;
    LoadWizardChoices(r, again);
    EXPECT_EQ(again.usersOrSites, 1);
    EXPECT_EQ(again.reportType, 1);
    EXPECT_EQ(again.measure, 1);
    EXPECT_EQ(again.userGroup, 2);
    EXPECT_TRUE(again.ids.empty());
    EXPECT_EQ(again.coloring, kWizColorApplication);
    // The request holds the absolute start 1650000000, but the wizard opens on the last hour again
    // instead of restoring the range.
    EXPECT_EQ(again.time, kWizLastHour);

    c.coloring = kWizColorInOut;
    // The choices still hold two ids from before. The store has to remove them from the request
    // and clear the groups flag as well.
    c.userGroup = 0;
    StoreWizardChoices(c, r);
    EXPECT_EQ(r.colorScheme, 2u);
    EXPECT_EQ(r.idCount, 0u) << "all users: the chosen ids are not sent";
    EXPECT_EQ(r.flagsA & RQA_GROUPS, 0u);
}
