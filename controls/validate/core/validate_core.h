// Types shared by the portable logic of the three validating edit controls.
// No Windows header here: the window procedures call this code and carry out its outcomes.
#pragma once

#include <string>
#include <string_view>

namespace validate {

// Results of the controls' own messages.
enum Result : int {
    kOk = 0,
    kRefusedLayout = 1,
    kNoState = 4,
    kRefused = 5,
};

// A selection in display positions, [start, end), as the edit control reports it.
struct Selection {
    int start = 0;
    int end = 0;
};

// The platform's character tests ("is a letter", "is a letter or digit").
struct CharTests {
    bool (*isAlpha)(unsigned char c);
    bool (*isAlnum)(unsigned char c);
};
CharTests AsciiCharTests();

// Every single-byte character from the blank up, except DEL. Characters from 0x80 up count too:
// passed on, the edit control would insert them and the text would leave the layout.
inline bool IsPrintable(unsigned char c) { return c >= 0x20 && c != 0x7F; }
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline unsigned char AsciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
inline unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// What one editing step asks of the window, in this order: copy a range of the current text to
// the clipboard, beep, write the new display, set the selection.
struct Outcome {
    bool copy = false;
    Selection copyRange;
    bool beep = false;
    bool writeText = false;
    bool select = false;
    Selection selection;

    static Outcome Nothing() { return {}; }
    static Outcome Beep() {
        Outcome o;
        o.beep = true;
        return o;
    }
    static Outcome Caret(int pos) {
        Outcome o;
        o.select = true;
        o.selection = {pos, pos};
        return o;
    }
    static Outcome TextAndCaret(int pos) {
        Outcome o = Caret(pos);
        o.writeText = true;
        return o;
    }
};

// Clamps a selection to a text of `length` positions with start <= end.
Selection ClampSelection(Selection sel, int length);

// Copies `text` into buf[size] as the controls' GET messages do: at most size - 1 characters and a NUL.
void CopyBounded(std::string_view text, char* buf, int size);

}  // namespace validate
