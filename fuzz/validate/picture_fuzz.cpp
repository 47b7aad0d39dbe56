// The picture control's parsing of its picture, of typed, pasted and set texts.
#include "controls/validate/core/picture_state.h"
#include "fuzz/validate/fuzz_ops.h"

using namespace validate;
using validate::fuzz::AnySelection;
using validate::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    auto st = PictureState::Create(in.ConsumeRandomLengthString(300), AsciiCharTests());
    // A refused picture ends the run, as there is no state to edit.
    if (!st) return 0;
    const int length = st->displayLength();
    // Content and mode carry over from turn to turn, so later keys and pastes meet partly filled
    // pictures in either mode.
    while (in.remaining_bytes() > 0) {
        const Selection sel = AnySelection(in, length);
        Outcome o;
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: o = st->Enter(in.ConsumeIntegral<uint8_t>(), sel); break;
        case 1: o = st->Delete(sel, in.ConsumeBool()); break;
        case 2: o = st->Cut(sel); break;
        case 3: o = st->Paste(in.ConsumeRandomLengthString(120), sel); break;
        case 4: st->SetInput(in.ConsumeRandomLengthString(120)); break;
        case 5: st->SetText(in.ConsumeRandomLengthString(120)); break;
        case 6: st->ToggleInsert(); break;
        case 7: st->Reset(); break;
        }
        Check(st->displayLength() == length);
        // The input text holds one character for each filled position, so its size and the count
        // must agree after every operation, and neither may exceed the positions the picture
        // offers.
        Check(static_cast<int>(st->Input().size()) == st->FilledCount());
        Check(st->FilledCount() <= st->inputPositions());
        // The start may equal the length, which puts the caret behind the last character.
        if (o.select) Check(o.selection.start >= 0 && o.selection.start <= length);
    }
    return 0;
}
