/*
 * Keeps a date and time twice: as stored numbers and as display text of fixed width built from a
 * layout string. Create turns the layout into template_ and the parallel kind_, which names the
 * field at each position, and display_ keeps that same length. Typing, pasting and completion find
 * a field with Find, change display_, then use Read and Store to bring the stored number in line;
 * while the text cannot be read, the old number stays. Stepping goes the other way, from numbers
 * to Render. saved_ carries the selection between calls, and stepping and completion work from it.
 */
#include "controls/validate/core/date_state.h"

#include <algorithm>
#include <cstdint>

#include "controls/validate/core/calendar.h"

namespace validate {

namespace {
// Gives a field its slot in first_, which holds its start position in the display; a negative
// start means that the layout lacks the field.
int FieldIndex(DateField f) {
    switch (f) {
    case DateField::Day: return 1;
    case DateField::Month: return 2;
    case DateField::Year: return 3;
    case DateField::Hour: return 4;
    case DateField::Minute: return 5;
    case DateField::Second: return 6;
    case DateField::Weekday: return 7;
    case DateField::Designator: return 8;
    default: return 0;
    }
}

unsigned char LowerAscii(unsigned char c) { return AsciiLower(c); }
}  // namespace

// The designator has positions in the display but cannot be edited, because it follows the hour.
bool DateState::Editable(DateField f) {
    return f != DateField::None && f != DateField::Designator;
}

bool DateState::IsNumberField(DateField f) const {
    switch (f) {
    case DateField::Day: case DateField::Year: case DateField::Hour: case DateField::Minute: case DateField::Second:
        return true;
    case DateField::Month:
        // Formats 3 and 4 show the month by name, so digits do not apply to it there.
        return monthFmt_ <= 2;
    default:
        return false;
    }
}

bool DateState::LeadingZero(DateField f) const {
    switch (f) {
    case DateField::Day: return dayFmt_ == 2;
    case DateField::Month: return monthFmt_ == 2;
    // A run of three or four h pads with zero, while one or two pad with the fill character; 7
    // shows as 07 or as _7.
    case DateField::Hour: return hourFmt_ >= 3;
    default: return true;
    }
}

// A single d or m still takes two positions, so the display keeps its length when the value grows
// from 9 to 10.
int DateState::Width(DateField f) const {
    switch (f) {
    case DateField::Month: return monthFmt_ == 3 ? 3 : monthFmt_ == 4 ? 9 : 2;
    case DateField::Weekday: return weekdayFmt_ == 1 ? 3 : 9;
    case DateField::Year: return yearFmt_ == 1 ? 2 : 4;
    case DateField::Designator: return designatorWidth_;
    default: return 2;
    }
}

DateField DateState::FieldAt(int pos) const {
    // Positions outside the display are allowed and give None, which Step relies on when it asks
    // for the place left of 0.
    return pos >= 0 && pos < displayLength() ? kind_[pos] : DateField::None;
}

int DateState::FieldStart(DateField f) const { return first_[FieldIndex(f)]; }

std::optional<DateState> DateState::Create(std::string_view layout, unsigned style, const DateSettings& settings,
                                           const DateTime& now, CharTests tests) {
    DateState st;
    st.tests_ = tests;
    st.style_ = style;
    st.layout_.assign(layout);
    st.fill_ = (style & kVdsBlankFill) ? ' ' : '_';
    // Designator texts are cut to 9 characters.
    st.am_ = settings.s1159.substr(0, 9);
    st.pm_ = settings.s2359.substr(0, 9);

    for (size_t i = 0; i < layout.size();) {
        const unsigned char c = LowerAscii(static_cast<unsigned char>(layout[i]));
        size_t n = 1;
        if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 't' || c == 's' || c == 'e') {
            while (i + n < layout.size() && LowerAscii(static_cast<unsigned char>(layout[i + n])) == c) ++n;
        }
        DateField kind = DateField::None;
        int fmt = 0;
        // A longer run is consumed whole but counts as 4, so mmmmmm means the same as mmmm.
        const int run = static_cast<int>(std::min<size_t>(n, 4));
        switch (c) {
        case 'd':
            // One or two letters mean the day number, three the short weekday name, four or more
            // the long one.
            if (n <= 2) kind = DateField::Day, fmt = run;
            else kind = DateField::Weekday, fmt = n == 3 ? 1 : 2;
            break;
        case 'm': kind = DateField::Month, fmt = run; break;
        // Exactly two letters give a two-digit year; one, three or more give four digits.
        case 'y': kind = DateField::Year, fmt = n == 2 ? 1 : 2; break;
        case 'h': kind = DateField::Hour, fmt = run; break;
        case 't': kind = DateField::Minute, fmt = 1; break;
        case 's': kind = DateField::Second, fmt = 1; break;
        case 'e': kind = DateField::Designator, fmt = 1; break;
        default: break;
        }
        // A field appears once; a second run of the same field shows its letters as literals.
        if (kind == DateField::None || st.first_[FieldIndex(kind)] >= 0) {
            // Literals are copied from the layout itself and not from the lowered letter, so they
            // keep their case.
            for (size_t k = 0; k < n; ++k) {
                st.template_.push_back(layout[i + k]);
                st.kind_.push_back(DateField::None);
            }
            i += n;
            continue;
        }
        switch (kind) {
        case DateField::Day: st.dayFmt_ = fmt; break;
        case DateField::Weekday: st.weekdayFmt_ = fmt; break;
        case DateField::Month: st.monthFmt_ = fmt; break;
        case DateField::Year: st.yearFmt_ = fmt; break;
        case DateField::Hour: st.hourFmt_ = fmt; break;
        case DateField::Designator:
            // The longer text sets the width, so switching halves cannot move what follows. With
            // both texts empty the designator takes no position, yet its start is still recorded.
            st.designatorWidth_ = static_cast<int>(std::max(st.am_.size(), st.pm_.size()));
            break;
        default: break;
        }
        // The start is taken before the positions are added, so it points at the field's first
        // one.
        st.first_[FieldIndex(kind)] = static_cast<int>(st.template_.size());
        const int width = st.Width(kind);
        for (int k = 0; k < width; ++k) {
            st.template_.push_back(kind == DateField::Designator ? 'E' : st.fill_);
            st.kind_.push_back(kind);
        }
        i += n;
    }
    if (st.template_.empty()) return std::nullopt;
    // With a designator this becomes 1 in a twelve-hour format and -1 otherwise; later code tests
    // for 1 before it lets the designator influence or follow the hour.
    if (st.first_[FieldIndex(DateField::Designator)] >= 0)
        st.twelveHour_ = st.TwelveHourFormat() ? 1 : -1;
    // The display needs its full length before SetTime, because rendering writes into it by index.
    st.display_ = st.template_;
    st.SetTime(now);
    return st;
}

