/*
 * Exercises the picture layout and its editing rules without any window. A picture string becomes
 * a display template, and from then on an edit changes the state and returns an Outcome that tells
 * the caller whether to write text, beep or copy, and where the selection goes. The usual test
 * builds a state with Make, fills it through TypeText, makes an edit and compares display(). State
 * carries over between calls, so the order of edits inside a test matters.
 */
#include "controls/validate/core/picture_state.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/validate/core_test_util.h"

namespace validate {
namespace {

using testing::Caret;
using testing::TypeText;

// A refused picture is reported with its text, and the empty picture takes its place so that the
// test runs on instead of reading an empty optional.
PictureState Make(std::string_view picture) {
    auto st = PictureState::Create(picture, AsciiCharTests());
    EXPECT_TRUE(st.has_value()) << picture;
    return st ? *st : *PictureState::Create("", AsciiCharTests());
}

// The character after '^' becomes a literal: "^#####" shows one '#' and leaves four input
// positions, the first at index 1. With no input position the first one equals the display length,
// so "ab^" gives 2.
TEST(PictureLayout, TemplateAndEscapes) {
    struct Case {
        const char* picture;
        const char* display;
        int inputs;
        int first;
    } cases[] = {
        {"(###) ###-####", "(___) ___-____", 10, 1},
        {"^#####", "#____", 4, 1},
        {"^^#", "^_", 1, 1},
        {"ab^", "ab", 0, 2},  // a trailing escape shows nothing
        {"", "", 0, 0},
        {"@$!%|?>", "_______", 7, 0},
    };
    for (const Case& c : cases) {
        PictureState st = Make(c.picture);
        EXPECT_EQ(st.display(), c.display) << c.picture;
        EXPECT_EQ(st.inputPositions(), c.inputs) << c.picture;
        EXPECT_EQ(st.FirstInputPosition(), c.first) << c.picture;
        EXPECT_EQ(st.picture(), c.picture);
    }
}

// The limit is 79 input positions. Literals do not count toward it, as the next test shows.
TEST(PictureLayout, EightyInputPositionsAreRefused) {
    EXPECT_FALSE(PictureState::Create(std::string(80, '#'), AsciiCharTests()));
    EXPECT_FALSE(PictureState::Create(std::string(200, '>'), AsciiCharTests()));
    auto st = PictureState::Create(std::string(79, '#'), AsciiCharTests());
    ASSERT_TRUE(st);
    EXPECT_EQ(st->inputPositions(), 79);
}

TEST(PictureLayout, LongPictureWithManyLiteralsWorksToItsEnd) {
    // 79 input positions, each behind three literals: the display is far longer than 80.
    std::string picture;
    for (int i = 0; i < 79; ++i) picture += "ab-#";
    PictureState st = Make(picture);
    ASSERT_EQ(st.displayLength(), 79 * 4);
    Selection sel = TypeText(st, std::string(79, '7'), Caret(0));
    EXPECT_EQ(st.FilledCount(), 79);
    EXPECT_EQ(sel.start, st.displayLength());
    EXPECT_TRUE(st.Enter('1', Caret(3)).beep);  // insert mode, every position filled
    EXPECT_EQ(st.Enter('1', sel).selection.start, st.displayLength());  // no position left: caret only
    // A paste, unlike a typed character, is accepted on a full control: it pushes the old digits
    // past the last position, where they are lost. 79 of the 80 characters find a place.
    ASSERT_TRUE(st.Paste(std::string(80, '1'), Caret(0)).writeText);
    EXPECT_EQ(st.Input(), std::string(79, '1'));
}

TEST(PictureEntry, PhoneNumberFillsPastLiterals) {
    PictureState st = Make("(###) ###-####");
    Selection sel = TypeText(st, "5551234567", Caret(0));
    EXPECT_EQ(st.display(), "(555) 123-4567");
    EXPECT_EQ(st.Input(), "5551234567");
    EXPECT_EQ(sel.start, 14);
}

// '>' takes '_' although that is also the fill character, and Input() returns it, so the display
// alone cannot tell a filled position from an empty one. The stored value of a refused row is not
// used.
TEST(PictureEntry, ClassesAndCaseConversion) {
    struct Case {
        char cls;
        unsigned char typed;
        bool accepted;
        char stored;
    } cases[] = {
        {'#', '7', true, '7'}, {'#', 'a', false, 0},   {'@', 'q', true, 'q'},  {'@', '1', false, 0},
        {'$', 'Q', true, 'q'}, {'!', 'q', true, 'Q'},  {'!', '-', false, 0},   {'%', '5', true, '5'},
        {'%', 'z', true, 'z'}, {'%', '.', false, 0},   {'|', 'M', true, 'm'},  {'|', '3', true, '3'},
        {'?', 'm', true, 'M'}, {'?', ' ', false, 0},   {'>', ' ', true, ' '},  {'>', '~', true, '~'},
        {'>', '_', true, '_'}, {'@', 0xE9, false, 0},  {'>', 0xE9, true, '\xE9'}, {'#', 0xB2, false, 0},
    };
    for (const Case& c : cases) {
        PictureState st = Make(std::string(1, c.cls));
        Outcome o = st.Enter(c.typed, Caret(0));
        EXPECT_EQ(o.beep, !c.accepted) << c.cls << " " << int(c.typed);
        EXPECT_EQ(st.Input(), c.accepted ? std::string(1, c.stored) : "") << c.cls << " " << int(c.typed);
    }
}

TEST(PictureEntry, LettersOfTheCodePageFollowThePlatformTest) {
    CharTests latin1{[](unsigned char c) { return c == 0xE9 || (c >= 'a' && c <= 'z'); },
                     [](unsigned char c) { return c == 0xE9 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }};
    auto st = PictureState::Create("!@", latin1);
    ASSERT_TRUE(st);
    TypeText(*st, "\xE9\xE9", Caret(0));
    EXPECT_EQ(st->Input(), "\xE9\xE9");  // only A-Z and a-z change case
}

TEST(PictureEntry, UpperLettersThenDigits) {
    PictureState st = Make("!!##");
    EXPECT_TRUE(st.Enter('1', Caret(0)).beep);
    EXPECT_EQ(st.display(), "____");
    TypeText(st, "ab12", Caret(0));
    EXPECT_EQ(st.display(), "AB12");
}

// A new state starts in insert mode. With all four positions filled an insert has no room to shift
// into; overwrite replaces the 2 at index 1 and needs none.
TEST(PictureEntry, InsertAndOverwriteOnAFullControl) {
    PictureState st = Make("####");
    TypeText(st, "1234", Caret(0));
    Outcome refused = st.Enter('9', Caret(1));
    EXPECT_TRUE(refused.beep);
    EXPECT_FALSE(refused.writeText);
    EXPECT_EQ(st.display(), "1234");

    st.ToggleInsert();
    Outcome o = st.Enter('9', Caret(1));
    EXPECT_FALSE(o.beep);
    EXPECT_EQ(st.display(), "1934");
    EXPECT_EQ(o.selection.start, 2);
}

// Characters shift from input position to input position: the 4 goes from index 2 over the '-' to
// 4, the 5 from 4 to 5. The caret stops right behind the new 3.
TEST(PictureEntry, InsertShiftsFollowingCharactersRight) {
    PictureState st = Make("###-###");
    TypeText(st, "1245", Caret(0));
    EXPECT_EQ(st.display(), "124-5__");
    Outcome o = st.Enter('3', Caret(2));
    EXPECT_EQ(st.display(), "123-45_");
    EXPECT_EQ(o.selection.start, 3);
}

TEST(PictureEntry, InsertRefusedWhenShiftedCharacterLeavesItsClass) {
    PictureState st = Make("#@");
    TypeText(st, "1", Caret(0));
    EXPECT_TRUE(st.Enter('2', Caret(0)).beep);  // '1' would move into the letter position
    EXPECT_EQ(st.display(), "1_");
}

// Entered characters stay without gaps. After two digits the first empty position is index 2, so
// the 3 goes there although the caret is at 5.
TEST(PictureEntry, TypingBeyondTheEnteredCharactersLandsAtTheFirstEmptyPosition) {
    PictureState st = Make("#######");
    TypeText(st, "12", Caret(0));
    Outcome o = st.Enter('3', Caret(5));
    EXPECT_EQ(st.display(), "123____");
    EXPECT_EQ(o.selection.start, 3);
}

TEST(PictureEntry, NoInputPositionLeftMovesOnlyTheCaret) {
    PictureState st = Make("##ab");
    TypeText(st, "12", Caret(0));
    Outcome o = st.Enter('3', Caret(2));
    EXPECT_FALSE(o.writeText);
    EXPECT_FALSE(o.beep);
    EXPECT_EQ(o.selection.start, 3);
    EXPECT_EQ(st.display(), "12ab");
}

// The range excludes its end: indexes 1 to 3 lose 2, 3 and 4, then the 9 goes in front of 56.
TEST(PictureEntry, SelectionIsReplaced) {
    PictureState st = Make("######");
    TypeText(st, "123456", Caret(0));
    Outcome o = st.Enter('9', {1, 4});
    EXPECT_EQ(st.display(), "1956__");
    EXPECT_EQ(o.selection.start, 2);
}

TEST(PictureDelete, MovesLaterCharactersWhenTheyFit) {
    PictureState st = Make("%%%");
    TypeText(st, "a1b", Caret(0));
    Outcome o = st.Delete(Caret(1), false);
    EXPECT_EQ(st.display(), "ab_");
    EXPECT_EQ(o.selection.start, 1);

    // Deleting the b would pull the 1 into a letter position, so nothing changes. Unlike a refused
    // insert, this is silent.
    PictureState strict = Make("@@#");
    TypeText(strict, "ab1", Caret(0));
    Outcome none = strict.Delete(Caret(1), false);
    EXPECT_FALSE(none.writeText);
    EXPECT_FALSE(none.beep);
    EXPECT_EQ(strict.display(), "ab1");
}

// The second argument picks the direction: true looks back from the caret, false looks forward.
// From index 6 the search back passes the blank and the ')' to the 3, and the 4 then moves up from
// index 6 to 3.
TEST(PictureDelete, BackspaceAndDeleteFindTheNearestFilledPosition) {
    PictureState st = Make("(###) ###");
    TypeText(st, "1234", Caret(0));
    ASSERT_EQ(st.display(), "(123) 4__");
    st.Delete(Caret(6), true);  // the caret after the literal blank: deletes the 3
    EXPECT_EQ(st.display(), "(124) ___");
    st.Delete(Caret(0), false);  // the first filled position at or after the caret
    EXPECT_EQ(st.display(), "(24_) ___");
    EXPECT_FALSE(st.Delete(Caret(9), false).writeText);
    EXPECT_FALSE(Make("###").Delete(Caret(2), true).writeText);
}

TEST(PictureDelete, SelectionWithOnlyLiteralsDoesNothing) {
    PictureState st = Make("##--##");
    TypeText(st, "1234", Caret(0));
    EXPECT_FALSE(st.Delete({2, 4}, false).writeText);
    EXPECT_EQ(st.display(), "12--34");
}

TEST(PictureCut, ClearsTheSelectionAndAsksForACopy) {
    PictureState st = Make("###-###");
    TypeText(st, "123456", Caret(0));
    // The range covers "23-4" in the text as it was before the cut. The state has already closed
    // up to 156 when Cut returns, so the caller has to copy from the old text.
    Outcome o = st.Cut({1, 5});
    EXPECT_TRUE(o.copy);
    EXPECT_EQ(o.copyRange.start, 1);
    EXPECT_EQ(o.copyRange.end, 5);
    EXPECT_EQ(st.display(), "156-___");
    EXPECT_EQ(o.selection.start, 1);
    EXPECT_FALSE(st.Cut(Caret(2)).copy);

    PictureState strict = Make("@#");
    TypeText(strict, "a1", Caret(0));
    EXPECT_FALSE(strict.Cut({0, 1}).copy);  // the 1 would move into the letter position
    EXPECT_EQ(strict.display(), "a1");
}

TEST(PicturePaste, InsertsBeforeTheEnteredCharacters) {
    PictureState st = Make("(###) ###-####");
    TypeText(st, "999", Caret(0));
    Outcome o = st.Paste("12", Caret(1));
    EXPECT_EQ(st.display(), "(129) 99_-____");
    EXPECT_EQ(o.selection.start, 3);

    // The first empty position is index 8. The four 5s take 8, 10, 11 and 12, stepping over the
    // '-', and the caret ends at 13.
    Outcome tail = st.Paste("5555", Caret(14));  // starts at the first empty position
    EXPECT_EQ(st.display(), "(129) 995-555_");
    EXPECT_EQ(tail.selection.start, 13);
}

// The leading 12 would fit, yet the letters behind it refuse the whole paste. Line ends get no
// special treatment and are refused as well.
TEST(PicturePaste, ClassMismatchBeepsAndChangesNothing) {
    PictureState st = Make("####");
    Outcome o = st.Paste("12ab", Caret(0));
    EXPECT_TRUE(o.beep);
    EXPECT_EQ(st.display(), "____");
    EXPECT_TRUE(st.Paste("1\r\n", Caret(0)).beep);
    EXPECT_FALSE(st.Paste("", Caret(0)).writeText);
}

TEST(PicturePaste, LongTextIsCutToEightyCharactersAndSurplusDropped) {
    PictureState st = Make(std::string(10, '#'));
    // The first 80 characters still hold 70 letters, but only those that find a position are
    // tested, here the ten digits.
    std::string text = std::string(10, '3') + std::string(200, 'x');  // the letters lie past the positions
    Outcome o = st.Paste(text, Caret(0));
    EXPECT_FALSE(o.beep);
    EXPECT_EQ(st.Input(), std::string(10, '3'));
    EXPECT_EQ(o.selection.start, 10);
}

TEST(PictureMessages, SetInputAndSetText) {
    PictureState st = Make("(###) ###");
    EXPECT_EQ(st.SetInput("12a"), kRefused);
    EXPECT_EQ(st.display(), "(___) ___");
    EXPECT_EQ(st.SetInput("123456789"), kOk);  // characters beyond the last position are not tested
    EXPECT_EQ(st.display(), "(123) 456");
    EXPECT_EQ(st.SetInput("12"), kOk);
    EXPECT_EQ(st.display(), "(12_) ___");

    // The index in the text picks the position: 9 stands at 1, fill at 2, 8 at 3 and 7 at 6. The
    // entry then closes up to 987.
    EXPECT_EQ(st.SetText("(9_8) 7"), kOk);  // read in the layout, fill removed, stops at the end
    EXPECT_EQ(st.Input(), "987");
    EXPECT_EQ(st.SetText("x12"), kOk);  // the x stands at the literal position
    EXPECT_EQ(st.Input(), "12");
    EXPECT_EQ(st.SetText(""), kOk);
    EXPECT_EQ(st.FilledCount(), 0);
    EXPECT_EQ(st.display(), "(___) ___");
}

TEST(PictureMessages, InsertFlagSurvivesAsSetByTheCaller) {
    PictureState st = Make("##");
    st.setInsertMode(false);
    EXPECT_FALSE(st.insertMode());
    st.ToggleInsert();
    EXPECT_TRUE(st.insertMode());
}

// The size counts the terminator, so 5 leaves room for four characters and 1 for none.
TEST(CopyBounded, TakesAtMostSizeLessOne) {
    char buf[5] = "zzzz";
    CopyBounded("123456", buf, 5);
    EXPECT_STREQ(buf, "1234");
    CopyBounded("12", buf, 5);
    EXPECT_STREQ(buf, "12");
    CopyBounded("12", buf, 1);
    EXPECT_STREQ(buf, "");
}

}  // namespace
}  // namespace validate
