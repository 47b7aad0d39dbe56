// Timeline replies of any content, parsed and filled into the ring twice (as two updates do),
// with the graph scale and every cell's bar.
#include <string>

#include "app/timeline_core.h"
#include "client/report_data.h"
#include "client/report_traffic_data.h"
#include "fuzz/client/fuzz_reply_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs the registration inside the static's initializer, so it happens
    // once per process and before the first CreateReportData.
    static bool registered = (RegisterReportReplies(), true);
    (void)registered;
    FuzzFrames in = SplitFuzzInput(data, size);
    ReportRequest r;
    r.reportKind = 6;
    // Two bits of the input's choice vary the request: 0x4 goes into flagsA, 0x80 picks color
    // scheme 3 over 5.
    r.flagsA = in.choice & 0x4;
    r.flagsB = 0xD0000;
    r.colorScheme = in.choice & 0x80 ? 3 : 5;
    r.start = 1000000;
    r.end = 1086400;
    DVGReportData* d = CreateReportData(r, nullptr);
    if (!d) return 0;
    // The report's own request text, with its zero byte, goes in as the first frame; the input's
    // frames follow only if it is accepted.
    std::string echo = FormatRequestText(d->m_request);
    echo.push_back('\0');
    if (d->ParseFrame(echo.data(), unsigned(echo.size()), 1)) {
        for (auto& f : in.frames)
            if (!d->ParseFrame(f.data(), unsigned(f.size()), 1)) break;
        if (!d->m_finished) d->ParseFrame(nullptr, 0, 0);
    }
    // The cast gives null for another report type, and an incomplete report is not filled.
    if (auto* tl = dynamic_cast<TLReportData*>(d); tl && tl->IsComplete()) {
        static int ratings[timeline::kRatingTableSize] = {0, 1, 2, 3};
        timeline::SlotRing ring(0);
        timeline::FillRing(ring, *tl, ratings);
        timeline::FillRing(ring, *tl, ratings);
        timeline::ScaleOf(ring);
        timeline::Layout l = timeline::MakeLayout(15, 150, true);
        for (int row = 0; row < ring.RowCount(); ++row)
            for (int i = 0; i < ring.filled(); ++i) timeline::BarOfCell(ring.CellAt(row, i), 30, l, 100);
    }
    delete d;
    return 0;
}