// ---- values and rendering ----

DateTime DateState::FromRecord(int sec, int min, int hour, int mday, int mon, int yearSince1900, int wday) {
    DateTime t;
    t.sec = sec;
    t.min = min;
    t.hour = hour;
    t.mday = mday;
    t.mon = mon;
    // The sum is made in 64 bits, since adding 1900 to a very large int would overflow before the
    // clamp could limit it. A value of 124 gives 2024.
    const int64_t year = int64_t{yearSince1900} + 1900;
    t.year = static_cast<int>(std::clamp<int64_t>(year, kFirstYear, kLastYear));
    t.wday = wday;
    return t;
}

void DateState::SetTime(const DateTime& t) {
    // Year and month are limited first because the day's limit depends on both: day 31 in month 1
    // of 2023 becomes 28. The weekday passed in is ignored and worked out from the date.
    year_ = std::clamp(t.year, kFirstYear, kLastYear);
    mon_ = std::clamp(t.mon, 0, 11);
    day_ = std::clamp(t.mday, 1, MonthLength(mon_, year_));
    hour_ = std::clamp(t.hour, 0, 23);
    min_ = std::clamp(t.min, 0, 59);
    sec_ = std::clamp(t.sec, 0, 59);
    RecomputeWeekday();
    RenderAll();
}

DateTime DateState::GetTime() const {
    DateTime t;
    t.sec = sec_;
    t.min = min_;
    t.hour = hour_;
    t.mday = day_;
    t.mon = mon_;
    t.year = year_;
    t.wday = wday_;
    return t;
}

void DateState::RecomputeWeekday() { wday_ = Weekday(year_, mon_, day_); }

void DateState::Put2(int pos, int value, bool leadingZero) {
    // Expects 0 to 99 and two positions: 5 becomes 05 or the fill character and 5, while 42
    // becomes 42 either way.
    display_[pos] = value < 10 ? (leadingZero ? '0' : fill_) : static_cast<char>('0' + value / 10 % 10);
    display_[pos + 1] = static_cast<char>('0' + value % 10);
}

void DateState::PutText(int pos, std::string_view text, int width) {
    // Pads a short text with blanks, so nothing of a longer earlier text remains, and cuts a long
    // one at the field's width.
    for (int k = 0; k < width; ++k) display_[pos + k] = k < static_cast<int>(text.size()) ? text[k] : ' ';
}

void DateState::Render(DateField f) {
    const int pos = FieldStart(f);
    // Comes before the test for an absent field, because half_ has to be brought up to date even
    // when the layout shows no designator.
    if (f == DateField::Designator) {
        RenderDesignator();
        return;
    }
    if (pos < 0) return;
    switch (f) {
    case DateField::Day: Put2(pos, day_, dayFmt_ == 2); break;
    case DateField::Month:
        if (monthFmt_ <= 2)
            Put2(pos, mon_ + 1, monthFmt_ == 2);
        else
            PutText(pos, MonthName(mon_, monthFmt_ == 4), Width(f));
        break;
    case DateField::Year:
        if (yearFmt_ == 1) {
            Put2(pos, year_ % 100, true);
        } else {
            int y = year_;
            // Fills from the right: 2024 puts 4 in the last place, then 2, 0 and 2.
            for (int k = 3; k >= 0; --k, y /= 10) display_[pos + k] = static_cast<char>('0' + y % 10);
        }
        break;
    case DateField::Hour: {
        int h = hour_;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        if (TwelveHourFormat()) h = h % 12 == 0 ? 12 : h % 12;
        Put2(pos, h, hourFmt_ >= 3);
        break;
    }
    case DateField::Minute: Put2(pos, min_, true); break;
    case DateField::Second: Put2(pos, sec_, true); break;
    case DateField::Weekday: PutText(pos, WeekdayName(wday_, weekdayFmt_ == 2), Width(f)); break;
    default: break;
    }
}

