// Any reply a report connection could hand over, through the report data and then every table
// builder and the bar arithmetic of its kind: nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/reports/bar_geometry.h"
#include "app/reports/report_table.h"
#include "app/reports/table_builders.h"
#include "client/report_data.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"

namespace {
// Drives a report from request to sorted table. Four control bytes shape the request, the
// remaining bytes follow a matching echo as the reply, and only a complete result reaches the
// builders. These share one ReportTable and take category names from the stub source.
class Sources : public TableSources {
public:
    bool CategoryName(int id, std::string& name) override {
        // Ids divisible by 3 have no name, so builders meet both outcomes: 5 gives "c5", 6 gives
        // an empty name and false.
        name = id % 3 ? "c" + std::to_string(id) : "";
        return !name.empty();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    static bool registered = (RegisterReportReplies(), true);
    (void)registered;
    ReportRequest r;
    // Each kind listed here has a case in the switch below, whose casts rely on the class created
    // for that kind.
    const uint32_t kinds[] = {1, 2, 3, 4, 5, 7, 8, 9, 14};
    r.reportKind = kinds[data[0] % 9];
    r.colorScheme = data[1] % 14;
    // This byte is split three ways: 0x35 gives flagsA 1, subMode 2 and comparisonPeriod 3.
    r.flagsA = data[2] & 1;
    r.flagsB = uint32_t(data[3]) << 16;
    r.subMode = data[2] >> 1 & 7;
    r.comparisonPeriod = data[2] >> 4 & 3;
    r.commandId = 32834 + (data[3] & 1);
    std::unique_ptr<DVGReportData> d(CreateReportData(r, nullptr));
    if (!d)
        return 0;
    // The terminator is added as a one-character string because appending the literal "\0" would
    // add nothing. Echo and body travel in a single frame.
    std::string text = FormatRequestText(r) + std::string(1, '\0') +
                       std::string(reinterpret_cast<const char*>(data + 4), size - 4);
    std::vector<char> b(text.begin(), text.end());
    d->ParseFrame(b.data(), unsigned(b.size()), 1);
    if (!d->m_finished)
        d->ParseFrame(nullptr, 0, 0);
    // The builders get only complete data; a reply that was cut short or refused ends here.
    if (!d->IsComplete())
        return 0;
    ReportTable t;
    Sources s;
    switch (r.reportKind) {
    case 1:
    case 2: {
        auto& tt = static_cast<TTReportData&>(*d);
        FillNodeTable(t, tt);
        FillRatingTable(t, tt);
        FillTrafficTypeTable(t, tt, nullptr, s);
        // The result is dropped; the call exercises the bar arithmetic with each row's volume
        // against the table's maximum.
        for (uint32_t i = 0; i < tt.GetRowCount(); ++i)
            BarRight(0, 100, DecodeVolume(tt.GetRows()[i].volume), tt.GetMaxValue());
        break;
    }
    case 3: FillIpTable(t, static_cast<IPReportData&>(*d), s); break;
    case 4:
    case 5:
    case 9: {
        auto& bx = static_cast<ByXReportData&>(*d);
        FillPeriodTable(t, bx);
        FillRatingOverview(t, bx);
        FillOverview(t, bx);
        FillCategoryOverview(t, bx, s);
        FillTrafficTypeTable(t, bx, &bx, s);
        break;
    }
    case 7: FillAccessLog(t, static_cast<UrlReportData&>(*d), r, s); break;
    case 8:
        FillBlockedTable(t, static_cast<EventReportData&>(*d), s);
        FillLoginTable(t, static_cast<EventReportData&>(*d));
        break;
    case 14: FillMailTable(t, static_cast<SmtpReportData&>(*d)); break;
    }
    // Sorts by every column in turn, each pass starting from the order the last one left.
    for (int c = 0; c < int(t.columns.size()); ++c)
        SortTableByColumn(t, c);
    return 0;
}
