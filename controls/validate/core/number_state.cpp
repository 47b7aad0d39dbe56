/*
 * Keeps a number as the fixed-width text that a numeric control shows, and edits that text in
 * place. Create lays out the columns: signs and currency outside, number positions first_ to last_
 * inside, with optional separators and a decimal point at dp_. Typing, deleting and pasting may
 * leave gaps, stray signs and displaced separators in display_ and note the change in modified_;
 * Reformat then reads digits and signs back out of the text and writes it anew. Double and Int
 * take digits from display_ but the sign from negative_, so a typed minus reaches them only after
 * Reformat.
 */
#include "controls/validate/core/number_state.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace validate {

namespace {
// Prefix pair and suffix pair; '$' is the currency symbol, ' ' a blank.
constexpr const char* kPositiveSigns[4] = {" $  ", "  $ ", "$   ", "   $"};
// Indexed by the negative format. Two characters go left of the number and two right: row 0 gives
// ($5) and row 4 gives (5$).
constexpr const char* kNegativeSigns[8] = {"($) ", "-$  ", "$-  ", " $- ", " ($)", " -$ ", "  -$", "  $-"};

// '-' opens and closes, '(' opens, ')' closes.
void CountSign(char c, int& open, int& close) {
    if (c == '-') {
        ++open;
        ++close;
    } else if (c == '(') {
        ++open;
    } else if (c == ')') {
        ++close;
    }
}
}  // namespace

// Uses the leading run of # with at most one point after the first #, and ignores the rest of the
// format. Nullopt means no integer digit, or a display that would reach kMaxDisplay characters.
std::optional<NumberState> NumberState::Create(std::string_view format, unsigned style, const NumberSettings& settings) {
    NumberState st;
    bool dot = false;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '#') {
            (dot ? st.decDigits_ : st.intDigits_)++;
        } else if (c == '.' && !dot && i > 0) {
            dot = true;
        } else {
            break;
        }
        st.format_.push_back(c);
    }
    if (!st.format_.empty() && st.format_.back() == '.') st.format_.pop_back();
    if (st.intDigits_ == 0) return std::nullopt;

    st.money_ = (style & kVnsCurrency) != 0;
    st.separators_ = (style & kVnsNoThousands) == 0;
    st.fill_ = (style & kVdsBlankFill) ? ' ' : '_';
    st.currency_ = settings.currencySymbol;
    st.separator_ = settings.thousand;
    st.negativeFormat_ = std::clamp(settings.negativeFormat, 0, 7);
    st.currencyPosition_ = std::clamp(settings.currencyPosition, 0, 3);

    const int f = static_cast<int>(st.format_.size());
    // Four integer digits need one separator, three need none. x adds the sign columns: two on
    // each side with currency, else one on the left. For ####.## with both options f is 7, g is 1
    // and x is 5, so the number takes columns 2 to 9 of 12.
    const int g = st.separators_ ? (st.intDigits_ - 1) / 3 : 0;
    const int x = g + (st.money_ ? 4 : 1);
    if (f >= kMaxDisplay - x) return std::nullopt;

    st.first_ = st.money_ ? 2 : 1;
    st.last_ = st.first_ + f + g - 1;
    st.template_.assign(static_cast<size_t>(f + x), ' ');
    st.separatorAt_.assign(st.template_.size(), '\0');
    int pos = st.first_;
    for (int j = 0; j < st.intDigits_; ++j) {
        if (st.separators_ && j > 0 && (st.intDigits_ - j) % 3 == 0) {
            // SetInput skips the marked columns when it places digits, whatever character the
            // separator is.
            st.separatorAt_[pos] = 1;
            st.template_[pos++] = st.separator_;
        }
        st.template_[pos++] = st.fill_;
    }
    if (st.decDigits_ > 0) {
        st.dp_ = pos;
        st.template_[pos++] = '.';
        for (int j = 0; j < st.decDigits_; ++j) st.template_[pos++] = st.fill_;
    }
    st.display_ = st.template_;
    if (st.money_) st.ApplySigns();
    return st;
}

