// Helpers for driving the portable control states as the window procedures do.
#pragma once

#include <string_view>

#include "controls/validate/core/validate_core.h"

namespace validate::testing {

// Types `text` one character at a time, following the caret that every step sets.
template <class State>
Selection TypeText(State& st, std::string_view text, Selection sel) {
    for (char c : text) {
        Outcome o = st.Enter(static_cast<unsigned char>(c), sel);
        if (o.select) sel = o.selection;
    }
    return sel;
}

inline Selection Caret(int pos) { return {pos, pos}; }

}  // namespace validate::testing
