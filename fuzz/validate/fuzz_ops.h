// Shared pieces of the validating controls' fuzz targets.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "controls/validate/core/intl_settings.h"
#include "controls/validate/core/validate_core.h"

namespace validate::fuzz {

// Aborts in builds with NDEBUG too, where an assert would vanish.
inline void Check(bool ok) {
    if (!ok) std::abort();
}

// Both ends may lie up to two positions outside the text: a length of 10 gives -2 to 12.
inline Selection AnySelection(FuzzedDataProvider& in, int length) {
    Selection sel;
    sel.start = in.ConsumeIntegralInRange(-2, length + 2);
    sel.end = in.ConsumeIntegralInRange(-2, length + 2);
    // The flag is read first, so it uses input even for a reversed pair, which is then clamped.
    if (in.ConsumeBool() && sel.start <= sel.end) return sel;  // as the edit control gives it
    return ClampSelection(sel, length);
}

// A missing value and an empty one are different cases; both can come out.
inline std::optional<std::string> AnyProfileText(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return std::nullopt;
    return in.ConsumeRandomLengthString(24);
}

// The order of the reads decides which input bytes reach which setting.
inline IntlValues AnyIntl(FuzzedDataProvider& in) {
    IntlValues v;
    v.iCurrency = AnyProfileText(in);
    v.iNegCurr = AnyProfileText(in);
    v.sCurrency = AnyProfileText(in);
    v.sThousand = AnyProfileText(in);
    v.sTime = AnyProfileText(in);
    v.s1159 = AnyProfileText(in);
    v.s2359 = AnyProfileText(in);
    v.sShortDate = AnyProfileText(in);
    v.sLongDate = AnyProfileText(in);
    v.iTime = AnyProfileText(in);
    v.iTLZero = AnyProfileText(in);
    return v;
}

}  // namespace validate::fuzz
