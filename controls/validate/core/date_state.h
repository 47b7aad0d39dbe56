// The date control's state: a row of fields (day, month, year, weekday, hour, minutes, seconds,
// designator) laid out from a layout text, the value of every field kept apart from the text,
// and the editing by characters, keys, clipboard and steps.
//
//   auto st = DateState::Create("mm/dd/yy", kVdsPicture, settings, now, tests);
//   st->SetTime(t); Outcome o = st->Step(true);   // then write st->display(), set o.selection
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/validate/core/intl_settings.h"
#include "controls/validate/core/validate_core.h"

namespace validate {

// A broken-down time with the full year.
struct DateTime {
    int sec = 0, min = 0, hour = 0;
    int mday = 1, mon = 0, year = 1900;
    int wday = 1;
};

enum class DateField : char {
    None = 0,
    Day = 'D',
    Month = 'M',
    Year = 'Y',
    Hour = 'H',
    Minute = 'T',
    Second = 'S',
    Weekday = 'W',
    Designator = 'E',
};

class DateState {
public:
    static constexpr int kMaxClipboardText = 80;

    // Nullopt when the layout gives no position. `now` is shown first.
    static std::optional<DateState> Create(std::string_view layout, unsigned style, const DateSettings& settings,
                                           const DateTime& now, CharTests tests);

    const std::string& layout() const { return layout_; }
    const std::string& display() const { return display_; }
    const std::string& emptyTemplate() const { return template_; }
    int displayLength() const { return static_cast<int>(display_.size()); }
    unsigned style() const { return style_; }
    int twelveHourFlag() const { return twelveHour_; }
    int halfOfDay() const { return half_; }
    DateField FieldAt(int pos) const;
    int FieldStart(DateField f) const;  // -1 when the layout lacks the field

    Selection savedSelection() const { return saved_; }
    void SaveSelection(Selection sel) { saved_ = ClampSelection(sel, displayLength()); }

    int InputCount() const;
    std::string Input() const;
    int SetInput(std::string_view text);  // kOk, or kRefused with nothing changed
    int SetText(std::string_view text);   // an empty text shows the empty template
    // Clamps every field into its range; the weekday follows the date.
    void SetTime(const DateTime& t);
    // From the fields of a C time record (year from 1900), without overflow on any input.
    static DateTime FromRecord(int sec, int min, int hour, int mday, int mon, int yearSince1900, int wday);
    DateTime GetTime() const;

    Outcome Type(unsigned char c, Selection sel);
    Outcome Backspace(Selection sel);
    Outcome Delete(Selection sel);
    Outcome Cut(Selection sel);
    Outcome Paste(std::string_view clipboard, Selection sel);
    Outcome Step(bool up);                    // the field at the saved selection
    Outcome Move(bool right, Selection sel);  // Left and Right
    // Completes the field at `sel`; false when there is none. The caller writes the display.
    bool Complete(Selection sel);
    // Focus loss at `sel`: saves it and completes the field there.
    void FocusLost(Selection sel);
    // The mouse button came up with the selection at `now`.
    Outcome ButtonUp(Selection now);

private:
    struct Found {
        int pos;
        int start;
        int end;
        DateField kind;
        int selEnd;
    };
    struct Run {
        int start;
        int end;
        DateField kind;
    };

    DateState() = default;
    static bool Editable(DateField f);
    bool IsNumberField(DateField f) const;
    bool LeadingZero(DateField f) const;
    bool TwelveHourFormat() const { return hourFmt_ == 1 || hourFmt_ == 3; }
    int Width(DateField f) const;
    std::optional<Found> Find(Selection sel) const;
    std::vector<Run> Runs() const;

    std::optional<int> ReadTwo(int pos) const;
    // The field's value from the display; with `againstStored` the day must fit the stored month,
    // a month number the stored day and a year the stored February 29.
    std::optional<int> Read(DateField f, bool againstStored) const;
    bool Store(DateField f, int value);  // false when the weekday moved the date
    bool AcceptDigit(const Found& f, int offset, unsigned char c, bool* lead) const;
    int CompletedYear(int lastPos, unsigned char last) const;

    void Put2(int pos, int value, bool leadingZero);
    void PutText(int pos, std::string_view text, int width);
    void Render(DateField f);
    void RenderDate();
    void RenderAll();
    void RenderDesignator();
    void RecomputeWeekday();

    void NormalizeYear();
    int NextYear(int year, int dir) const;
    void StepDay(int dir);
    void StepMonth(int dir);
    void StepYear(int dir);
    void StepTime(DateField f, int dir);

    std::string layout_;
    std::string template_;
    std::string display_;
    std::vector<DateField> kind_;
    char fill_ = '_';
    std::string am_, pm_;
    int designatorWidth_ = 0;
    Selection saved_;
    unsigned style_ = 0;

    int mon_ = 0, day_ = 1, wday_ = 1, year_ = 1900, hour_ = 0, min_ = 0, sec_ = 0, half_ = 1;
    int first_[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};  // by FieldIndex
    int monthFmt_ = 0, dayFmt_ = 0, weekdayFmt_ = 0, yearFmt_ = 0, hourFmt_ = 0;
    int twelveHour_ = 0;
    CharTests tests_{};
};

}  // namespace validate