void DateState::RenderDesignator() {
    const int pos = FieldStart(DateField::Designator);
    if (TwelveHourFormat()) {
        // half_ is 1 before noon and 2 from noon on, and reading a twelve-hour display depends on
        // it; -1 stands for a format without halves.
        half_ = hour_ < 12 ? 1 : 2;
        if (pos >= 0) PutText(pos, half_ == 1 ? am_ : pm_, designatorWidth_);
    } else {
        half_ = -1;
        if (pos >= 0) PutText(pos, "", designatorWidth_);
    }
}

void DateState::RenderDate() {
    Render(DateField::Day);
    Render(DateField::Month);
    Render(DateField::Year);
    Render(DateField::Weekday);
}

void DateState::RenderAll() {
    RenderDate();
    Render(DateField::Hour);
    Render(DateField::Minute);
    Render(DateField::Second);
    RenderDesignator();
}

// ---- reading ----

std::optional<int> DateState::ReadTwo(int pos) const {
    // The second position must hold a digit, while the first may hold the fill character: _7 reads
    // as 7, but 7_ gives no value. Ranges are left to the caller.
    const unsigned char a = static_cast<unsigned char>(display_[pos]);
    const unsigned char b = static_cast<unsigned char>(display_[pos + 1]);
    if (!IsDigit(b)) return std::nullopt;
    if (!IsDigit(a) && a != static_cast<unsigned char>(fill_)) return std::nullopt;
    return (IsDigit(a) ? (a - '0') * 10 : 0) + (b - '0');
}

std::optional<int> DateState::Read(DateField f, bool againstStored) const {
    // With againstStored the value must also fit the other stored fields, so month 04 is refused
    // while day 31 is stored. SetInput passes false because it replaces the fields together and
    // checks the whole date afterwards.
    const int pos = FieldStart(f);
    if (pos < 0) return std::nullopt;
    const int width = Width(f);
    std::string_view shown(display_.data() + pos, static_cast<size_t>(width));
    switch (f) {
    case DateField::Day: {
        auto v = ReadTwo(pos);
        if (!v || *v < 1 || *v > 31) return std::nullopt;
        if (againstStored && *v > MonthLength(mon_, year_)) return std::nullopt;
        return v;
    }
    case DateField::Month: {
        int month = -1;
        if (monthFmt_ <= 2) {
            auto v = ReadTwo(pos);
            if (!v || *v < 1 || *v > 12) return std::nullopt;
            month = *v - 1;
            if (againstStored && day_ > MonthLength(month, year_)) return std::nullopt;
        } else {
            // The comparison covers the whole field with its padding and is case-sensitive, so a
            // name must stand there just as it is rendered.
            for (int m = 0; m < 12; ++m)
                if (shown == MonthName(m, monthFmt_ == 4)) month = m;
            if (month < 0) return std::nullopt;
        }
        return month;
    }
    case DateField::Weekday:
        for (int w = 0; w < 7; ++w)
            if (shown == WeekdayName(w, weekdayFmt_ == 2)) return w;
        return std::nullopt;
    case DateField::Year: {
        int year;
        if (yearFmt_ == 1) {
            if (!IsDigit(shown[0]) || !IsDigit(shown[1])) return std::nullopt;
            int n = (shown[0] - '0') * 10 + (shown[1] - '0');
            // 69 reads as 2069 and 70 as 1970.
            year = n < 70 ? 2000 + n : 1900 + n;
        } else {
            year = 0;
            for (char c : shown) {
                if (!IsDigit(c)) return std::nullopt;
                year = year * 10 + (c - '0');
            }
            // No upper check is needed, as four digits cannot exceed 9999.
            if (year < kFirstYear) return std::nullopt;
        }
        if (againstStored && mon_ == 1 && day_ == 29 && !IsLeapYear(year)) return std::nullopt;
        return year;
    }
    case DateField::Hour: {
        auto v = ReadTwo(pos);
        if (!v) return std::nullopt;
        if (TwelveHourFormat()) {
            if (*v < 1 || *v > 12) return std::nullopt;
            // 12 becomes 0 first, so that adding 12 for the second half gives 12 for noon and 15
            // for 3; in the first half 12 stays 0.
            int h = *v % 12;
            if (twelveHour_ == 1 && half_ == 2) h += 12;
            return h;
        }
        if (*v > 23) return std::nullopt;
        return v;
    }
    case DateField::Minute:
    case DateField::Second: {
        auto v = ReadTwo(pos);
        if (!v || *v > 59) return std::nullopt;
        return v;
    }
    default:
        return std::nullopt;
    }
}

// Stores one field's value with what follows from it.
bool DateState::Store(DateField f, int value) {
    switch (f) {
    case DateField::Day: day_ = value; break;
    case DateField::Month:
        mon_ = value;
        // A month chosen by name keeps the date valid: the day is limited as by Up and Down.
        if (day_ > MonthLength(mon_, year_)) {
            // From 31 January to February 2023 the day becomes 28. It is drawn here because the
            // caller draws just the month.
            day_ = MonthLength(mon_, year_);
            Render(DateField::Day);
        }
        break;
    case DateField::Year: year_ = value; break;
    case DateField::Hour:
        hour_ = value;
        // An hour typed across noon has to change the designator as well.
        if (twelveHour_ == 1) RenderDesignator();
        return true;
    case DateField::Minute: min_ = value; return true;
    case DateField::Second: sec_ = value; return true;
    case DateField::Weekday: {
        // A weekday is reached by going forward 0 to 6 days: from Wednesday (3) to Monday (1) is
        // (1 - 3 + 7) % 7 = 5 days, which may cross into the next month or year.
        const int ahead = (value - wday_ + 7) % 7;
        for (int k = 0; k < ahead; ++k) StepDay(+1);
        RenderDate();
        return false;
    }
    default: return true;
    }
    // Day, month and year arrive here; the time fields have returned, since they cannot change the
    // weekday.
    RecomputeWeekday();
    Render(DateField::Weekday);
    return true;
}