// Writes the outer columns only. Signs that Float moved inside the number must be cleared as well,
// or SignsReadNegative would count them again.
void NumberState::ApplySigns() {
    if (!money_) {
        display_[0] = negative_ ? '-' : ' ';
        return;
    }
    const char* signs = negative_ ? kNegativeSigns[negativeFormat_] : kPositiveSigns[currencyPosition_];
    const int at[4] = {0, 1, last_ + 1, last_ + 2};
    for (int k = 0; k < 4; ++k) display_[at[k]] = signs[k] == '$' ? currency_ : signs[k];
}

// Sign characters and currency symbols left inside the number become fill, so that only the
// signs that ApplySigns writes count at the next reformat.
void NumberState::StripSigns() {
    // A symbol that is also a digit, the point or the separator cannot be told from number text,
    // so it is left alone.
    const bool symbolIsPlain = IsDigit(currency_) || currency_ == '.' || currency_ == separator_;
    for (int i = first_; i <= last_; ++i) {
        if (i == dp_) continue;
        char c = display_[i];
        if (c == '-' || c == '(' || c == ')' || (money_ && !symbolIsPlain && c == currency_)) display_[i] = fill_;
    }
}

// Moves the prefix up against the first digit: with -$ in front and the first digit in column 6,
// '$' lands in 5 and '-' in 4. Nothing moves without a digit or without fill directly before it.
void NumberState::Float() {
    const int intLast = IntegerLast();
    int firstDigit = -1;
    for (int i = first_; i <= intLast; ++i)
        if (IsDigit(display_[i])) {
            firstDigit = i;
            break;
        }
    if (firstDigit <= first_ || display_[firstDigit - 1] != fill_) return;
    if (money_) {
        char p1 = display_[0], p2 = display_[1];
        // Blanked before the writes, because firstDigit - 2 can be column 1 itself.
        display_[0] = display_[1] = ' ';
        if (p2 != ' ') display_[firstDigit - 1] = p2;
        if (p1 != ' ') display_[firstDigit - 2] = p1;
    } else if (display_[0] == '-') {
        display_[0] = ' ';
        display_[firstDigit - 1] = '-';
    }
}

// An odd number of opening and closing pairs means negative. A '-' is a pair by itself, so a
// second one cancels the first; in (5.00) the opening before the point pairs with the closing
// after it.
bool NumberState::SignsReadNegative() const {
    const int intLast = IntegerLast();
    int open1 = 0, close1 = 0;
    for (int i = intLast; i >= 0; --i)
        if (!(i >= first_ && IsDigit(display_[i]))) CountSign(display_[i], open1, close1);
    int open2 = 0, close2 = 0;
    if (dp_)
        for (int i = dp_ + 1; i <= last_; ++i)
            if (!IsDigit(display_[i])) CountSign(display_[i], open2, close2);
    if (money_) {
        // The suffix pair closes the number; a '-' there is the sign of formats 3, 6 and 7.
        int& open = dp_ ? open2 : open1;
        int& close = dp_ ? close2 : close1;
        for (int i = last_ + 1; i <= last_ + 2; ++i) {
            if (display_[i] == ')') ++close;
            if (display_[i] == '-') {
                ++open;
                ++close;
            }
        }
    }
    const int pairs1 = std::min(open1, close1);
    // Marks left over from the integer part may pair across the point, so the sum equals the
    // smaller of all openings and all closings.
    const int pairs2 = std::min(open2 + open1 - pairs1, close2 + close1 - pairs1);
    return ((pairs1 + pairs2) % 2) != 0;
}

