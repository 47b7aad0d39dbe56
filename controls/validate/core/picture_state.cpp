/*
 * Keeps parallel strings with one entry per display position: the class, the template character,
 * the entered character and the shown one. An edit gathers the entered characters behind the edit
 * point, tests the new sequence with Fit, writes it with Redistribute and renders the display.
 * Since Fit changes nothing and runs first, a refused edit leaves the state as it was. The filled
 * input positions form one run without gaps, and entry and paste rely on this when they place a
 * character.
 */
#include "controls/validate/core/picture_state.h"

#include <algorithm>

namespace validate {

namespace {
// Keep this list in step with the switch in Accepts: a class without a case there would refuse
// every character.
bool IsClassChar(char c) {
    switch (c) {
    case '#': case '@': case '$': case '!': case '%': case '|': case '?': case '>':
        return true;
    default:
        return false;
    }
}
}  // namespace

std::optional<PictureState> PictureState::Create(std::string_view picture, CharTests tests) {
    PictureState st;
    st.tests_ = tests;
    st.picture_.assign(picture);
    for (size_t i = 0; i < picture.size(); ++i) {
        char c = picture[i];
        if (c == '^') {
            if (i + 1 >= picture.size()) break;  // a trailing escape shows nothing
            c = picture[++i];
            // Class 0 makes the escaped character a literal, so "^#" shows a '#' that takes no
            // input.
            st.classes_.push_back(0);
            st.template_.push_back(c);
        } else if (IsClassChar(c)) {
            st.classes_.push_back(c);
            st.template_.push_back(kFill);
            // The 80th input position already refuses the picture, so 79 is the most it can have.
            if (++st.inputPositions_ >= kMaxInputPositions) return std::nullopt;
        } else {
            st.classes_.push_back(0);
            st.template_.push_back(c);
        }
    }
    st.input_.assign(st.template_.size(), '\0');
    st.display_ = st.template_;
    return st;
}

int PictureState::FirstInputPosition() const {
    for (int i = 0; i < displayLength(); ++i)
        if (IsInput(i)) return i;
    return displayLength();
}

int PictureState::FilledCount() const { return CountFilled(0, displayLength()); }

int PictureState::CountFilled(int from, int to) const {
    int n = 0;
    for (int i = std::max(from, 0); i < to && i < displayLength(); ++i)
        if (input_[i]) ++n;
    return n;
}

std::string PictureState::FilledFrom(int from) const {
    std::string out;
    for (int i = std::max(from, 0); i < displayLength(); ++i)
        if (input_[i]) out.push_back(input_[i]);
    return out;
}

std::string PictureState::Input() const { return FilledFrom(0); }

// Refusing NUL here matters beyond display, because 0 in input_ means an empty position.
bool PictureState::Accepts(char cls, unsigned char c, unsigned char* stored) const {
    // '>' takes any character that the display can show as one position.
    if (!IsPrintable(c)) return false;
    bool ok = false;
    *stored = c;
    switch (cls) {
    case '#': ok = IsDigit(c); break;
    case '@': ok = tests_.isAlpha(c); break;
    case '$': ok = tests_.isAlpha(c); *stored = AsciiLower(c); break;
    case '!': ok = tests_.isAlpha(c); *stored = AsciiUpper(c); break;
    case '%': ok = tests_.isAlnum(c); break;
    case '|': ok = tests_.isAlnum(c); *stored = AsciiLower(c); break;
    case '?': ok = tests_.isAlnum(c); *stored = AsciiUpper(c); break;
    case '>': ok = true; break;
    }
    return ok;
}

// One unsuitable character refuses the whole sequence, while characters beyond the last input
// position are dropped silently; a caller that must not lose them checks the room itself.
std::optional<std::string> PictureState::Fit(int from, std::string_view seq) const {
    std::string out;
    size_t k = 0;
    for (int i = std::max(from, 0); i < displayLength() && k < seq.size(); ++i) {
        if (!IsInput(i)) continue;
        unsigned char stored;
        if (!Accepts(classes_[i], static_cast<unsigned char>(seq[k]), &stored)) return std::nullopt;
        out.push_back(static_cast<char>(stored));
        ++k;
    }
    return out;
}

void PictureState::Redistribute(int from, std::string_view seq) {
    size_t k = 0;
    for (int i = std::max(from, 0); i < displayLength(); ++i) {
        if (!IsInput(i)) continue;
        input_[i] = k < seq.size() ? seq[k++] : '\0';
    }
    Render();
}

// input_ stays 0 at literals, as Redistribute skips them, so they come from the template.
void PictureState::Render() {
    for (int i = 0; i < displayLength(); ++i) display_[i] = input_[i] ? input_[i] : template_[i];
}

void PictureState::Reset() {
    std::fill(input_.begin(), input_.end(), '\0');
    display_ = template_;
}

int PictureState::SetInput(std::string_view text) {
    int first = FirstInputPosition();
    auto fitted = Fit(first, text);
    if (!fitted) return kRefused;
    Redistribute(first, *fitted);
    return kOk;
}

// Positions showing the fill are skipped and the rest closes up: "(_5_)" read into "(###)" becomes
// "(5__)".
int PictureState::SetText(std::string_view text) {
    if (text.empty()) {
        Reset();
        return kOk;
    }
    std::string taken;
    for (int i = 0; i < displayLength() && i < static_cast<int>(text.size()); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsInput(i) && IsPrintable(c) && c != kFill) taken.push_back(static_cast<char>(c));
    }
    return SetInput(taken);
}

