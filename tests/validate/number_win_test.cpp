// The numeric control on real Wine edit controls. Every control here takes its separators and
// signs from its own style (VNS_OWNFORMAT), so WIN.INI does not matter.
#include <gtest/gtest.h>

#include <climits>

#include "tests/validate/win_test_util.h"

namespace validate::wintest {
namespace {

// This and the two getters below expect the message to return 0 and start from -1, so a value that
// was never written does not pass as zero.
double GetDouble(HWND c) {
    double v = -1;
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETDOUBLE, 0, reinterpret_cast<LPARAM>(&v)), 0);
    return v;
}
int GetInt(HWND c) {
    int v = -1;
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETINT, 0, reinterpret_cast<LPARAM>(&v)), 0);
    return v;
}
long GetLong(HWND c) {
    long v = -1;
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETLONG, 0, reinterpret_cast<LPARAM>(&v)), 0);
    return v;
}
// Returns the control's result code: in these tests 0 for accepted text and 5 for refused text.
int SetInput(HWND c, const char* text) {
    return static_cast<int>(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>(text)));
}

TEST(NumberControl, OwnStyleBitsNeverReachTheEditControl) {
    Host host;
    // 0x0020 would be ES_PASSWORD, 0x0004 ES_MULTILINE, 0x0008 ES_UPPERCASE, 0x0001 ES_CENTER.
    const DWORD style = VNS_OWNFORMAT | VNS_CURRENCY | VNS_CURRENCYPOS1 | VNS_NEGFORMAT3;
    HWND c = host.Create(kValidateNumClass, "###.##", style | VNS_NEGFORMAT0 | 0x0008);
    ASSERT_TRUE(c);
    // The low 16 bits of a window style belong to the window class, so the edit control would read
    // the format bits as its own styles if they stayed there.
    EXPECT_EQ(GetWindowLongA(c, GWL_STYLE) & 0xFFFF, 0);
    EXPECT_EQ(SendMessageA(c, EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(Text(c), "  ___.__$ ");
    // The text limit equals the display length: two positions before the number, six for "###.##"
    // and two after it.
    EXPECT_EQ(SendMessageA(c, EM_GETLIMITTEXT, 0, 0), 10);
    EXPECT_EQ(SendMessageA(c, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(c, WM_GETFONT, 0, 0)), GetStockObject(SYSTEM_FIXED_FONT));
}

TEST(NumberControl, TypingInPlaceAndReformatAtFocusLoss) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "#####.##", VNS_OWNFORMAT);
    EXPECT_EQ(Text(c), " __,___.__");
    SetFocus(c);
    Select(c, 1, 1);
    Chars(c, "123");
    EXPECT_EQ(Text(c), " 123___.__");
    // Losing the focus triggers the reformat; until then the display keeps the digits where they
    // were typed.
    SetFocus(host.Other());
    EXPECT_EQ(Text(c), " ___123.00");
    EXPECT_DOUBLE_EQ(GetDouble(c), 123);

    HWND n = host.Create(kValidateNumClass, "#####.##", VNS_OWNFORMAT, 101);
    SetFocus(n);
    Select(n, 1, 1);
    Chars(n, "123-");
    EXPECT_DOUBLE_EQ(GetDouble(n), 123);  // a typed minus counts from the reformat on
    SetFocus(host.Other());
    EXPECT_EQ(Text(n), " __-123.00");
    EXPECT_DOUBLE_EQ(GetDouble(n), -123);
    EXPECT_EQ(GetInt(n), -123);
    EXPECT_EQ(GetLong(n), -123);
    // The blank and the two fill positions of the display are left out, so "-123.00" counts seven.
    EXPECT_EQ(InputCount(n), 7);
    EXPECT_EQ(Input(n), "-123.00");
}