// ---- layout helpers ----

std::optional<DateState::Found> DateState::Find(Selection sel) const {
    // Takes the first editable position at or after the selection's start, skipping literals, then
    // widens to the whole field. There is no result when nothing editable follows.
    sel = ClampSelection(sel, displayLength());
    int p = sel.start;
    while (p < displayLength() && !Editable(kind_[p])) ++p;
    if (p >= displayLength()) return std::nullopt;
    Found f;
    f.pos = p;
    f.kind = kind_[p];
    f.start = p;
    while (f.start > 0 && kind_[f.start - 1] == f.kind) --f.start;
    f.end = p;
    while (f.end < displayLength() && kind_[f.end] == f.kind) ++f.end;
    // Keeps the range inside one field and at least one position long. In dd/mm/yyyy a caret at 2
    // gives position 3 and end 4, while a selection from 2 to 8 ends at 5.
    f.selEnd = std::clamp(sel.end, p + 1, f.end);
    return f;
}

std::vector<DateState::Run> DateState::Runs() const {
    std::vector<Run> runs;
    for (int i = 0; i < displayLength();) {
        // Literals and the designator separate the runs, so dd/mm yields 0 to 2 and 3 to 5.
        if (!Editable(kind_[i])) {
            ++i;
            continue;
        }
        Run r{i, i, kind_[i]};
        while (r.end < displayLength() && kind_[r.end] == r.kind) ++r.end;
        runs.push_back(r);
        i = r.end;
    }
    return runs;
}

// ---- messages ----

int DateState::InputCount() const { return static_cast<int>(Input().size()); }

std::string DateState::Input() const {
    std::string out;
    for (int i = 0; i < displayLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(display_[i]);
        // Leaves out literals, fill characters and padding blanks, so what remains is what a user
        // would regard as entered, plus the designator's letters.
        if (kind_[i] != DateField::None && (IsDigit(c) || tests_.isAlpha(c))) out.push_back(static_cast<char>(c));
    }
    return out;
}

int DateState::SetInput(std::string_view text) {
    // The input takes effect as a whole or not at all: a refusal puts this copy back, and the
    // stored numbers are not touched until the checks are done.
    const std::string before = display_;
    size_t k = 0;
    for (int i = 0; i < displayLength(); ++i) {
        if (!Editable(kind_[i])) continue;
        // The text has to supply a character for every editable position; surplus characters at
        // the end are ignored.
        if (k >= text.size()) {
            display_ = before;
            return kRefused;
        }
        display_[i] = text[k++];
    }
    // Starting from the current values lets fields that the layout lacks keep theirs.
    DateTime t = GetTime();
    struct {
        DateField f;
        int* into;
    } reads[] = {{DateField::Day, &t.mday}, {DateField::Month, &t.mon}, {DateField::Year, &t.year},
                 {DateField::Hour, &t.hour}, {DateField::Minute, &t.min}, {DateField::Second, &t.sec},
                 {DateField::Weekday, &t.wday}};
    for (auto& r : reads) {
        if (FieldStart(r.f) < 0) continue;
        auto v = Read(r.f, false);
        if (!v) {
            display_ = before;
            return kRefused;
        }
        *r.into = *v;
    }
    // Checked against the month and year just read, not the stored ones, so 31 with month 04 is
    // refused whatever date was there before.
    if (t.mday > MonthLength(t.mon, t.year)) {
        display_ = before;
        return kRefused;
    }
    day_ = t.mday;
    mon_ = t.mon;
    year_ = t.year;
    hour_ = t.hour;
    min_ = t.min;
    sec_ = t.sec;
    // A weekday in the input only has to be a valid name; the one shown afterwards comes from the
    // date.
    RecomputeWeekday();
    Render(DateField::Weekday);
    if (twelveHour_ == 1) RenderDesignator();
    saved_ = {0, 0};
    return kOk;
}

int DateState::SetText(std::string_view text) {
    if (text.empty()) {
        // Empties just the display. The stored date and time stay and can still be fetched with
        // GetTime.
        display_ = template_;
        return kOk;
    }
    std::string taken;
    // Picks characters by position, so literals in the text are skipped without being compared:
    // 24/12/2024 in dd/mm/yyyy passes on 24122024. A text shorter than the editable part is
    // refused by SetInput.
    for (int i = 0; i < displayLength() && i < static_cast<int>(text.size()); ++i)
        if (Editable(kind_[i])) taken.push_back(text[i]);
    return SetInput(taken);
}

// ---- completion ----

