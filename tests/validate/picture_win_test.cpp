// The picture control on real Wine edit controls.
#include <gtest/gtest.h>

#include "tests/validate/win_test_util.h"

namespace validate::wintest {
namespace {

// The window text given at creation is the picture, and the control replaces it with the template.
// The text limit is the display length, 14, not the ten input positions.
TEST(PictureControl, CreatedFromItsWindowText) {
    Host host;
    HWND c = host.Create(kValidateClass, "(###) ###-####", 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(Text(c), "(___) ___-____");
    EXPECT_EQ(Picture(c), "(###) ###-####");
    EXPECT_EQ(SendMessageA(c, EM_GETLIMITTEXT, 0, 0), 14);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(c, WM_GETFONT, 0, 0)), GetStockObject(SYSTEM_FIXED_FONT));
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), kValidateClass, &wc));
    WNDCLASSA edit;
    ASSERT_TRUE(GetClassInfoA(nullptr, "edit", &edit));
    // Four extra bytes behind those of the edit class hold the pointer to the state block, which
    // is why its offset is edit.cbWndExtra.
    EXPECT_EQ(wc.cbWndExtra, edit.cbWndExtra + 4);
}

TEST(PictureControl, TypedDigitsFillPastLiterals) {
    Host host;
    HWND c = host.Create(kValidateClass, "(###) ###-####", 0);
    Chars(c, "5551234567");
    EXPECT_EQ(Text(c), "(555) 123-4567");
    EXPECT_EQ(Caret(c), 14);
    char buf[11];
    ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_GETINPUT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_STREQ(buf, "5551234567");
    // The size in wParam counts the terminator. A short buffer gets what fits, and the call still
    // returns 0.
    char small[5];
    ASSERT_EQ(SendMessageA(c, CWM_VALIDATE_GETINPUT, sizeof small, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_STREQ(small, "5551");
    EXPECT_EQ(InputCount(c), 10);
}

TEST(PictureControl, MasksOfEveryClass) {
    struct Case {
        const char* picture;
        const char* typed;
        const char* text;
        const char* input;
        int refused;
    } cases[] = {
        {"##-##", "12a34", "12-34", "1234", 1},
        {"@@@", "a1Bc", "aBc", "aBc", 1},
        {"$$$", "AbC", "abc", "abc", 0},
        {"!!##", "ab12", "AB12", "AB12", 0},
        {"!!##", "1", "____", "", 1},
        {"%%%", "a1-Z", "a1Z", "a1Z", 1},
        {"|||", "A1b", "a1b", "a1b", 0},
        {"???", "a1b", "A1B", "A1B", 0},
        {">>>", "-_ ", "-_ ", "-_ ", 0},
        {"^#####", "9999", "#9999", "9999", 0},
        {"@\xE9@", "1\xE9z", "\xE9\xE9z", "\xE9z", 1},  // a code-page letter; the literal stays
    };
    // A refused character costs one beep and does not stop the rest: in "12a34" the 3 still lands
    // behind the '-'. Each row gets its own control and counter.
    for (const Case& c : cases) {
        Host host;
        HWND ctl = host.Create(kValidateClass, c.picture, 0);
        BeepCounter beeps;
        Chars(ctl, c.typed);
        EXPECT_EQ(Text(ctl), c.text) << c.picture;
        EXPECT_EQ(Input(ctl), c.input) << c.picture;
        EXPECT_EQ(beeps.count(), c.refused) << c.picture;
    }
}

TEST(PictureControl, InsertKeyTogglesOverwrite) {
    Host host;
    HWND c = host.Create(kValidateClass, "####", 0);
    Chars(c, "1234");
    BeepCounter beeps;
    Select(c, 1, 1);
    Chars(c, "9");
    EXPECT_EQ(beeps.count(), 1);  // insert mode and every position filled
    EXPECT_EQ(Text(c), "1234");
    Key(c, VK_INSERT);
    Select(c, 1, 1);
    // Overwrite replaces the 2 without a beep. The second press of Insert brings the refusal back,
    // hence the total of two at the end.
    Chars(c, "9");
    EXPECT_EQ(Text(c), "1934");
    EXPECT_EQ(Caret(c), 2);
    Key(c, VK_INSERT);
    Select(c, 0, 0);
    Chars(c, "5");
    EXPECT_EQ(beeps.count(), 2);
}

TEST(PictureControl, BackspaceDeleteAndClearKeys) {
    Host host;
    HWND c = host.Create(kValidateClass, "###-###", 0);
    Chars(c, "123456");
    Select(c, 4, 4);
    Key(c, VK_BACK);  // the nearest filled position before the caret: the 3
    EXPECT_EQ(Text(c), "124-56_");
    EXPECT_EQ(Caret(c), 2);
    Key(c, VK_DELETE);
    EXPECT_EQ(Text(c), "125-6__");
    Select(c, 0, 2);
    SendMessageA(c, WM_CLEAR, 0, 0);  // as Delete
    EXPECT_EQ(Text(c), "56_-___");
    EXPECT_EQ(Input(c), "56");
    // A real key press has already deleted through WM_KEYDOWN, so acting on the character that
    // follows it would delete twice.
    SendMessageA(c, WM_CHAR, 8, 0);  // Backspace and DEL characters are dropped
    SendMessageA(c, WM_CHAR, 0x7F, 0);
    EXPECT_EQ(Text(c), "56_-___");
}

// The edit control's own undo would restore window text that no longer matches the state, so each
// of these routes has to do nothing: the two messages, the Ctrl+Z character, and Alt+Backspace,
// whose lParam has bit 29 set for the Alt key.
TEST(PictureControl, UndoNeverBringsBackAnotherText) {
    Host host;
    HWND c = host.Create(kValidateClass, "####", 0);
    Chars(c, "12");
    SendMessageA(c, WM_UNDO, 0, 0);
    SendMessageA(c, EM_UNDO, 0, 0);
    SendMessageA(c, WM_CHAR, 0x1A, 0);  // Ctrl+Z
    SendMessageA(c, WM_SYSKEYDOWN, VK_BACK, 0x20000001);
    EXPECT_EQ(Text(c), "12__");
    EXPECT_EQ(Input(c), "12");
    EXPECT_EQ(SendMessageA(c, EM_CANUNDO, 0, 0), 0);
}

TEST(PictureControl, OtherKeysAndCharactersReachTheEditControl) {
    Host host;
    HWND c = host.Create(kValidateClass, "####", 0);
    Chars(c, "12");
    Select(c, 0, 0);
    Key(c, VK_END);
    EXPECT_EQ(Caret(c), 4);
    Key(c, VK_HOME);
    EXPECT_EQ(Caret(c), 0);
    Key(c, VK_RIGHT);
    EXPECT_EQ(Caret(c), 1);
    SendMessageA(c, WM_CHAR, '\t', 0);
    EXPECT_EQ(Text(c), "12__");
}

TEST(PictureControl, SetTextSetInputAndSetPicture) {
    Host host;
    HWND c = host.Create(kValidateClass, "(###) ###", 0);
    // WM_SETTEXT returns 0 for success here, like the control's own messages, where a plain edit
    // control returns TRUE.
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("(12")), 0);  // stops at its end
    EXPECT_EQ(Text(c), "(12_) ___");
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("12x")), 5);
    EXPECT_EQ(Text(c), "(12_) ___");
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("987654")), 0);
    EXPECT_EQ(Text(c), "(987) 654");
    EXPECT_EQ(Caret(c), 1);

    const std::string eighty(80, '#');
    // A refused picture must leave the old one in force with its input intact.
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>(eighty.c_str())), 1);
    EXPECT_EQ(Picture(c), "(###) ###");
    EXPECT_EQ(Input(c), "987654");

    SetWindowTextA(c, "");
    EXPECT_EQ(Text(c), "(___) ___");
    EXPECT_EQ(InputCount(c), 0);

    Key(c, VK_INSERT);  // the insert flag survives a new picture
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("^##")), 0);
    EXPECT_EQ(Text(c), "#_");
    EXPECT_EQ(SendMessageA(c, EM_GETLIMITTEXT, 0, 0), 2);
    Chars(c, "1");
    Select(c, 1, 1);
    // Overwrite puts the 2 in place of the 1; in insert mode the single filled position would have
    // refused it.
    Chars(c, "2");
    EXPECT_EQ(Text(c), "#2");
}

