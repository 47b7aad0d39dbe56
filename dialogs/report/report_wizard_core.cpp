/*
 * Maps the wizard's page values to a ReportRequest and back, one function for each direction.
 * Loading turns flag bits and small codes into radio indexes; storing sets the same bits and codes
 * and replaces the id list. The two are not exact inverses: the time choice and the option check
 * boxes load as fixed values, whatever the request holds.
 */
#include "dialogs/report/report_wizard_core.h"

namespace {
constexpr int32_t kStarts[] = {-3600, -86400, -604800, -2592000, -10454400, -31536000};
}

// An index outside the six relative choices falls back to the last hour, so kWizSpecificRange
// would give -3600; kWizLastWeek gives -604800.
int32_t WizardRelativeStart(int choice) {
    if (choice < kWizLastHour || choice > kWizLastYear) return kStarts[kWizLastHour];
    return kStarts[choice];
}

void LoadWizardChoices(const ReportRequest& r, WizardChoices& c) {
    c.measure = (r.flagsA & RQA_VOLUME) ? 1 : 0;
    c.usersOrSites = (r.flagsA & RQA_BY_SITES) ? 1 : 0;
    c.reportType = r.reportKind == 2 ? 1 : 0;
    c.time = kWizLastHour;
    // The groups flag outranks the ids: a request with it set and three ids loads as 2, not 1.
    if (r.flagsA & RQA_GROUPS) c.userGroup = 2;
    else c.userGroup = r.idCount != 0 ? 1 : 0;
    c.excludeIntranet = true;
    c.showMainDestination = true;
    c.includeBaseline = false;
    c.includeCost = false;
    c.baselineCode = int(r.comparisonPeriod);
    c.baselineDate = r.comparisonDate;
    c.costPerHour = r.costPerHour;
    c.coloring = r.colorScheme == 2 ? kWizColorInOut : r.colorScheme == 3 ? kWizColorApplication : kWizColorRating;
}

void StoreWizardChoices(const WizardChoices& c, ReportRequest& r) {
    auto set = [](uint32_t& word, uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); };
    set(r.flagsA, RQA_VOLUME, c.measure == 1);
    set(r.flagsA, RQA_BY_SITES, c.usersOrSites == 1);
    r.flagsA |= RQA_USAGE;
    set(r.flagsA, RQA_GROUPS, c.userGroup == 2);
    // Must come before the flagsB bits below, because it overwrites the whole word; flagsA keeps
    // its unrelated bits.
    r.flagsB = RQB_DEFAULT;
    set(r.flagsB, RQB_EXCLUDE_INTRANET, c.excludeIntranet);
    set(r.flagsB, RQB_MAIN_DESTINATION, c.showMainDestination);
    set(r.flagsB, RQB_COMPARISON, c.includeBaseline);
    set(r.flagsB, RQB_COST, c.includeCost);
    r.reportKind = c.reportType == 1 ? 2 : 1;
    r.subMode = 3;
    r.colorScheme = c.coloring == kWizColorInOut ? 2 : c.coloring == kWizColorApplication ? 3 : 5;
    if (c.time == kWizSpecificRange) {
        r.start = c.since;
        r.end = c.until;
    } else {
        r.start = WizardRelativeStart(c.time);
        r.end = 0;
    }
    // The old ids go even for all users, when SetIds is skipped.
    r.FreeIds();
    r.idCount = 0;
    if (c.userGroup != 0 && !c.ids.empty()) r.SetIds(c.ids.data(), uint32_t(c.ids.size()));
    r.comparisonPeriod = uint32_t(c.baselineCode);
    r.comparisonDate = c.baselineDate;
    r.costPerHour = c.costPerHour;
}