bool DateState::Complete(Selection sel) {
    // Fills the gaps in the field at the selection and stores the result if it is valid. True
    // means that a field was found, even when nothing had to be filled.
    auto f = Find(sel);
    if (!f) return false;
    const int p = f->start;
    auto digit = [&](int pos) { return IsDigit(static_cast<unsigned char>(display_[pos])); };
    switch (f->kind) {
    case DateField::Day:
    case DateField::Month:
        if (f->kind == DateField::Month && monthFmt_ > 2) break;
        // The two lines together avoid a value of 0: a gap before 0 becomes 10, 3 and a gap become
        // 30, and an empty field becomes 1 with its usual padding.
        if (!digit(p)) display_[p] = display_[p + 1] == '0' ? '1' : (LeadingZero(f->kind) ? '0' : fill_);
        if (!digit(p + 1)) display_[p + 1] = (display_[p] == '0' || display_[p] == fill_) ? '1' : '0';
        break;
    case DateField::Hour:
        if (!digit(p)) display_[p] = hourFmt_ >= 3 ? '0' : fill_;
        // An empty hour becomes 1 in a twelve-hour format, where 0 does not exist, and 0
        // otherwise.
        if (!digit(p + 1)) display_[p + 1] = TwelveHourFormat() ? '1' : '0';
        break;
    case DateField::Minute:
    case DateField::Second:
        for (int k = 0; k < 2; ++k)
            if (!digit(p + k)) display_[p + k] = '0';
        break;
    case DateField::Year:
        // Gaps in a four-digit year are taken from 1900 by place: 20__ becomes 2000 and __24
        // becomes 1924. In a two-digit year they become 0.
        for (int k = 0; k < Width(f->kind); ++k)
            if (!digit(p + k)) display_[p + k] = yearFmt_ == 2 ? (k == 0 ? '1' : k == 1 ? '9' : '0') : '0';
        break;
    default:
        break;
    }
    if (f->kind == DateField::Weekday) return true;  // the weekday follows the date
    // A completed value that does not fit the other stored fields leaves the stored number as it
    // was.
    if (auto v = Read(f->kind, true)) {
        Store(f->kind, *v);
        if (f->kind == DateField::Day || f->kind == DateField::Month) Render(f->kind);
    }
    return true;
}

void DateState::FocusLost(Selection sel) {
    // Completion then works on the remembered selection, which also stays available for a later
    // Step.
    SaveSelection(sel);
    Complete(saved_);
}

Outcome DateState::ButtonUp(Selection now) {
    now = ClampSelection(now, displayLength());
    const DateField before = FieldAt(saved_.start);
    const DateField after = FieldAt(now.start);
    Outcome o;
    // A click that leaves an editable field completes that field first; a click within the same
    // field leaves a half-typed value alone. The new selection is returned with the text because
    // rewriting the text would lose it.
    if (after != before && Editable(before) && Complete(saved_)) {
        o.writeText = true;
        o.select = true;
        o.selection = now;
    }
    saved_ = now;
    return o;
}

// ---- typing ----

int DateState::CompletedYear(int lastPos, unsigned char last) const {
    // Works out which year the field would read as if the character were typed at lastPos, with
    // gaps filled as Complete fills them: 20__ with 4 in the last place gives 2004. The display
    // itself is not changed.
    const int pos = FieldStart(DateField::Year);
    std::string digits = display_.substr(static_cast<size_t>(pos), static_cast<size_t>(Width(DateField::Year)));
    digits[static_cast<size_t>(lastPos - pos)] = static_cast<char>(last);
    for (size_t k = 0; k < digits.size(); ++k)
        if (!IsDigit(static_cast<unsigned char>(digits[k])))
            digits[k] = yearFmt_ == 2 ? (k == 0 ? '1' : k == 1 ? '9' : '0') : '0';
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    if (yearFmt_ == 1) return n < 70 ? 2000 + n : 1900 + n;
    return n;
}

