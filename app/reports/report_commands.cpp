/*
 * Maps menu command ids to report requests in two steps around an optional dialog. The kCommands
 * table says which dialog and access a command needs. BeginReportCommand writes the presets the
 * dialog starts from, and FinishReportCommand applies the dialog's outcome and the fields that are
 * fixed for the command, adding a second request for some. DefaultReportRequest chains both for
 * use without a dialog. A new command needs a table row and, unless the defaults suit it, a case
 * in both switches.
 */
#include "app/reports/report_commands.h"

#include "app/request_rules.h"

namespace {

using D = ReportDialog;
using A = ReportAccess;
using C = ReportCompanion;

// Searched from the front by FindReportCommand, so the order of rows is free but an id must appear
// once: a second row with the same id would never be found.
constexpr ReportCommandInfo kCommands[] = {
    {32817, D::Options, A::Everyone, C::None},   {32818, D::Options, A::Everyone, C::None},
    {32828, D::Node, A::Everyone, C::None},      {32829, D::Node, A::Everyone, C::None},
    {32833, D::Range, A::NotGroupRestricted, C::None},
    {32834, D::Options, A::Everyone, C::None},   {32835, D::Options, A::Everyone, C::None},
    {32843, D::Options, A::Everyone, C::None},   {32844, D::Options, A::Everyone, C::None},
    {32845, D::Options, A::Everyone, C::None},   {32846, D::Options, A::Everyone, C::None},
    {32848, D::Options, A::Everyone, C::None},
    {32854, D::Options, A::Everyone, C::None},   {32855, D::Options, A::Everyone, C::None},
    {32856, D::Options, A::Everyone, C::None},   {32857, D::Options, A::Everyone, C::None},
    {32862, D::Timeline, A::Everyone, C::None},  {32863, D::TimelineSites, A::Everyone, C::None},
    {32887, D::Node, A::Everyone, C::None},      {32888, D::Options, A::Everyone, C::None},
    {32890, D::Node, A::Everyone, C::None},      {32895, D::Options, A::Everyone, C::None},
    {32896, D::Node, A::Everyone, C::None},      {32897, D::Node, A::Everyone, C::None},
    {32901, D::Options, A::Everyone, C::None},   {32902, D::Options, A::Everyone, C::None},
    {32903, D::Options, A::Everyone, C::None},   {32905, D::Options, A::Everyone, C::None},
    {32906, D::Options, A::Everyone, C::None},   {32907, D::Options, A::Everyone, C::None},
    {32908, D::Options, A::Everyone, C::None},
    {32914, D::None, A::Everyone, C::None},
    {32915, D::Options, A::Everyone, C::Bandwidth},
    {32916, D::Options, A::Everyone, C::Performance},
    {32919, D::Node, A::Everyone, C::None},
    {32920, D::Range, A::FullAccessOnly, C::None},
};

// Leaves reportKind alone: the options dialog, DefaultReportRequest or FinishReportCommand fills
// it in later.
void Usage(ReportRequest& r, uint32_t flagsA, uint32_t flagsB) {
    r.flagsA = flagsA;
    r.flagsB = flagsB;
    r.subMode = 3;
}

void TrafficPreset(ReportRequest& r, uint32_t flagsB) {
    r.flagsA = 5;
    r.filterDimension = 1;
    r.filterValue = 0;
    r.subMode = 3;
    r.colorScheme = 6;
    r.reportKind = 2;
    r.bothProtocols = 0;
    r.flagsB = flagsB;
}

// A copy of a request with its ids (a list that cannot be had leaves none).
void CopyWithIds(const ReportRequest& from, ReportRequest& to) { to = from; }

}  // namespace

const ReportCommandInfo* FindReportCommand(uint32_t command) {
    for (const ReportCommandInfo& c : kCommands)
        if (c.command == command)
            return &c;
    return nullptr;
}

// The pointer refers to the static table, so it stays valid for the whole run and must not be
// freed.
const ReportCommandInfo* ReportCommands(int& count) {
    count = int(sizeof(kCommands) / sizeof(kCommands[0]));
    return kCommands;
}

