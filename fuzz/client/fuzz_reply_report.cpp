// Whole report replies through the report-data class of each kind: a valid echo, then frames of
// any content.
#include <string>

#include "client/report_data.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "fuzz/client/fuzz_reply_frames.h"

// Builds a request from the bits of the choice byte, creates the report data for its kind and
// parses a reply made of an echo and the input's frames. Parsing stops at the first frame refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = (RegisterReportReplies(), true);
    (void)registered;
    FuzzFrames in = SplitFuzzInput(data, size);
    ReportRequest r;
    r.reportKind = in.choice % 14 + 1;
    r.flagsA = in.choice & 0x10 ? 1 : 0;
    r.flagsB = 0xD0000 | (in.choice & 0x20 ? 0x400000u : 0) | (in.choice & 0x40 ? 0x200000u : 0);
    r.colorScheme = in.choice & 0x80 ? 6 : 1;
    DVGReportData* d = CreateReportData(r, nullptr);
    if (!d)
        return 0;
    // Formatted from the object's own request, so the echo agrees with what the parser holds.
    std::string echo = FormatRequestText(d->m_request);
    echo.push_back('\0');
    if (d->ParseFrame(echo.data(), unsigned(echo.size()), 1)) {
        for (auto& f : in.frames)
            if (!d->ParseFrame(f.data(), unsigned(f.size()), 1))
                break;
        // An empty call with no more data to come marks the end of the reply.
        if (!d->m_finished)
            d->ParseFrame(nullptr, 0, 0);
    }
    if (auto* tt = dynamic_cast<TTReportData*>(d))
        tt->GetMaxValue();
    delete d;
    return 0;
}
