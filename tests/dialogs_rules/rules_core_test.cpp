// The blocking rules' portable parts: the week grid, id selections and the editor's form.
#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/rules/id_selection.h"
#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/week_grid.h"

// The grid holds 12 bytes a day and two hours a byte: the even hour in the low nibble, the odd
// hour in the high one. Tuesday 1 pm is day 2, hour 13, so byte 2 * 12 + 6 = 30, high nibble.
TEST(WeekGrid, NibblesByDayAndHour) {
    unsigned char grid[kWeekGridBytes] = {};
    SetWeekGridCovered(grid, WeekGridItem(2, 13), true);  // Tuesday, 1 pm
    EXPECT_EQ(grid[2 * 12 + 6], 0xF0);
    SetWeekGridCovered(grid, WeekGridItem(2, 12), true);
    // Hour 12 shares byte 30 with hour 13, so 0xF0 gains the low nibble and becomes 0xFF.
    EXPECT_EQ(grid[30], 0xFF);
    SetWeekGridCovered(grid, WeekGridItem(2, 13), false);
    EXPECT_EQ(grid[30], 0x0F) << "the other nibble stays";
    EXPECT_TRUE(WeekGridCovered(grid, WeekGridItem(2, 12)));
    EXPECT_FALSE(WeekGridCovered(grid, WeekGridItem(2, 13)));
    // Any non-zero nibble covers the hour.
    grid[0] = 0x21;
    // In 0x21 the low nibble 1 covers hour 0 and the high nibble 2 covers hour 1; neither has to
    // be F.
    EXPECT_TRUE(WeekGridCovered(grid, 0));
    EXPECT_TRUE(WeekGridCovered(grid, 1));
    // Items outside the week, below 0 or from kWeekGridItems on, read as not covered.
    EXPECT_FALSE(WeekGridCovered(grid, -1));
    EXPECT_FALSE(WeekGridCovered(grid, kWeekGridItems));
    SetWeekGridCovered(grid, kWeekGridItems, true);  // ignored, no write beyond the grid
    EXPECT_EQ(WeekGridItem(6, 23), kWeekGridItems - 1);
    EXPECT_EQ(WeekGridByte(6, 23), kWeekGridBytes - 1);
}

// The hour is the item modulo 24. Hours 8 to 17 take the light shade and the others the dark one,
// so the cases sit on the edges: 7 is dark, 8 and 17 are light, 18 is dark.
TEST(WeekGrid, CellColoursAndSizes) {
    WeekGridColours permit = WeekGridColoursFor(true), deny = WeekGridColoursFor(false);
    struct Case { int item; bool selected; const WeekGridColours* c; uint32_t colour; };
    const Case cases[] = {
        {8, false, &permit, 0xFFFFFF},  {17, false, &permit, 0xFFFFFF}, {7, false, &permit, 0xC0C0C0},
        {18, false, &deny, 0xC0C0C0},   {24 + 9, true, &permit, 0x00FF00}, {24 + 3, true, &permit, 0x008000},
        {9, true, &deny, 0x0000FF},     {23, true, &deny, 0x000080},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeekGridCellColour(c.item, c.selected, *c.c), c.colour) << c.item;
    // 137 / 7 days is about 19.6 and 300 / 24 hours is 12.5; both are expected as the next whole
    // number.
    EXPECT_EQ(WeekGridCellWidth(137), 20);
    EXPECT_EQ(WeekGridCellHeight(300), 13);
}

TEST(IdSelection, IsSelectedComparesNodeIds) {
    CIdSelection s;
    s.m_ids = {5, 0x00010007, uint32_t(-3)};
    EXPECT_TRUE(s.IsSelected(5));
    // 0x00010007 and 7 agree in their low 16 bits, so the high part of a listed user id plays no
    // role.
    EXPECT_TRUE(s.IsSelected(7)) << "user ids compare by their low 16 bits";
    EXPECT_TRUE(s.IsSelected(uint32_t(-3)));
    EXPECT_FALSE(s.IsSelected(uint32_t(-5)));
    EXPECT_FALSE(s.IsSelected(6));
    // The flag turns the list into exceptions: the listed 5 is now out and the unlisted 6 is in.
    s.m_allExcept = true;
    EXPECT_FALSE(s.IsSelected(5));
    EXPECT_TRUE(s.IsSelected(6));
}

