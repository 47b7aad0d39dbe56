// The request families' replies: node list, categories, groups, rules, schedules and the fixed
// replies of alerts, rename and response limits, the hexadecimal answer of rule changes and
// ratings, over frames of any content.
#include <cstring>

#include "client/alert_record.h"
#include "client/reply_fixed.h"
#include "client/reply_groups.h"
#include "client/reply_nodes.h"
#include "client/rule_record.h"
#include "client/reply_upload.h"
#include "client/schedule_record.h"
#include "fuzz/client/fuzz_reply_frames.h"

namespace {
void RunList(ListReply& reply, FuzzFrames& in) {
    for (auto& f : in.frames)
        if (reply.Frame(f.data(), int(f.size()), true) != kReplyContinue)
            return;
    reply.Frame(nullptr, 0, false);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFrames in = SplitFuzzInput(data, size);
    switch (in.choice % 8) {
    case 0: { NodeListData d; d.Begin(); RunList(d, in); break; }
    case 1: { CategoryListData d; d.Begin(); RunList(d, in); break; }
    case 2: {
        GroupListData d;
        d.Begin();
        RunList(d, in);
        // The walk over the ids must end whatever the reply held.
        uint32_t id = 0;
        int n = 0;
        while (d.GetNextGroupId(id))
            if (++n > 1 << 20)
                __builtin_trap();
        break;
    }
    case 3: {
        RuleListData d;
        d.Begin();
        RunList(d, in);
        for (int i = 0; i < d.GetCount(); ++i) {
            RuleRecord r;
            std::memset(&r, 0, sizeof r);
            d.GetRule(i, r);
            r.FreeMessage();
            r.FreeSiteText();
        }
        break;
    }
    case 4:
    case 5: {
        ScheduleReply reply(in.choice & 8 ? REQ_GET_NEXT_SCHEDULE : REQ_COUNT_SCHEDULES);
        int rc = kReplyContinue;
        for (auto& f : in.frames)
            if ((rc = reply.Frame(f.data(), int(f.size()), true)) != kReplyContinue)
                break;
        if (rc == kReplyContinue)
            rc = reply.Frame(nullptr, 0, false);
        if (rc == 0) {
            ScheduleRecord s{};
            reply.TakeRecord(s);
        }
        break;
    }
    default: {
        // Each fixed reply over the same frames, to its end.
        NextAlertReply next;
        RenameReply rename;
        ResponseLimitsReply limits;
        FixedReply* replies[] = {&next, &rename, &limits};
        for (FixedReply* reply : replies) {
            int rc = kReplyContinue;
            for (auto& f : in.frames)
                if ((rc = reply->Frame(f.data(), int(f.size()), true)) != kReplyContinue)
                    break;
            if (rc == kReplyContinue)
                rc = reply->Frame(nullptr, 0, false);
            if (rc == 0 && reply == &next) {
                AlertRecord a{};
                next.Record(a);
            }
        }
        // The hexadecimal answer reads frames it may overwrite: last, on what is left.
        HexAnswerReply hex;
        hex.Begin();
        RunList(hex, in);
        break;
    }
    }
    return 0;
}