TEST(NumberControl, ReformatLeavesTheEditControlItsFocusLoss) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "###", VNS_OWNFORMAT);
    int killFocus = 0;
    // The handler runs inside the control's own message handling, so SETPICTURE arrives while the
    // reformat is still in progress. It reacts only to " __5", the aligned text: typing gives "
    // 5__", which does not match, and the rebuilt text does not match either, so the rebuild
    // happens once.
    host.onCommand = [&](HWND ctl, WORD code) {
        if (ctl != c) return;
        if (code == EN_KILLFOCUS) ++killFocus;
        // The parent rebuilds the control from its change notification during the reformat.
        if (code == EN_CHANGE && Text(c) == " __5")
            SendMessageA(c, CWM_VALIDATE_SETPICTURE, VNS_OWNFORMAT, reinterpret_cast<LPARAM>("##.#"));
    };
    SetFocus(c);
    Select(c, 1, 1);
    Chars(c, "5");
    SetFocus(host.Other());
    // The edit control must still see its focus loss, or the parent would get no EN_KILLFOCUS.
    EXPECT_EQ(killFocus, 1);
    EXPECT_EQ(Picture(c), "##.#");
    // The interrupted reformat must not write its old text over the new layout, which starts
    // blank.
    EXPECT_EQ(Text(c), " __._");
}

TEST(NumberControl, DecimalPointAndRefusedCharacters) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "###.##", VNS_OWNFORMAT);
    BeepCounter beeps;
    Select(c, 1, 1);
    // The 1 goes to position 1, the point moves the caret to 5, the 5 lands there, and x gives the
    // first beep.
    Chars(c, "1.5x");
    EXPECT_EQ(Text(c), " 1__.5_");
    EXPECT_EQ(beeps.count(), 1);
    // The last number position is 6, so a digit at 7 is refused with the second beep.
    Select(c, 7, 7);
    Chars(c, "1");
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_DOUBLE_EQ(GetDouble(c), 1.5);
}

TEST(NumberControl, DeleteMovesLaterPositionsAndBackspaceClears) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "#####.##", VNS_OWNFORMAT);
    ASSERT_EQ(SetInput(c, "12345.67"), 0);
    EXPECT_EQ(Text(c), " 12,345.67");
    // Setting the input puts the caret on the first number position.
    EXPECT_EQ(Caret(c), 1);
    SetFocus(c);
    Select(c, 1, 1);
    Key(c, VK_DELETE);
    EXPECT_EQ(Text(c), " 2,3456.7_");
    SetFocus(host.Other());
    EXPECT_EQ(Text(c), " 23,456.70");
    Select(c, 8, 8);
    Key(c, VK_BACK);  // passes over the decimal point
    EXPECT_EQ(Text(c), " 23,45_.70");
    EXPECT_EQ(Caret(c), 6);
    // The caret stands on the cleared position 6. The 7 moves over the point into it, the 0 moves
    // from 9 to 8, and position 9 becomes fill.
    SendMessageA(c, WM_CLEAR, 0, 0);  // as Delete
    EXPECT_EQ(Text(c), " 23,457.0_");
}

TEST(NumberControl, MoneyFormatsFromTheStyle) {
    struct Case {
        DWORD bits;
        const char* text;
    } cases[] = {
        {VNS_NEGFORMAT0, "($123.45) "},
        {VNS_NEGFORMAT1, "-$123.45  "},
        {0, "$-123.45  "},
        {VNS_NEGFORMAT3, " $123.45- "},
        {VNS_NEGFORMAT7, "  123.45$-"},
        {VNS_CURRENCYPOS3 | VNS_NEGFORMAT7, "  123.45$-"},
    };
    for (const Case& k : cases) {
        Host host;
        // Without a negative-format bit the sign follows the symbol, as in "$-123.45". The last
        // case adds a currency position and gives the same text as format 7 alone, because that
        // position does not affect negative amounts.
        HWND c = host.Create(kValidateNumClass, "###.##", VNS_OWNFORMAT | VNS_CURRENCY | k.bits);
        ASSERT_EQ(SetInput(c, "-123.45"), 0);
        EXPECT_EQ(Text(c), k.text) << k.bits;
        EXPECT_DOUBLE_EQ(GetDouble(c), -123.45) << k.bits;
        SetFocus(c);
        SetFocus(host.Other());  // the sign is read back from the display
        EXPECT_EQ(Text(c), k.text) << k.bits;
        EXPECT_DOUBLE_EQ(GetDouble(c), -123.45) << k.bits;
    }
}

TEST(NumberControl, MoneySignsFloatToTheDigits) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "####.##", VNS_OWNFORMAT | VNS_CURRENCY | VNS_NEGFORMAT0);
    ASSERT_EQ(SetInput(c, "(5)"), 0);
    // Symbol and bracket stand next to the digit, and the unused separator position shows fill, as
    // no digit stands before it.
    EXPECT_EQ(Text(c), "  __($5.00) ");
    ASSERT_EQ(SetInput(c, "1234"), 0);
    EXPECT_EQ(Text(c), " $1,234.00  ");
    // Input text may not hold separators, though the display does. The next text has five whole
    // digits for four positions; both refusals leave the display alone.
    EXPECT_EQ(SetInput(c, "1,234"), 5);
    EXPECT_EQ(SetInput(c, "12345"), 5);
    EXPECT_EQ(Text(c), " $1,234.00  ");
}