// The sign and digits are collected before any position is overwritten, because the text is their
// source; negative_ is an output here, not an input.
void NumberState::Reformat() {
    const int intLast = IntegerLast();
    const bool negative = SignsReadNegative();
    std::string digits;  // right to left
    for (int i = intLast; i >= first_; --i)
        if (IsDigit(display_[i])) digits.push_back(display_[i]);
    std::string decimals;
    if (dp_)
        for (int i = dp_ + 1; i <= last_; ++i)
            if (IsDigit(display_[i])) decimals.push_back(display_[i]);

    for (int i = first_; i <= intLast; ++i) display_[i] = fill_;
    if (digits.empty()) digits.push_back('0');
    // Digits that the integer positions cannot hold are dropped: nothing is written left of the
    // first number position.
    int p = intLast;
    int n = 0;
    // Typing over a separator column can yield an extra digit. With 12345 in a four-digit layout,
    // 345 is placed, then the separator and the 2, and the 1 is lost.
    for (char d : digits) {
        if (separators_ && n > 0 && n % 3 == 0) {
            if (p < first_) break;
            display_[p--] = separator_;
        }
        if (p < first_) break;
        display_[p--] = d;
        ++n;
    }
    // Blanks leading zeros and the separators among them. The last integer position is outside the
    // loop, so 0,012 becomes 12 while 0,000 keeps one 0.
    for (int i = first_; i < intLast; ++i) {
        char c = display_[i];
        if (c == '0' || c == fill_ || (separators_ && c == separator_))
            display_[i] = fill_;
        else
            break;
    }
    if (dp_) {
        display_[dp_] = '.';
        // Decimals are packed to the left and padded with zeros, so _5 becomes 50.
        for (int k = 0; k < decDigits_; ++k)
            display_[dp_ + 1 + k] = k < static_cast<int>(decimals.size()) ? decimals[k] : '0';
    }

    negative_ = negative;
    // Float picks the signs up from the outer columns, so they must be written first.
    ApplySigns();
    Float();
}

bool NumberState::ReformatIfModified() {
    // The flag stays set afterwards; the result only tells that the text was rebuilt.
    if (!modified_) return false;
    Reformat();
    return true;
}

int NumberState::InputCount() const { return static_cast<int>(Input().size()); }

std::string NumberState::Input() const {
    std::string out;
    for (int i = 0; i <= last_; ++i) {
        char c = display_[i];
        if (IsDigit(c) || c == '-' || c == '.') out.push_back(c);
    }
    return out;
}

// Checks the whole text before touching the display, so a refusal keeps the old number. An empty
// text is accepted and shows zero.
int NumberState::SetInput(std::string_view text) {
    std::string intPart, decPart;
    bool dot = false, negative = false;
    int opens = 0, closes = 0;
    for (char c : text) {
        if (IsDigit(c)) {
            (dot ? decPart : intPart).push_back(c);
        } else if (c == '.' && !dot) {
            dot = true;
        } else if (c == '-') {
            negative = !negative;
        } else if (c == '(') {
            ++opens;
        } else if (c == ')') {
            ++closes;
        } else {
            return kRefused;
        }
    }
    // Each '-' flips the sign and so does an odd number of matched parentheses: -(5) is positive.
    if (std::min(opens, closes) % 2) negative = !negative;
    // Leading zeros count, so a four-digit layout refuses 00012.
    if (static_cast<int>(intPart.size()) > intDigits_ || static_cast<int>(decPart.size()) > decDigits_) return kRefused;

    // The template removes floated signs and puts the separators back into their columns.
    for (int i = first_; i <= last_; ++i) display_[i] = template_[i];
    int k = static_cast<int>(intPart.size()) - 1;
    for (int i = IntegerLast(); i >= first_ && k >= 0; --i)
        if (!separatorAt_[i]) display_[i] = intPart[k--];
    if (dp_) {
        for (int j = 0; j < decDigits_; ++j)
            display_[dp_ + 1 + j] = j < static_cast<int>(decPart.size()) ? decPart[j] : '0';
    }
    negative_ = negative;
    modified_ = true;
    // Reformat derives the sign from the text, so it has to stand in the columns by then.
    ApplySigns();
    Reformat();
    return kOk;
}