bool DateState::AcceptDigit(const Found& f, int offset, unsigned char c, bool* lead) const {
    const DateField kind = f.kind;
    // *lead reports that the character stands for the empty tens place: 0 in formats padded with
    // zero, a blank in the others. A blank for the day is taken only when the fill character is a
    // blank.
    const bool zero = LeadingZero(kind);
    *lead = zero ? c == '0' : (c == ' ' && (kind != DateField::Day || fill_ == ' '));
    // In these fields a leading character makes sense in the first position only.
    if (kind == DateField::Hour || kind == DateField::Day || kind == DateField::Month) *lead = *lead && offset == 0;
    if (!IsDigit(c) && !*lead) return false;
    const unsigned char first = static_cast<unsigned char>(display_[f.start]);
    const unsigned char other = static_cast<unsigned char>(display_[f.start + (offset == 0 ? 1 : 0)]);
    // The other position decides how strict the test is: beside a gap the digit must merely allow
    // some valid value, beside a digit the pair must be valid.
    const bool otherDigit = IsDigit(other);
    const bool feb = mon_ == 1;
    const int length = MonthLength(mon_, year_);
    switch (kind) {
    case DateField::Day:
        if (offset == 0) {
            if (*lead || c == '1') return true;
            if (!otherDigit) return c == '2' || (c == '3' && !feb);
            // 2 before 9 is refused in February of a common year, and 3 before 1 in a month of 30
            // days.
            if (c == '2') return !(feb && other == '9' && !IsLeapYear(year_));
            if (c == '3') return !feb && (other == '0' || (other == '1' && length == 31));
            return false;
        }
        if (!IsDigit(first) || first == '0' || first == '1') return IsDigit(c);
        if (first == '2') return IsDigit(c) && !(c == '9' && feb && !IsLeapYear(year_));
        if (first == '3') return !feb && (c == '0' || (c == '1' && length == 31));
        return false;
    case DateField::Month:
        if (offset == 0) {
            if (*lead) return true;
            if (!otherDigit) return c == '1';
            return c == '1' && (other == '0' || other == '1' || other == '2');
        }
        if (first == '1') return c == '0' || c == '1' || c == '2';
        if (c < '1' || c > '9') return false;
        // Month 2 is refused while the stored day is 29 and the stored year has no leap day.
        return !(c == '2' && day_ == 29 && !IsLeapYear(year_));
    case DateField::Hour:
        if (TwelveHourFormat()) {
            if (offset == 0) {
                if (!otherDigit) return *lead || c == '1';
                // A leading zero or blank before 0 would read as hour 0, which a twelve-hour
                // display does not have.
                if (*lead) return other != '0';
                return c == '1' && (other == '0' || other == '1' || other == '2');
            }
            if (first == '1') return c == '0' || c == '1' || c == '2';
            return c >= '1' && c <= '9';
        }
        if (offset == 0) {
            if (*lead || c == '1') return true;
            if (!otherDigit) return c == '2';
            // In a 24-hour format 2 may stand before 0 to 3, so 20 to 23 pass and 24 does not.
            return c == '2' && other >= '0' && other <= '3';
        }
        if (!IsDigit(first) || first == '0' || first == '1') return IsDigit(c);
        if (first == '2') return c >= '0' && c <= '3';
        return false;
    case DateField::Minute:
    case DateField::Second:
        return offset == 0 ? c >= '0' && c <= '5' : IsDigit(c);
    case DateField::Year: {
        if (!IsDigit(c)) return false;
        const int lastOffset = Width(kind) - 1;
        // These two tests keep four-digit years from 1900 on: the first digit cannot be 0, and
        // after 1 just 9 is accepted.
        if (yearFmt_ == 2 && offset == 0 && c == '0') return false;
        if (yearFmt_ == 2 && offset == 1 && first == '1' && c != '9') return false;
        // The leap-day test waits for the last digit, since the year is not settled before; with
        // 29 February stored, 2023 is refused at its 3.
        if (offset == lastOffset) {
            const int year = CompletedYear(f.start + offset, c);
            if (mon_ == 1 && day_ == 29 && !IsLeapYear(year)) return false;
        }
        return true;
    }
    default:
        return false;
    }
}

Outcome DateState::Type(unsigned char c, Selection sel) {
    auto f = Find(sel);
    if (!f) return Outcome::Beep();
    if (IsDigit(c) || c == ' ') {
        if (!IsNumberField(f->kind)) return Outcome::Beep();
        const int offset = f->pos - f->start;
        bool lead = false;
        if (!AcceptDigit(*f, offset, c, &lead)) return Outcome::Beep();
        // A leading character is shown as the fill character where the format does not pad with
        // zero.
        display_[f->pos] = (lead && !LeadingZero(f->kind)) ? fill_ : static_cast<char>(c);
        // A half-typed value such as 1_ cannot be read, so the stored number changes when the
        // second digit makes it readable.
        if (auto v = Read(f->kind, true)) Store(f->kind, *v);
        // The caret may land on a literal, which Find skips at the next key.
        Outcome o = Outcome::TextAndCaret(f->pos + 1);
        saved_ = o.selection;
        return o;
    }
    if (!tests_.isAlpha(c)) return Outcome::Beep();
    const unsigned char letter = AsciiUpper(c);
    if (f->kind == DateField::Month && monthFmt_ > 2) {
        int found = -1;
        // The search begins after the current month and wraps, so repeated J goes from January to
        // June, July and back to January. The twelfth step reaches the current month again, so a
        // letter that fits it alone is no error.
        for (int k = 1; k <= 12 && found < 0; ++k) {
            int m = (mon_ + k) % 12;
            if (static_cast<unsigned char>(MonthName(m, false)[0]) == letter) found = m;
        }
        if (found < 0) return Outcome::Beep();
        Store(DateField::Month, found);
        Render(DateField::Month);
    } else if (f->kind == DateField::Weekday) {
        int found = -1;
        for (int k = 1; k <= 7 && found < 0; ++k) {
            int w = (wday_ + k) % 7;
            if (static_cast<unsigned char>(WeekdayName(w, false)[0]) == letter) found = w;
        }
        if (found < 0) return Outcome::Beep();
        // Typing the letter of the current weekday again leaves the date as it is when no other
        // name begins with it.
        if (found != wday_) Store(DateField::Weekday, found);
    } else {
        return Outcome::Beep();
    }
    // The caret returns to the field's start, so the next letter acts on the same name.
    Outcome o = Outcome::TextAndCaret(f->start);
    saved_ = o.selection;
    return o;
}

// ---- clearing, clipboard ----

Outcome DateState::Backspace(Selection sel) {
    sel = ClampSelection(sel, displayLength());
    if (sel.start == sel.end) {
        // With a bare caret the position just before it is cleared; a literal or a name there
        // beeps and is not skipped. The stored number keeps its value, so clearing affects the
        // display alone.
        const int p = sel.start - 1;
        if (p < 0 || !IsNumberField(kind_[p])) return Outcome::Beep();
        display_[p] = fill_;
        Outcome o = Outcome::TextAndCaret(p);
        saved_ = o.selection;
        return o;
    }
    auto f = Find(sel);
    if (!f || !IsNumberField(f->kind)) return Outcome::Beep();
    // A selection that runs over several fields is cleared in its first one only.
    for (int i = f->pos; i < f->selEnd; ++i) display_[i] = fill_;
    Outcome o = Outcome::TextAndCaret(f->pos);
    saved_ = o.selection;
    return o;
}

