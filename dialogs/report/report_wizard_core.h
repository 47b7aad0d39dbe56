// The report wizard without windows: the choices of its seven pages read from the sheet's
// request when it starts and written into it when it ends. Portable: no Windows header.
#pragma once
#include <cstdint>
#include <vector>

#include "client/report_request.h"

enum WizardTime { kWizLastHour, kWizLastDay, kWizLastWeek, kWizLastMonth, kWizLastQuarter, kWizLastYear,
                  kWizSpecificRange };
enum WizardColoring { kWizColorInOut, kWizColorApplication, kWizColorRating };

struct WizardChoices {
    int usersOrSites = 0;  // 0 users, 1 sites
    int reportType = 0;    // 0 bar chart, 1 table
    int measure = 0;       // 0 time, 1 volume
    int userGroup = 0;     // 0 all users, 1 users in groups, 2 groups
    std::vector<uint32_t> ids;
    int time = kWizLastHour;
    int32_t since = 0, until = 0;
    int coloring = kWizColorRating;
    bool excludeIntranet = false, showMainDestination = false;
    bool includeBaseline = false, includeCost = false;
    int baselineCode = 0;
    int32_t baselineDate = 0;
    double costPerHour = 0;
};

// Seconds before now of a Time Interval choice other than Specific Range.
int32_t WizardRelativeStart(int choice);
// The pages' values at the sheet's start (the request's ids are not taken).
void LoadWizardChoices(const ReportRequest& request, WizardChoices& choices);
// The request the wizard ends with.
void StoreWizardChoices(const WizardChoices& choices, ReportRequest& request);
