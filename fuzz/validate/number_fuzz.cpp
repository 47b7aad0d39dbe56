// The numeric control's parsing of its format, WIN.INI values, typed, pasted and set texts.
#include "controls/validate/core/number_state.h"
#include "fuzz/validate/fuzz_ops.h"

using namespace validate;
using validate::fuzz::AnyIntl;
using validate::fuzz::AnySelection;
using validate::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The style is needed before the settings, which are resolved from it and the profile values
    // together; the format text is read after both.
    const unsigned style = in.ConsumeIntegral<uint16_t>();
    const NumberSettings settings = ResolveNumberSettings(style, AnyIntl(in));
    auto st = NumberState::Create(in.ConsumeRandomLengthString(100), style, settings);
    if (!st) return 0;
    const int length = st->displayLength();
    // The length has to stay strictly below the limit. It is measured once, since the loop demands
    // that it does not change.
    Check(length < NumberState::kMaxDisplay);
    // Position 0 counts as having no decimal point, and the check in the loop is then skipped.
    const int dp = st->decimalPosition();
    while (in.remaining_bytes() > 0) {
        const Selection sel = AnySelection(in, length);
        Outcome o;
        switch (in.ConsumeIntegralInRange(0, 8)) {
        case 0: o = st->Type(in.ConsumeIntegral<uint8_t>(), sel); break;
        case 1: o = st->Backspace(sel); break;
        case 2: o = st->Delete(sel); break;
        case 3: o = st->Cut(sel); break;
        case 4: o = st->Paste(in.ConsumeRandomLengthString(120), sel); break;
        case 5: st->SetInput(in.ConsumeRandomLengthString(120)); break;
        case 6: st->SetText(in.ConsumeRandomLengthString(120)); break;
        case 7: st->Reformat(); break;
        case 8: st->ReformatIfModified(); break;
        }
        Check(st->displayLength() == length);
        // The position was read before the loop, so the point must still stand at that index after
        // each edit.
        if (dp) Check(st->display()[dp] == '.');
        (void)st->Double();
        (void)st->Int();
        (void)st->Input();
        // Set and reformat calls return no outcome and leave it as constructed.
        if (o.select) Check(o.selection.start >= 0 && o.selection.start <= length);
    }
    return 0;
}
