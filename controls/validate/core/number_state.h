// The numeric control's state: a fixed layout of a sign (or, for money, two prefix and two suffix
// positions), integer digits with group separators, a decimal point and decimals, typed over in
// place and reformatted when the control loses the focus.
//
//   auto st = NumberState::Create("#####.##", 0, settings);   // ' __,___.__'
//   st->Type('1', sel); ... st->Reformat(); st->Double();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controls/validate/core/intl_settings.h"
#include "controls/validate/core/validate_core.h"

namespace validate {

class NumberState {
public:
    static constexpr int kMaxDisplay = 80;  // the display stays shorter than this
    static constexpr int kMaxClipboardText = 80;

    // Nullopt when the format has no '#' or is too long for the display. The format is read up to
    // its first character that is neither '#' nor a '.' between digits.
    static std::optional<NumberState> Create(std::string_view format, unsigned style, const NumberSettings& settings);

    const std::string& format() const { return format_; }
    const std::string& display() const { return display_; }
    int displayLength() const { return static_cast<int>(display_.size()); }
    int firstNumberPosition() const { return first_; }
    int lastNumberPosition() const { return last_; }
    int decimalPosition() const { return dp_; }
    bool negative() const { return negative_; }
    bool modified() const { return modified_; }

    int InputCount() const;
    std::string Input() const;
    int SetInput(std::string_view text);  // kOk or kRefused (nothing changed)
    int SetText(std::string_view text);   // WM_SETTEXT with a text

    double Double() const;
    int32_t Int() const;  // saturates at the 32-bit limits

    Outcome Type(unsigned char c, Selection sel);
    Outcome Backspace(Selection sel);
    Outcome Delete(Selection sel);
    Outcome Cut(Selection sel);
    Outcome Paste(std::string_view clipboard, Selection sel);
    // Focus loss: tidies the number when it was changed; true when the display was rewritten.
    bool ReformatIfModified();
    void Reformat();

private:
    NumberState() = default;
    bool IsNumberPosition(int pos) const { return pos >= first_ && pos <= last_ && pos != dp_; }
    int IntegerLast() const { return dp_ ? dp_ - 1 : last_; }
    void ApplySigns();
    // The sign that the reformat reads from the display's sign characters.
    bool SignsReadNegative() const;
    void StripSigns();
    void Float();
    void ClearRange(int from, int to);  // number positions of [from, to) become fill

    std::string format_;
    std::string template_;
    std::string separatorAt_;  // per display position: 1 where the template has a group separator
    std::string display_;
    bool negative_ = false;
    bool modified_ = false;
    int dp_ = 0;  // display position of the decimal point, 0 without one
    char currency_ = '$';
    char separator_ = ',';
    char fill_ = '_';
    int negativeFormat_ = 2;
    int currencyPosition_ = 0;
    bool separators_ = true;
    bool money_ = false;
    int intDigits_ = 0;
    int decDigits_ = 0;
    int first_ = 1;
    int last_ = 0;
};

}  // namespace validate