// The two restricted kinds test different things: one needs a login restriction of exactly 0, the
// other full access whatever the restriction.
bool ReportCommandAllowed(const ReportCommandInfo& info, bool fullAccess, int loginRestriction) {
    switch (info.access) {
    case A::NotGroupRestricted: return loginRestriction == 0;
    case A::FullAccessOnly: return fullAccess;
    default: return true;
    }
}

void BeginReportCommand(uint32_t command, const ReportRequest& documentRequest, ReportRequest& r,
                        ReportRequest& second) {
    // Both requests are reset first, so nothing from an earlier command survives in the fields a
    // case does not set.
    r = ReportRequest();
    second = ReportRequest();
    r.commandId = command;
    switch (command) {
    case 32817: Usage(r, 4, 0xD0000); break;
    case 32818: Usage(r, 6, 0x50000); break;
    case 32828:
    case 32829:
        // These two start from the document's current request, not from defaults. The copy
        // replaces commandId, so it is set again, and the copied ids are dropped because the node
        // chosen in the dialog takes their place.
        r = documentRequest;
        r.FreeIds();
        r.idCount = 0;
        r.commandId = command;
        // The two commands differ only in this bit, which is set or cleared explicitly because the
        // copied request may hold either state.
        if (command == 32828) r.flagsA |= RQA_BY_SITES;
        else r.flagsA &= ~RQA_BY_SITES;
        if (r.subMode == 1) r.subMode = 3;
        // Kind 2 is kept; any other kind of the current report, such as a timeline (6), becomes 1.
        if (r.reportKind != 2) r.reportKind = 1;
        break;
    case 32833:
        r.colorScheme = 1;
        r.flagsB = 0x10000;
        r.reportKind = 3;
        r.subMode = 1;
        break;
    case 32834: case 32835: Usage(r, 4, 0x50000); break;
    case 32843: case 32844: case 32845: case 32846:
        // Four commands from two choices: the odd ids take flagsA 4 and the even ones 6, while the
        // lower pair filters on 3 and the upper on 2. So 32844 gets 6 and 3, and 32845 gets 4 and
        // 2.
        Usage(r, command == 32843 || command == 32845 ? 4 : 6, 0xD0000);
        r.filterDimension = 5;
        r.filterValue = command <= 32844 ? 3 : 2;
        break;
    case 32848: Usage(r, 4, 0xD0000); r.colorScheme = 5; break;
    case 32854: case 32856: Usage(r, 4, 0xD0000); break;
    case 32855: case 32857: Usage(r, 6, 0xD0000); break;
    case 32862: Usage(r, 4, 0x50000); break;
    case 32863: Usage(r, 6, 0x50000); break;
    case 32888: r.flagsB = 0x850000; r.subMode = 2; r.colorScheme = 5; break;
    case 32895: Usage(r, 4, 0xD0000); r.colorScheme = 4; break;
    case 32887: r.flagsA = 2; r.flagsB = 0x10000; r.colorScheme = 1; r.reportKind = 7; r.subMode = 2; break;
    case 32890: r.flagsB = 0x10000; r.colorScheme = 1; r.reportKind = 7; r.subMode = 1; break;
    case 32896: case 32897:
        r.flagsA = command == 32896 ? 6 : 4;
        r.flagsB = 0x40000;
        r.colorScheme = 1;
        r.subMode = 1;
        break;
    case 32920: r.flagsA = 6; r.flagsB = 0x40000; r.colorScheme = 1; r.subMode = 1; break;
    case 32901: case 32902: TrafficPreset(r, 0x10000); break;
    case 32903: case 32905: case 32906: case 32907: case 32908: TrafficPreset(r, 0x90000); break;
    case 32914: r.flagsA = RQA_CLIENT_TREE; r.flagsB = 0xD0000; r.colorScheme = 12; r.reportKind = 12; break;
    case 32915:
        // All ones is the value that FillBandwidthGraph compares filterValue with when it decides
        // between one series and a total with its types.
        r.flagsA = 0x10000021; r.flagsB = 0x50000; r.filterDimension = 3; r.filterValue = uint32_t(-1);
        r.colorScheme = 13; r.reportKind = 1;
        break;
    case 32916:
        r.flagsA = RQA_CLIENT_TREE; r.flagsB = 0x50000; r.filterDimension = 3; r.filterValue = uint32_t(-1);
        r.colorScheme = 11; r.reportKind = 10;
        break;
    case 32919: r.flagsA = 0x10000002; r.flagsB = 0xD0000; r.reportKind = 14; r.colorScheme = 1; break;
    default: break;
    }
}

