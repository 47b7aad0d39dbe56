// The date control's parsing of its layout, WIN.INI values, time records, typed, pasted and set
// texts. Whatever comes in, the stored date stays a valid date in the control's range.
#include "controls/validate/core/calendar.h"
#include "controls/validate/core/date_state.h"
#include "fuzz/validate/fuzz_ops.h"

using namespace validate;
using validate::fuzz::AnyIntl;
using validate::fuzz::AnySelection;
using validate::fuzz::Check;

namespace {
// Seven unrestricted integers, negative and huge ones included, so FromRecord has to cope with
// fields that form no date.
DateTime AnyRecord(FuzzedDataProvider& in) {
    return DateState::FromRecord(in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                                 in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                                 in.ConsumeIntegral<int>());
}

// Run after creation and after each operation. Months count from 0, so the day is checked against
// the length of that month in that year, and the weekday has to agree with the date.
void CheckStored(const DateState& st) {
    const DateTime t = st.GetTime();
    Check(t.year >= kFirstYear && t.year <= kLastYear);
    Check(t.mon >= 0 && t.mon <= 11);
    Check(t.mday >= 1 && t.mday <= MonthLength(t.mon, t.year));
    Check(t.wday == Weekday(t.year, t.mon, t.mday));
    Check(t.hour >= 0 && t.hour <= 23 && t.min >= 0 && t.min <= 59 && t.sec >= 0 && t.sec <= 59);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const unsigned style = in.ConsumeIntegral<uint16_t>();
    const DateSettings settings = ResolveDateSettings(AnyIntl(in));
    std::string layout = in.ConsumeRandomLengthString(120);
    // The random layout is read from the input even when the style replaces it, so the bytes that
    // follow are used the same way in both cases.
    if (!(style & kVdsPicture)) layout = DateLayoutText(style, settings);
    auto st = DateState::Create(layout, style, settings, AnyRecord(in), AsciiCharTests());
    if (!st) return 0;
    // Taken once: the layout fixes the display length, and no operation below may change it.
    const int length = st->displayLength();
    CheckStored(*st);
    // One state object lives through the loop, so each operation starts from whatever the earlier
    // ones left.
    while (in.remaining_bytes() > 0) {
        const Selection sel = AnySelection(in, length);
        Outcome o;
        switch (in.ConsumeIntegralInRange(0, 12)) {
        case 0: o = st->Type(in.ConsumeIntegral<uint8_t>(), sel); break;
        case 1: o = st->Backspace(sel); break;
        case 2: o = st->Delete(sel); break;
        case 3: o = st->Cut(sel); break;
        case 4: o = st->Paste(in.ConsumeRandomLengthString(100), sel); break;
        // Step takes no selection of its own, so one is saved just before it.
        case 5: st->SaveSelection(sel); o = st->Step(in.ConsumeBool()); break;
        case 6: o = st->Move(in.ConsumeBool(), sel); break;
        case 7: st->Complete(sel); break;
        case 8: o = st->ButtonUp(sel); break;
        case 9: st->FocusLost(sel); break;
        case 10: st->SetInput(in.ConsumeRandomLengthString(100)); break;
        case 11: st->SetText(in.ConsumeRandomLengthString(100)); break;
        case 12: st->SetTime(AnyRecord(in)); break;
        }
        Check(st->displayLength() == length);
        CheckStored(*st);
        (void)st->Input();
        // Operations that return nothing leave the outcome as constructed. A requested caret may
        // stand after the last character, hence the inclusive upper bound.
        if (o.select) Check(o.selection.start >= 0 && o.selection.start <= length);
    }
    return 0;
}
