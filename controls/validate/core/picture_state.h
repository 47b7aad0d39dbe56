// The picture control's state: a picture of input classes and literals, the entered characters
// and the display built from them, with entry, delete, cut and paste on display positions.
//
//   auto st = PictureState::Create("(###) ###-####", tests);   // nullopt: picture refused
//   Outcome o = st->Enter('5', {0, 0});                       // then write st->display()
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "controls/validate/core/validate_core.h"

namespace validate {

class PictureState {
public:
    static constexpr int kMaxInputPositions = 80;  // a picture needs fewer than this
    static constexpr int kMaxClipboardText = 80;
    static constexpr char kFill = '_';

    // Nullopt when the picture has kMaxInputPositions input positions or more.
    static std::optional<PictureState> Create(std::string_view picture, CharTests tests);

    bool insertMode() const { return insert_; }
    void setInsertMode(bool on) { insert_ = on; }
    void ToggleInsert() { insert_ = !insert_; }

    const std::string& picture() const { return picture_; }
    const std::string& display() const { return display_; }
    int displayLength() const { return static_cast<int>(display_.size()); }
    int inputPositions() const { return inputPositions_; }
    int FirstInputPosition() const;  // displayLength() when there is none

    int FilledCount() const;
    std::string Input() const;  // the filled positions' characters in display order

    // CWM_VALIDATE_SETINPUT: kOk or kRefused (nothing changed).
    int SetInput(std::string_view text);
    // WM_SETTEXT: an empty text resets, any other is read in the display's layout.
    int SetText(std::string_view text);
    void Reset();

    Outcome Enter(unsigned char c, Selection sel);
    Outcome Delete(Selection sel, bool backspace);
    Outcome Cut(Selection sel);
    Outcome Paste(std::string_view clipboard, Selection sel);

private:
    PictureState() = default;
    bool IsInput(int pos) const { return classes_[pos] != 0; }
    // Tests `seq` against the input classes from `from` on, one character per input position, at
    // most as many characters as positions remain; the converted characters, or nullopt.
    std::optional<std::string> Fit(int from, std::string_view seq) const;
    bool Accepts(char cls, unsigned char c, unsigned char* stored) const;
    // Fills the input positions from `from` on with `seq` (already converted), the rest empty.
    void Redistribute(int from, std::string_view seq);
    std::string FilledFrom(int from) const;
    int CountFilled(int from, int to) const;
    void Render();

    std::string picture_;
    std::string classes_;   // per display position: the class character, 0 at a literal
    std::string template_;  // per display position: the fill character or the literal
    std::string input_;     // per display position: the entered character, 0 while empty
    std::string display_;
    int inputPositions_ = 0;
    bool insert_ = true;
    CharTests tests_{};
};

}  // namespace validate