// Reads by display column: the two prefix columns are skipped with currency, and text past last_
// is ignored. The rest must satisfy SetInput, so a comma refuses it all.
int NumberState::SetText(std::string_view text) {
    std::string taken;
    const int from = money_ ? 2 : 0;
    for (int i = from; i <= last_ && i < static_cast<int>(text.size()); ++i)
        if (text[i] != fill_) taken.push_back(text[i]);
    return SetInput(taken);
}

double NumberState::Double() const {
    std::string number;
    bool any = false;
    for (int i = first_; i <= last_; ++i) {
        char c = display_[i];
        if (IsDigit(c)) {
            number.push_back(c);
            any = true;
        } else if (i == dp_) {
            number.push_back('.');
        }
    }
    double value = 0;
    if (any) {
        // Reached when only decimals hold digits: .50 is parsed as 0.50.
        if (number.front() == '.') number.insert(number.begin(), '0');
        std::from_chars(number.data(), number.data() + number.size(), value);
    }
    return negative_ ? -value : value;
}

// Drops the decimals, so 12.99 gives 12, and saturates at the int32_t limits.
int32_t NumberState::Int() const {
    uint64_t value = 0;
    for (int i = first_; i <= IntegerLast(); ++i) {
        char c = display_[i];
        if (!IsDigit(c)) continue;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > (uint64_t{1} << 32)) value = uint64_t{1} << 32;  // already past every 32-bit value
    }
    // 2147483648 has no positive int32_t form, so it is mapped directly instead of being negated.
    if (negative_) return value >= uint64_t{1} << 31 ? INT32_MIN : -static_cast<int32_t>(value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// Clears the half-open range [from, to), cut down to the number positions. Separators in it become
// fill too, until Reformat restores them.
void NumberState::ClearRange(int from, int to) {
    for (int i = std::max(from, first_); i < to && i <= last_; ++i)
        if (i != dp_) display_[i] = fill_;
}

// Overwrites one position and shifts nothing; a selection is cleared first. A point only moves the
// caret behind the decimal point.
Outcome NumberState::Type(unsigned char c, Selection sel) {
    sel = ClampSelection(sel, displayLength());
    if (c == '.') {
        if (decDigits_ == 0) return Outcome::Beep();
        return Outcome::Caret(dp_ + 1);
    }
    if (!IsDigit(c) && c != ' ' && c != '-') return Outcome::Beep();
    if (sel.start > last_) return Outcome::Beep();
    int s = std::max(sel.start, first_);
    // The decimal point is never overwritten; a character aimed at it goes to the first decimal.
    if (dp_ && s == dp_) ++s;
    if (!(sel.start == sel.end && s != last_)) ClearRange(s, sel.end);
    display_[s] = static_cast<char>(c);
    modified_ = true;
    return Outcome::TextAndCaret(s + 1);
}

// Leaves fill where the characters were, unlike Delete, which closes the gap.
Outcome NumberState::Backspace(Selection sel) {
    sel = ClampSelection(sel, displayLength());
    const std::string before = display_;
    int start;
    if (sel.start == sel.end) {
        int p = sel.start - 1;
        // From just behind the point, the last integer position is cleared instead.
        if (dp_ && p == dp_) --p;
        if (p < first_ || p > last_) return Outcome::Nothing();
        display_[p] = fill_;
        start = p;
    } else {
        start = std::max(sel.start, first_);
        if (start >= std::min(sel.end, last_ + 1)) return Outcome::Nothing();
        ClearRange(start, sel.end);
    }
    if (display_ != before) modified_ = true;
    return Outcome::TextAndCaret(start);
}

// Closes the gap by pulling everything on the right leftwards, across the decimal point: deleting
// the 1 of 12.34 leaves 23.4 and one fill. Separators move like digits until Reformat regroups
// them.
Outcome NumberState::Delete(Selection sel) {
    sel = ClampSelection(sel, displayLength());
    int from = sel.start, to = sel.end;
    if (from == to) {
        if (from > last_) return Outcome::Nothing();
        // With the caret before the point, the first decimal is deleted.
        if (dp_ && from == dp_) ++from;
        to = from + 1;
    }
    // The number positions without the decimal point, left to right.
    std::string chars;
    int removedAt = -1, removed = 0;
    for (int i = first_; i <= last_; ++i) {
        if (i == dp_) continue;
        if (i >= from && i < to) {
            if (removedAt < 0) removedAt = static_cast<int>(chars.size());
            ++removed;
            continue;
        }
        chars.push_back(display_[i]);
    }
    if (removed == 0) return Outcome::Nothing();
    chars.append(static_cast<size_t>(removed), fill_);
    const std::string before = display_;
    size_t k = 0;
    for (int i = first_; i <= last_; ++i)
        if (i != dp_) display_[i] = chars[k++];
    if (display_ != before) modified_ = true;
    return Outcome::TextAndCaret(sel.start);
}

Outcome NumberState::Cut(Selection sel) {
    sel = ClampSelection(sel, displayLength());
    // Only the number positions inside the selection are cleared; an empty selection cuts nothing.
    const int from = std::max(sel.start, first_);
    const int to = std::min(sel.end, last_ + 1);
    if (sel.start == sel.end || from >= to) return Outcome::Nothing();
    for (int i = from; i < to; ++i) {
        char c = display_[i];
        // Cutting a sign drops it from the flag at once, since Double and Int read the flag
        // without a reformat.
        if (c == '-' || c == '(' || c == ')') negative_ = false;
    }
    const std::string before = display_;
    ClearRange(from, to);
    if (display_ != before) modified_ = true;
    Outcome o = Outcome::TextAndCaret(from);
    o.copy = true;
    // The whole selection is reported, outer columns included, though only number positions were
    // cleared. display_ no longer holds the cut digits at this point.
    o.copyRange = sel;
    return o;
}

// Accepts digits, signs and blanks; any other character, a point or comma included, refuses the
// paste. Digits overwrite from the selection start, and the selection itself is not cleared.
Outcome NumberState::Paste(std::string_view clipboard, Selection sel) {
    clipboard = clipboard.substr(0, std::min<size_t>(clipboard.size(), kMaxClipboardText));
    if (clipboard.empty()) return Outcome::Nothing();
    sel = ClampSelection(sel, displayLength());
    std::string digits;
    bool opening = false, negative = false;
    for (char c : clipboard) {
        if (IsDigit(c)) {
            digits.push_back(c);
        } else if (c == '(') {
            opening = true;
        } else if (c == ')' && opening) {
            negative = true;
        } else if (c == '-') {
            negative = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
        } else {
            return Outcome::Beep();
        }
    }
    // A start outside the number moves to its nearest position, even when that is the last one.
    const int start = std::clamp(sel.start, first_, last_);
    int room = 0;
    for (int i = start; i <= last_; ++i)
        if (i != dp_) ++room;
    // All or nothing: in ##.## a paste at column 2 has room for three digits, and 123 puts 1
    // before the point and 23 behind it.
    if (static_cast<int>(digits.size()) > room) return Outcome::Nothing();
    int p = start;
    for (char d : digits) {
        if (p == dp_) ++p;
        display_[p++] = d;
    }
    // The signs in the display are replaced by the flag's, so that the next reformat keeps the
    // pasted sign; without one, the sign the display reads as now (a typed '-' too) is kept.
    negative_ = negative || SignsReadNegative();
    // Comes after the display's sign was read, since it erases what SignsReadNegative looks at.
    StripSigns();
    ApplySigns();
    modified_ = true;
    Outcome o;
    o.writeText = true;
    return o;
}

}  // namespace validate