Outcome DateState::Delete(Selection sel) {
    auto f = Find(sel);
    if (!f || f->kind == DateField::Weekday) return Outcome::Beep();
    const bool twoPositions = IsNumberField(f->kind) && Width(f->kind) == 2;
    const bool atFirst = f->pos == f->start;
    // Reached when the rest of a two-digit field is covered, either by the selection or by a caret
    // on its second digit; the digits are cleared and nothing moves.
    if (twoPositions && f->selEnd == f->end) {
        for (int i = f->pos; i < f->end; ++i) display_[i] = fill_;
    } else if (atFirst && (f->kind == DateField::Minute || f->kind == DateField::Second)) {
        const unsigned char second = static_cast<unsigned char>(display_[f->start + 1]);
        // The second digit would become the tens digit, so 35 turns into 5_, while 37 stays as it
        // is.
        if (!IsDigit(second) || second > '5') return Outcome::Nothing();
        display_[f->start] = static_cast<char>(second);
        display_[f->start + 1] = fill_;
    } else if (atFirst && twoPositions && f->kind != DateField::Year) {  // day, month number, hour
        const char second = display_[f->start + 1];
        // The second place is cleared first, because AcceptDigit looks at it when judging the
        // moved digit: day 12 becomes 2_, but for day 15 the 5 is refused and put back.
        display_[f->start + 1] = fill_;
        if (!IsDigit(static_cast<unsigned char>(second))) {
            display_[f->start] = fill_;
        } else {
            bool lead = false;
            if (!AcceptDigit(*f, 0, static_cast<unsigned char>(second), &lead)) {
                display_[f->start + 1] = second;
                return Outcome::Beep();
            }
            display_[f->start] = second;
            if (auto v = Read(f->kind, true)) Store(f->kind, *v);
        }
    } else {
        return Outcome::Nothing();  // a month name or a four-digit year
    }
    Outcome o = Outcome::TextAndCaret(f->pos);
    saved_ = o.selection;
    return o;
}

Outcome DateState::Cut(Selection sel) {
    auto f = Find(sel);
    if (!f) return Outcome::Nothing();
    Outcome o = Outcome::TextAndCaret(f->pos);
    o.copy = true;
    // The range to copy covers one field's part of the selection. Apply copies it from the control
    // before writing the text with the gaps.
    o.copyRange = {f->pos, f->selEnd};
    // Names are copied but stay in the display, since a field shown by name cannot hold gaps.
    if (IsNumberField(f->kind))
        for (int i = f->pos; i < f->selEnd; ++i) display_[i] = fill_;
    saved_ = o.selection;
    return o;
}

Outcome DateState::Paste(std::string_view clipboard, Selection sel) {
    clipboard = clipboard.substr(0, std::min<size_t>(clipboard.size(), kMaxClipboardText));
    if (clipboard.empty()) return Outcome::Beep();
    auto f = Find(sel);
    if (!f) return Outcome::Nothing();
    // A paste that cannot be read, or does not fit the stored date, is undone with this copy.
    const std::string before = display_;
    // A caret without a selection takes one character, and a selection takes as many as it has
    // positions in the field; the rest of the clipboard is ignored.
    for (int i = f->pos, k = 0; i < f->selEnd && k < static_cast<int>(clipboard.size()); ++i, ++k)
        display_[i] = clipboard[k];
    auto v = Read(f->kind, true);
    if (!v) {
        display_ = before;
        return Outcome::Beep();
    }
    Store(f->kind, *v);
    if (f->kind != DateField::Weekday) {
        RecomputeWeekday();
        Render(DateField::Weekday);
    }
    // A pasted hour, which is read with the half shown so far, may need the designator drawn anew.
    if (twelveHour_ == 1) RenderDesignator();
    Outcome o = Outcome::TextAndCaret(f->pos);
    saved_ = o.selection;
    return o;
}

// ---- stepping ----

void DateState::NormalizeYear() {
    // Two digits read as 1970 to 2069: the stored year follows what the display reads as.
    if (yearFmt_ != 1) return;
    // A stored 1930 shows as 30 and therefore becomes 2030 before it is stepped.
    const int n = year_ % 100;
    const int shown = n < 70 ? 2000 + n : 1900 + n;
    if (shown != year_) {
        year_ = shown;
        if (mon_ == 1 && day_ == 29 && !IsLeapYear(year_)) day_ = 28;
    }
}

int DateState::NextYear(int year, int dir) const {
    // A two-digit year within what its digits read as stays there; one stored outside it (set
    // by a message) moves by one, so that stepping the day never changes it otherwise.
    const bool window = yearFmt_ == 1 && year >= 1970 && year <= 2069;
    const int lo = window ? 1970 : kFirstYear;
    const int hi = window ? 2069 : kLastYear;
    // With two digits 2069 goes up to 1970 and 1970 down to 2069; with four digits 9999 is
    // followed by 1900.
    year += dir;
    if (year > hi) return lo;
    if (year < lo) return hi;
    return year;
}