TEST(PictureControl, MissingBuffersAndAControlWithoutLayout) {
    Host host;
    HWND c = host.Create(kValidateClass, "##", 0);
    char buf[8];
    // Code 4 answers a missing buffer or a size of zero or less, and further down a control that
    // has no layout.
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETINPUTCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETINPUT, 0, reinterpret_cast<LPARAM>(buf)), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETINPUT, static_cast<WPARAM>(-3), reinterpret_cast<LPARAM>(buf)), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETPICTURE, sizeof buf, 0), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, 0), 4);
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, 0), 0);  // null resets

    const std::string eighty(80, '#');
    // The window is created even though 80 input positions are refused, so a control can exist
    // without a state and must withstand messages. What text it shows is left open; typing just
    // may not change it.
    HWND none = host.Create(kValidateClass, eighty.c_str(), 0, 101);
    ASSERT_TRUE(none);
    int n = 0;
    EXPECT_EQ(SendMessageA(none, CWM_VALIDATE_GETINPUTCOUNT, 0, reinterpret_cast<LPARAM>(&n)), 4);
    EXPECT_EQ(SendMessageA(none, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1")), 4);
    const std::string before = Text(none);
    Chars(none, "12");
    EXPECT_EQ(Text(none), before);  // typing is ignored
    // Without a state block there is no layout to rebuild either.
    EXPECT_EQ(SendMessageA(none, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("##")), 4);
    Chars(none, "12");
    EXPECT_EQ(Text(none), before);
}

TEST(PictureControl, CodePageCharactersNeverReachTheEditControl) {
    Host host;
    HWND c = host.Create(kValidateClass, "###", 0);
    BeepCounter beeps;
    SendMessageA(c, WM_CHAR, 0xB2, 0);  // superscript two: not a digit of the class
    SendMessageA(c, WM_CHAR, 0xE9, 0);
    // The low byte of 0x1E9 is 0xE9, so the value has to be tested before it is cut to a byte. It
    // is dropped without a beep, which leaves the count at two.
    SendMessageA(c, WM_CHAR, 0x1E9, 0);  // not one byte at all
    EXPECT_EQ(Text(c), "___");
    EXPECT_EQ(beeps.count(), 2);
}

TEST(PictureControl, ParentCallingBackDuringTheTextWrite) {
    Host host;
    HWND c = host.Create(kValidateClass, "###", 0);
    std::vector<std::string> seen;
    bool rebuild = false;
    // EN_CHANGE arrives while the control is still inside its text write. The handler already
    // reads "12" through Input, so the state must be updated before the text is written.
    host.onCommand = [&](HWND ctl, WORD code) {
        if (ctl != c || code != EN_CHANGE) return;
        seen.push_back(Input(c));
        if (rebuild) {
            // Cleared first, because setting the picture writes text too and brings the handler
            // back in here.
            rebuild = false;
            SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("@@@@"));
        }
    };
    Chars(c, "12");
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.back(), "12");
    rebuild = true;  // the parent replaces the state block while the control writes its text
    Chars(c, "3");
    // When the nested rebuild returns, the outer write must touch neither the old block nor the
    // new text: the 3 is gone and the template of the new picture stays.
    EXPECT_EQ(Picture(c), "@@@@");
    EXPECT_EQ(Text(c), "____");
    Chars(c, "ab");
    EXPECT_EQ(Text(c), "ab__");
}