Outcome PictureState::Enter(unsigned char c, Selection sel) {
    const int len = displayLength();
    sel = ClampSelection(sel, len);
    const int caret = sel.start;
    int s = sel.start, e = sel.end;
    // Entered characters stay together from the first input position on.
    for (int i = 0; i < s; ++i)
        if (IsInput(i) && !input_[i]) {
            s = i;
            break;
        }
    // Decided before literals are skipped, so that a bare caret moves as a whole. If the end
    // stayed behind, overwrite mode would not see s == e and would insert instead.
    bool moveEnd = e <= s;
    while (s < len && !IsInput(s)) ++s;
    if (moveEnd) e = s;
    if (s >= len) return Outcome::Caret(std::min(caret + 1, len));
    if (!insert_ && s == e) e = std::min(e + 1, len);

    int before = CountFilled(0, s);
    int replaced = CountFilled(s, e);
    std::string after = FilledFrom(e);
    std::string seq(1, static_cast<char>(c));
    seq += after;
    // The characters behind the entry shift and must suit their new classes: with "@##" holding
    // "A1", typing 'B' in front beeps because 'A' would land on '#'.
    auto fitted = Fit(s, seq);
    if (!fitted) return Outcome::Beep();
    // Fit would let the last character fall off a full picture. With "###" holding "123" and the
    // caret at 1, 1 + 1 + 2 exceeds 3, so insertion beeps.
    if (insert_ && before + 1 + static_cast<int>(after.size()) - replaced > inputPositions_)
        return Outcome::Beep();
    Redistribute(s, *fitted);
    return Outcome::TextAndCaret(s + 1);
}

Outcome PictureState::Delete(Selection sel, bool backspace) {
    const int len = displayLength();
    sel = ClampSelection(sel, len);
    int s = sel.start, e = sel.end;
    // Without a selection the nearest entered character is taken, across literals and empty
    // positions. In "(123) 4__" a backspace at 6 finds the '3' at 3, and the '4' moves up to give
    // "(124) ___".
    if (s == e) {
        int p = -1;
        if (backspace) {
            for (int i = s - 1; i >= 0; --i)
                if (input_[i]) {
                    p = i;
                    break;
                }
        } else {
            for (int i = s; i < len; ++i)
                if (input_[i]) {
                    p = i;
                    break;
                }
        }
        if (p < 0) return Outcome::Nothing();
        s = p;
        e = p + 1;
    }
    while (s < len && !IsInput(s)) ++s;
    if (CountFilled(s, e) == 0) return Outcome::Nothing();
    auto fitted = Fit(s, FilledFrom(e));
    // Closing the gap can fail too: "@#" holding "A1" keeps its 'A', since '1' does not suit '@'.
    if (!fitted) return Outcome::Nothing();
    Redistribute(s, *fitted);
    return Outcome::TextAndCaret(s);
}

Outcome PictureState::Cut(Selection sel) {
    sel = ClampSelection(sel, displayLength());
    if (sel.start == sel.end) return Outcome::Nothing();
    auto fitted = Fit(sel.start, FilledFrom(sel.end));
    if (!fitted) return Outcome::Nothing();
    Redistribute(sel.start, *fitted);
    Outcome o = Outcome::TextAndCaret(sel.start);
    // The copy is carried out before the new text is written, so the range refers to the old
    // display, literals and fill included.
    o.copy = true;
    o.copyRange = sel;
    return o;
}

Outcome PictureState::Paste(std::string_view clipboard, Selection sel) {
    clipboard = clipboard.substr(0, std::min<size_t>(clipboard.size(), kMaxClipboardText));
    if (clipboard.empty()) return Outcome::Nothing();
    sel = ClampSelection(sel, displayLength());
    int start = sel.start;
    for (int i = 0; i < start; ++i)
        if (IsInput(i) && !input_[i]) {
            start = i;
            break;
        }
    std::string seq(clipboard);
    // The characters from the start on move behind the pasted ones, and what passes the last input
    // position is lost without a beep.
    seq += FilledFrom(start);
    // Nothing that could fit is cut off here, as a picture has fewer than 80 input positions.
    if (seq.size() > static_cast<size_t>(kMaxClipboardText)) seq.resize(kMaxClipboardText);
    auto fitted = Fit(start, seq);
    if (!fitted) return Outcome::Beep();
    Redistribute(start, *fitted);
    // The caret goes after the position that took the last pasted character.
    int caret = start;
    size_t k = 0;
    // Pasting "123" into an empty "(###) ###" fills positions 1 to 3 and leaves the caret at 4.
    for (int i = start; i < displayLength() && k < clipboard.size() && k < fitted->size(); ++i) {
        if (!IsInput(i)) continue;
        ++k;
        caret = i + 1;
    }
    return Outcome::TextAndCaret(caret);
}

}  // namespace validate
