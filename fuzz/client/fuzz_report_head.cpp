// The common head of report replies (error, request echo, node table), fed in frames.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/report_data.h"

namespace {
class HeadOnly : public DVGReportData {
    DECLARE_REPORT_DATA_CLASS(HeadOnly)
public:
    int IsComplete() override { return m_state == 3; }
    int Parse(char* data, unsigned length, int more) override {
        char* cursor = data;
        int remaining = int(length);
        switch (ParseHead(cursor, remaining, m_state, m_withTable)) {
        case HeadFinished: return 0;
        case HeadNeedData: return EndOfData(more);
        case HeadComplete: break;
        }
        if (remaining > 0)
            return Fail(14);
        return EndOfData(more);
    }
    int m_state = 0;
    bool m_withTable = true;
};
IMPLEMENT_REPORT_DATA_CLASS(HeadOnly)
}  // namespace

// Input: one control byte (id count of the request, node table or not), then frames separated
// by the byte 0xFE.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    ReportRequest r;
    r.reportKind = 3;
    r.flagsB = 0xD0000;
    std::vector<uint32_t> ids(data[0] & 0x3F, 7);
    r.SetIds(ids.data(), uint32_t(ids.size()));
    HeadOnly d;
    d.m_withTable = (data[0] & 0x40) == 0;
    d.Init(r, nullptr);
    size_t pos = 1;
    while (pos <= size && !d.m_finished) {
        size_t end = pos;
        while (end < size && data[end] != 0xFE)
            ++end;
        std::vector<char> frame(data + pos, data + end);
        d.ParseFrame(frame.data(), unsigned(frame.size()), 1);
        pos = end + 1;
    }
    d.ParseFrame(nullptr, 0, 0);
    if (d.m_sitesRead > d.m_siteCount)
        __builtin_trap();
    return 0;
}