void FinishReportCommand(uint32_t command, const ReportDialogOutcome& o, ReportRequest& r, ReportRequest& second,
                         bool& hasSecond) {
    // Cleared first, so only the cases that build a companion have to set it.
    hasSecond = false;
    switch (command) {
    // The preset range is replaced by the dialog's times; the two flags are only ever added, as
    // BeginReportCommand set flagsB to 0x10000 without them.
    case 32833:
        r.start = o.start;
        r.end = o.end;
        if (o.allData) r.flagsB |= RQB_ALL_DATA;
        if (o.shiftDown) r.flagsB |= RQB_EXCLUDE_INTRANET;
        break;
    // The preset for these ids is a plain usage request. Kind and colour scheme are written after
    // the dialog, so whatever it left in these two fields is replaced.
    case 32834: case 32854: case 32855: r.reportKind = 4; r.colorScheme = 5; break;
    case 32835: case 32856: case 32857: r.reportKind = 5; r.colorScheme = 5; break;
    case 32848:
        // The layout is set before the copy so that both requests carry it; the second then
        // differs only in its colour scheme, 4 against the 5 preset for the first.
        SetOverviewLayout(r);
        CopyWithIds(r, second);
        second.colorScheme = 4;
        hasSecond = true;
        break;
    case 32862: case 32863:
        r.start = o.start;
        // The timeline covers 86400 seconds, one day from the chosen start.
        r.end = o.start + 86400;
        r.selectedNode = o.node;
        r.colorScheme = 5;
        r.reportKind = 6;
        break;
    case 32888: r.reportKind = 2; r.colorScheme = 5; break;
    case 32895: r.reportKind = 9; r.colorScheme = 4; break;
    case 32896: case 32897: r.reportKind = 8; r.filterValue = 4; break;
    case 32920:
        // All data means from second 1 up to the time taken when the command began; the dialog's
        // own start and end are then ignored.
        r.start = o.allData ? 1 : o.start;
        r.end = o.allData ? o.now : o.end;
        r.reportKind = 8;
        r.filterValue = 6;
        break;
    case 32901: r.reportKind = 2; break;
    case 32902: r.reportKind = 2; r.flagsA |= RQA_BY_SITES; break;
    case 32903:
        r.reportKind = 9;
        // TrafficPreset sets bothProtocols to 0, so the second request appears only if the options
        // dialog turned it on; DefaultReportRequest never produces it for this command.
        if (r.bothProtocols) {
            CopyWithIds(r, second);
            second.colorScheme = 7;
            hasSecond = true;
        }
        break;
    case 32905: case 32906: r.reportKind = 4; break;
    case 32907: case 32908: r.reportKind = 5; break;
    case 32915:
        MakeBandwidthCompanion(r, second);
        hasSecond = true;
        break;
    case 32916:
        MakePerformanceCompanion(r, second);
        break;
    default: break;
    }
}

void DefaultReportRequest(uint32_t command, const ReportRequest& documentRequest, const ReportDialogOutcome& outcome,
                          ReportRequest& request, ReportRequest& second, bool& hasSecond) {
    BeginReportCommand(command, documentRequest, request, second);
    // The options dialog's default view choice: the usage reports by user or site.
    const ReportCommandInfo* info = FindReportCommand(command);
    // Must sit between the two steps: it fills a kind that BeginReportCommand left at 0, and
    // FinishReportCommand may still replace it. Command 32817 keeps the 1, while 32834 ends with
    // 4.
    if (info && info->dialog == ReportDialog::Options && request.reportKind == 0)
        request.reportKind = 1;
    FinishReportCommand(command, outcome, request, second, hasSecond);
}