TEST(NumberControl, SetTextReadsTheDisplayLayout) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "###.##", VNS_OWNFORMAT);
    // A null text pointer gives 4, a different code from the 5 for text that does not fit the
    // layout.
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, 0), 4);
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("-_12.5")), 0);
    EXPECT_EQ(Text(c), " -12.50");
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1x")), 5);
    EXPECT_EQ(Text(c), " -12.50");
}

TEST(NumberControl, ValuesSaturate) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "############", VNS_OWNFORMAT | VNS_NOTHOUSANDS);
    ASSERT_EQ(SetInput(c, "99999999999"), 0);
    EXPECT_EQ(GetInt(c), INT_MAX);
    // A long has 32 bits on Windows, so it saturates just like the int, while the double holds all
    // eleven digits.
    EXPECT_EQ(GetLong(c), LONG_MAX);
    EXPECT_DOUBLE_EQ(GetDouble(c), 99999999999.0);
    ASSERT_EQ(SetInput(c, "-99999999999"), 0);
    EXPECT_EQ(GetInt(c), INT_MIN);
    EXPECT_EQ(GetLong(c), LONG_MIN);
    // A null destination is reported as 4 instead of being written through.
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETDOUBLE, 0, 0), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETINT, 0, 0), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETLONG, 0, 0), 4);
}

TEST(NumberControl, SetPictureTakesTheNewStyle) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "###", VNS_OWNFORMAT);
    // The first parameter carries the complete new style and the second the format. Blank fill
    // replaces '_', so only the symbol and the point show.
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, VNS_OWNFORMAT | VNS_CURRENCY | VDS_BLANKFILL,
                           reinterpret_cast<LPARAM>("##.#")),
              0);
    EXPECT_EQ(Text(c), " $  .   ");
    EXPECT_EQ(Picture(c), "##.#");
    const std::string tooLong(78, '#');
    // With 25 separators and the sign, 78 digits need 104 positions, over the limit of 79. A
    // refused format gives 1 and the former picture stays in force.
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, VNS_OWNFORMAT, reinterpret_cast<LPARAM>(tooLong.c_str())), 1);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, VNS_OWNFORMAT, reinterpret_cast<LPARAM>("x")), 1);
    EXPECT_EQ(Picture(c), "##.#");
    EXPECT_EQ(GetWindowLongA(c, GWL_STYLE) & 0xFFFF, 0);
}

TEST(NumberControl, FormatWithoutDigitsLeavesNoLayout) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "", VNS_OWNFORMAT);
    // The window is created even though its format yields no layout. From then on the messages
    // that need a layout return 4 and leave the caller's variable as it was.
    ASSERT_TRUE(c);
    double v = 7;
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_GETDOUBLE, 0, reinterpret_cast<LPARAM>(&v)), 4);
    EXPECT_EQ(v, 7);
    Chars(c, "12");
    EXPECT_EQ(Text(c), "");
    // Even a valid format is turned down here, with 4 and not the 1 that a bad format gets on a
    // working control.
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETPICTURE, VNS_OWNFORMAT, reinterpret_cast<LPARAM>("##")), 4);
    EXPECT_EQ(SendMessageA(c, CWM_VALIDATE_SETINPUT, 0, reinterpret_cast<LPARAM>("12")), 4);
    Select(c, 1, 1);
    Chars(c, "12");
    EXPECT_EQ(Text(c), "");
}

TEST(NumberControl, UndoIsSwallowed) {
    Host host;
    HWND c = host.Create(kValidateNumClass, "###", VNS_OWNFORMAT);
    Select(c, 1, 1);
    Chars(c, "12");
    SendMessageA(c, WM_UNDO, 0, 0);
    SendMessageA(c, EM_UNDO, 0, 0);
    // 0x1A is the character that Ctrl+Z produces, the third way to ask for an undo after the two
    // messages. None of them may take back the typed digits.
    SendMessageA(c, WM_CHAR, 0x1A, 0);
    EXPECT_EQ(Text(c), " 12_");
}

}  // namespace
}  // namespace validate::wintest