void DateState::StepDay(int dir) {
    // Meant for steps of one day: the carry below moves by one month at most, so 31 December goes
    // to 1 January of the next year.
    day_ += dir;
    if (day_ > MonthLength(mon_, year_)) {
        day_ = 1;
        if (++mon_ > 11) {
            mon_ = 0;
            year_ = NextYear(year_, +1);
        }
    } else if (day_ < 1) {
        if (--mon_ < 0) {
            mon_ = 11;
            year_ = NextYear(year_, -1);
        }
        // The length is taken after month and year have moved, so going back from 1 March 2024
        // lands on 29 February.
        day_ = MonthLength(mon_, year_);
    }
    RecomputeWeekday();
}

void DateState::StepMonth(int dir) {
    mon_ += dir;
    if (mon_ > 11) {
        mon_ = 0;
        year_ = NextYear(year_, +1);
    } else if (mon_ < 0) {
        mon_ = 11;
        year_ = NextYear(year_, -1);
    }
    // 31 January steps to 28 or 29 February, and a further step starts from that shorter day, so
    // March gets 28 or 29 and not 31.
    day_ = std::min(day_, MonthLength(mon_, year_));
    RecomputeWeekday();
}

void DateState::StepYear(int dir) {
    year_ = NextYear(year_, dir);
    // Going from year to year just the leap day can become invalid.
    if (mon_ == 1 && day_ == 29 && !IsLeapYear(year_)) day_ = 28;
    RecomputeWeekday();
}

void DateState::StepTime(DateField f, int dir) {
    // The hour wraps within the day without touching the date: one second after 23:59:59 is
    // 00:00:00 of the same stored day.
    auto stepHour = [&] { hour_ = (hour_ + dir + 24) % 24; };
    auto stepMinute = [&] {
        int m = min_ + dir;
        // The carry goes upward before the value wraps: stepping 10:00 down by a minute first
        // makes the hour 9, then (-1 + 60) % 60 gives 59.
        if (m > 59 || m < 0) stepHour();
        min_ = (m + 60) % 60;
    };
    if (f == DateField::Hour) {
        stepHour();
    } else if (f == DateField::Minute) {
        stepMinute();
    } else {
        int s = sec_ + dir;
        if (s > 59 || s < 0) stepMinute();
        sec_ = (s + 60) % 60;
    }
    // The three fields are drawn together because a carry may have changed the larger ones.
    Render(DateField::Hour);
    Render(DateField::Minute);
    Render(DateField::Second);
    if (twelveHour_ == 1) RenderDesignator();
}

Outcome DateState::Step(bool up) {
    const int dir = up ? 1 : -1;
    // Works from the remembered selection, which may be older than a shorter display, hence the
    // clamp.
    const int q = std::clamp(saved_.start, 0, displayLength());
    DateField f = FieldAt(q);
    if (!Editable(f)) {
        // A caret that has just passed a field's last digit still steps that field; failing that,
        // the next editable field to the right is taken.
        if (Editable(FieldAt(q - 1))) {
            f = FieldAt(q - 1);
        } else {
            f = DateField::None;
            for (int p = q; p < displayLength() && f == DateField::None; ++p)
                if (Editable(kind_[p])) f = kind_[p];
        }
    }
    switch (f) {
    case DateField::Day:
    case DateField::Weekday:
        StepDay(dir);
        RenderDate();
        break;
    case DateField::Month:
        StepMonth(dir);
        RenderDate();
        break;
    case DateField::Year:
        // Brings the stored year in line with the two digits on screen first, so the step starts
        // from the year the user sees.
        NormalizeYear();
        StepYear(dir);
        RenderDate();
        break;
    case DateField::Hour:
    case DateField::Minute:
    case DateField::Second:
        StepTime(f, dir);
        break;
    default:
        return Outcome::Nothing();
    }
    Outcome o;
    o.writeText = true;
    o.select = true;
    // The selection is handed back unchanged, so repeated steps stay on the same field.
    o.selection = saved_;
    return o;
}

Outcome DateState::Move(bool right, Selection sel) {
    sel = ClampSelection(sel, displayLength());
    Outcome o;
    // The field being left is completed before the caret moves, and the text is rewritten only if
    // there was such a field.
    o.writeText = Complete(sel);
    const int caret = sel.start;
    const auto runs = Runs();
    // Without a field in the wanted direction the caret stays where it is.
    int target = caret;
    if (right) {
        // In dd/mm/yyyy the fields start at 0, 3 and 6, so a caret at 4 goes right to 6.
        const DateField here = FieldAt(caret);
        for (const Run& r : runs)
            if (r.start > caret && r.kind != here) {
                target = r.start;
                break;
            }
    } else {
        int inRun = -1;
        for (size_t i = 0; i < runs.size(); ++i)
            if (caret >= runs[i].start && caret < runs[i].end) inRun = static_cast<int>(i);
        // Inside a field the target is the start of the previous one, from 4 to 0. On a literal or
        // at the end it is the start of the last field that ends at or before the caret, so 10
        // goes to 6.
        if (inRun >= 0) {
            if (inRun > 0) target = runs[static_cast<size_t>(inRun - 1)].start;
        } else {
            for (const Run& r : runs)
                if (r.end <= caret) target = r.start;
        }
    }
    o.select = true;
    o.selection = {target, target};
    saved_ = o.selection;
    return o;
}

}  // namespace validate