TEST(IdSelection, IdListsBothWays) {
    CIdSelection s;
    s.m_allExcept = true;
    // The 0 ends the list, so the 9 behind it must not be taken over.
    const uint32_t groups[] = {0x7FFF0002, 0x7FFF0004, 0, 9};
    s.FromIdList(groups);
    EXPECT_TRUE(s.m_groupIds);
    EXPECT_TRUE(s.m_allExcept) << "left as it was";
    EXPECT_EQ(s.m_ids, (std::vector<uint32_t>{0x7FFF0002, 0x7FFF0004}));
    s.FromIdList(nullptr);
    EXPECT_TRUE(s.m_ids.empty());
    EXPECT_FALSE(s.m_groupIds);

    s.m_ids = {1, 2, 3};
    uint32_t out[4] = {9, 9, 9, 9};
    // The limit counts ids without the terminator, so the buffer needs one element more than the
    // limit: 2 ids fill out[0] and out[1], and the 0 goes to out[2].
    EXPECT_EQ(s.ToIdList(out, 2), 2u);
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[1], 2u);
    EXPECT_EQ(out[2], 0u) << "the terminating 0";
    EXPECT_EQ(s.ToIdList(out, 3), 3u);
    EXPECT_EQ(out[3], 0u);
}

TEST(IdSelection, CheckListsOfUsersAndGroups) {
    // All users except 4: "<< New Users >>" checked, the exception unchecked.
    std::vector<CheckItem> users = {{kNewUsersItemData, false}, {3, false}, {4, false}, {5, false}};
    CIdSelection s;
    s.m_allExcept = true;
    s.m_ids = {4};
    std::vector<bool> marks = s.CheckMarks(users);
    EXPECT_EQ(marks, (std::vector<bool>{true, true, false, true}));
    // Feeds the marks back as a user's list would hold them, so that FromItems has to rebuild the
    // same selection.
    for (size_t i = 0; i < users.size(); ++i) users[i].checked = marks[i];
    CIdSelection back;
    back.FromItems(users);
    EXPECT_TRUE(back.m_allExcept);
    EXPECT_FALSE(back.m_groupIds);
    // With the first item checked, the unchecked users are what gets stored, and the "<< New Users
    // >>" item itself is not among them.
    EXPECT_EQ(back.m_ids, std::vector<uint32_t>{4});

    // "<< New Users >>" unchecked: the checked users are listed.
    users[0].checked = false;
    // User 4 is still unchecked, so 3 and 5 remain; the all-except flag and the ids of the call
    // before must both be replaced.
    back.FromItems(users);
    EXPECT_FALSE(back.m_allExcept);
    EXPECT_EQ(back.m_ids, (std::vector<uint32_t>{3, 5}));

    // A group list has no "<< New Users >>" item, and the kind of the ids sets m_groupIds.
    std::vector<CheckItem> groups = {{0x7FFF0001, true}, {0x7FFF0002, false}, {0x7FFF0003, true}};
    back.FromItems(groups);
    EXPECT_TRUE(back.m_groupIds);
    EXPECT_FALSE(back.m_allExcept);
    EXPECT_EQ(back.m_ids, (std::vector<uint32_t>{0x7FFF0001, 0x7FFF0003}));
    EXPECT_EQ(back.CheckMarks(groups), (std::vector<bool>{true, false, true}));

    back.FromItems({});
    EXPECT_TRUE(back.m_ids.empty());
    EXPECT_FALSE(back.m_allExcept);
}

namespace {
// Frees the record's texts at the end of the scope, also when an ASSERT leaves the test early.
struct RuleHolder {
    RuleRecord r{};
    ~RuleHolder() { FreeRuleTexts(r); }
};
// A rule owns its texts and FreeRuleTexts releases them, so a test must hand over a heap copy and
// not a literal.
char* Text(const char* s) {
    char* p = static_cast<char*>(std::malloc(std::strlen(s) + 1));
    std::strcpy(p, s);
    return p;
}
}  // namespace