TEST(PictureControl, EditStylesStayWithThePictureControl) {
    Host host;
    HWND c = host.Create(kValidateClass, "@@@", ES_UPPERCASE);
    EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & ES_UPPERCASE);
}

TEST(PictureControl, StateBlockInMovableMemoryFreedAtDestroy) {
    Host host;
    WNDCLASSA edit;
    ASSERT_TRUE(GetClassInfoA(nullptr, "edit", &edit));
    HWND c = host.Create(kValidateClass, "###-###", 0);
    // GlobalHandle finds the handle from the locked pointer. For fixed memory the two would be
    // equal; here they differ and the lock count is one.
    void* block = reinterpret_cast<void*>(GetWindowLongPtrA(c, edit.cbWndExtra));
    ASSERT_NE(block, nullptr);
    HGLOBAL memory = GlobalHandle(block);
    ASSERT_NE(memory, nullptr);
    EXPECT_NE(static_cast<void*>(memory), block);  // a movable block, locked while the control lives
    EXPECT_EQ(GlobalFlags(memory) & GMEM_LOCKCOUNT, 1u);
    SendMessageA(c, CWM_VALIDATE_SETPICTURE, 0, reinterpret_cast<LPARAM>("##"));
    void* rebuilt = reinterpret_cast<void*>(GetWindowLongPtrA(c, edit.cbWndExtra));
    EXPECT_EQ(GlobalFlags(memory), static_cast<UINT>(GMEM_INVALID_HANDLE));  // the old block is gone
    // The handle is taken before the window goes, since the extra bytes cannot be read afterwards.
    // GlobalFlags answers GMEM_INVALID_HANDLE once the memory is freed.
    HGLOBAL current = GlobalHandle(rebuilt);
    ASSERT_TRUE(DestroyWindow(c));
    EXPECT_EQ(GlobalFlags(current), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

}  // namespace
}  // namespace validate::wintest
