/*
 * Supplies ASCII-only character tests and helpers that bound selections and copied text.
 */
#include "controls/validate/core/validate_core.h"

#include <algorithm>
#include <cstring>

namespace validate {

namespace {
bool AsciiAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool AsciiAlnum(unsigned char c) { return AsciiAlpha(c) || IsDigit(c); }
}  // namespace

CharTests AsciiCharTests() { return {AsciiAlpha, AsciiAlnum}; }

Selection ClampSelection(Selection sel, int length) {
    sel.start = std::clamp(sel.start, 0, length);
    sel.end = std::clamp(sel.end, 0, length);
    // A reversed selection is turned round: {7, 2} in length 5 clamps to {5, 2}, then becomes {2,
    // 5}.
    if (sel.end < sel.start) std::swap(sel.start, sel.end);
    return sel;
}

void CopyBounded(std::string_view text, char* buf, int size) {
    if (!buf || size <= 0) return;
    // One byte stays reserved for the NUL, so size 1 yields an empty string.
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
}

}  // namespace validate