TEST(RuleForm, SiteKindsLoadAndStoreBack) {
    const std::vector<uint32_t> services = {80, 21, 80};
    const std::vector<uint32_t> categories = {4, 7, 9};
    RuleHolder h;
    h.r.action = 1;
    h.r.siteKind = RULE_SITE_NAME;
    h.r.siteText = Text("*games*");
    std::strcpy(h.r.name, "No games");
    RuleForm f = LoadRuleForm(h.r, services, categories);
    // The form holds the position of a choice, not the record's kind: here 0 is All, 1 an address,
    // 2 a name and 4 a keyword.
    EXPECT_EQ(f.site, 2);
    EXPECT_EQ(f.name, "games");
    EXPECT_EQ(f.exactMatch, 0);
    // The two sides count in opposite directions: Permit is 1 in the record and 0 in the form.
    EXPECT_EQ(f.action, 0) << "Permit";
    EXPECT_EQ(f.ruleName, "No games");
    ASSERT_EQ(StoreRuleForm(f, h.r, services, categories), RuleFormError::None);
    EXPECT_STREQ(h.r.siteText, "*games*") << "stored back with the stars";
    f.exactMatch = 1;
    StoreRuleForm(f, h.r, services, categories);
    EXPECT_STREQ(h.r.siteText, "games");
    // A single star is a name, not a wrapped one.
    FreeRuleTexts(h.r);
    h.r.siteText = Text("*");
    f = LoadRuleForm(h.r, services, categories);
    EXPECT_EQ(f.name, "*");
    EXPECT_EQ(f.exactMatch, 1);

    FreeRuleTexts(h.r);
    h.r.siteKind = RULE_SITE_ADDRESS;
    // The first part of the address sits in the lowest byte. 200u is unsigned because 200 shifted
    // by 24 does not fit a signed int.
    h.r.siteValue = 10 | 20 << 8 | 30 << 16 | 200u << 24;
    f = LoadRuleForm(h.r, services, categories);
    EXPECT_EQ(f.address, "10.20.30.200");
    f.address = "192.168.1.9";
    ASSERT_EQ(StoreRuleForm(f, h.r, services, categories), RuleFormError::None);
    EXPECT_EQ(h.r.siteValue, 192u | 168u << 8 | 1u << 16 | 9u << 24);

    h.r.siteKind = RULE_SITE_CATEGORY;
    h.r.siteValue = 7;
    f = LoadRuleForm(h.r, services, categories);
    // The record holds the category's id and the form its index in the list: id 7 is index 1, and
    // index 2 stores id 9.
    EXPECT_EQ(f.categoryIndex, 1);
    f.categoryIndex = 2;
    StoreRuleForm(f, h.r, services, categories);
    EXPECT_EQ(h.r.siteValue, 9u);

    h.r.siteKind = 9;
    f = LoadRuleForm(h.r, services, categories);
    EXPECT_EQ(f.site, 0);
    // Loading can write to the record as well, so it must not be given a rule that has to stay as
    // it is.
    EXPECT_EQ(h.r.siteKind, RULE_SITE_ALL) << "an unknown kind becomes All";

    f.site = 4;
    f.keyword = "casino";
    StoreRuleForm(f, h.r, services, categories);
    EXPECT_EQ(h.r.siteKind, RULE_SITE_KEYWORD);
    EXPECT_STREQ(h.r.siteText, "casino");
    f = LoadRuleForm(h.r, services, categories);
    EXPECT_EQ(f.keyword, "casino");
}

TEST(RuleForm, AddressesThatAreRefused) {
    // Too few parts, too many, a part above 255, letters, nothing at all, and a stray character
    // after a good address.
    const char* bad[] = {"1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "", "1.2.3.4x"};
    for (const char* text : bad) {
        unsigned char out[4];
        EXPECT_FALSE(ParseRuleAddress(text, out)) << text;
    }
    RuleHolder h;
    h.r.siteKind = RULE_SITE_KEYWORD;
    h.r.siteText = Text("kept");
    RuleForm f;
    f.site = 1;
    f.address = "1.2.3";
    // The address has to be checked before the old text is freed or any field is written.
    EXPECT_EQ(StoreRuleForm(f, h.r, {}, {}), RuleFormError::Address);
    EXPECT_STREQ(h.r.siteText, "kept") << "a refused form changes nothing";
}

TEST(RuleForm, PortsAndServicesAndMessages) {
    // Port 80 is listed twice so that the direction of the search shows: index 2 is found, not
    // index 0.
    const std::vector<uint32_t> services = {80, 21, 80};
    RuleHolder h;
    h.r.port = 80;
    RuleForm f = LoadRuleForm(h.r, services, {});
    EXPECT_EQ(f.port, 2);
    EXPECT_EQ(f.serviceIndex, 2) << "searched from the last entry";
    EXPECT_EQ(f.portNumber, 0u);
    h.r.port = 8080;
    f = LoadRuleForm(h.r, services, {});
    // 8080 is not among the services, so it is shown as a typed number; port 0 further down stands
    // for no port restriction in the form, choice 0.
    EXPECT_EQ(f.port, 1);
    EXPECT_EQ(f.portNumber, 8080u);
    h.r.port = 0;
    f = LoadRuleForm(h.r, services, {});
    EXPECT_EQ(f.port, 0);
    EXPECT_EQ(f.messageChoice, 0);

    f.port = 1;
    // 65561 & 0xFFFF is 25.
    f.portNumber = 65536 + 25;
    StoreRuleForm(f, h.r, services, {});
    EXPECT_EQ(h.r.port, 25) << "a port above 65535 keeps its low 16 bits";
    f.port = 2;
    f.serviceIndex = 1;
    StoreRuleForm(f, h.r, services, {});
    EXPECT_EQ(h.r.port, 21);
    f.port = 0;
    f.messageChoice = 1;
    f.message = "Not now";
    f.action = 1;
    StoreRuleForm(f, h.r, services, {});
    EXPECT_EQ(h.r.port, 0);
    EXPECT_EQ(h.r.action, 0u) << "Deny";
    EXPECT_STREQ(h.r.message, "Not now");
    f = LoadRuleForm(h.r, services, {});
    EXPECT_EQ(f.messageChoice, 1);
    EXPECT_EQ(f.message, "Not now");
    f.messageChoice = 0;
    StoreRuleForm(f, h.r, services, {});
    // The choice decides, not the text: f.message still holds "Not now", yet the record's message
    // is dropped.
    EXPECT_EQ(h.r.message, nullptr);

    f.ruleName = std::string(40, 'x');
    StoreRuleForm(f, h.r, services, {});
    EXPECT_EQ(std::strlen(h.r.name), size_t(kRuleNameMaxChars));
}

TEST(RuleForm, NewRuleCoversEveryHour) {
    RuleHolder h;
    h.r = NewRule("New Rule");
    for (int i = 0; i < kWeekGridItems; ++i) EXPECT_TRUE(WeekGridCovered(h.r.weekGrid, i));
    EXPECT_STREQ(h.r.name, "New Rule");
    RuleRecord copy{};
    h.r.siteKind = RULE_SITE_NAME;
    h.r.siteText = Text("x");
    CopyRule(h.r, copy);
    // The copy needs texts of its own, as both records are freed separately; this one has no
    // holder and is freed by hand.
    EXPECT_NE(copy.siteText, h.r.siteText);
    EXPECT_STREQ(copy.siteText, "x");
    FreeRuleTexts(copy);
}

// The number before "=" becomes the data, and the text loses what stands up to a backtick and from
// a comma on. Only the entry with "!" is selected. Eleven nines come out as nine, and an entry
// without a number gives 0.
TEST(RuleForm, ServiceSectionEntries) {
    struct Case { const char* entry; uint32_t data; const char* text; bool selected; };
    const Case cases[] = {
        {"80=HTTP", 80, "HTTP", false},
        {"21!=x`FTP,file transfer", 21, "FTP", true},
        {"abc=plain", 0, "plain", false},
        {"25", 25, "", false},
        {"99999999999=big", 999999999, "big", false},
        {"", 0, "", false},
    };
    for (const Case& c : cases) {
        SectionComboItem item = ParseSectionComboItem(c.entry);
        EXPECT_EQ(item.data, c.data) << c.entry;
        EXPECT_EQ(item.text, c.text) << c.entry;
        EXPECT_EQ(item.selected, c.selected) << c.entry;
    }
}
