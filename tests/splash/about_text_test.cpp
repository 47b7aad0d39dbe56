/*
 * Checks the functions that build the About box texts, with no window involved. Templates are
 * passed in as data, so the tests pair fitting ones with ones whose conversions do not match the
 * arguments, and expect a usable line from both. The other tables pin down how conversions are
 * listed, how bytes become kilobytes and how flags and address decide the server location.
 */
#include "app/about_text.h"

#include <gtest/gtest.h>

#include "app/settings.h"

namespace {

TEST(AboutText, VersionLineFillsAllThreeConversions) {
    // With no further arguments the version is 3.1 and the build 162.
    EXPECT_EQ(FormatVersionLine("Vigilox%s %s  [Build %d]"), "Vigilox 3.1  [Build 162]");
    EXPECT_EQ(FormatVersionLine("Vigilox%s %s  [Build %d]", "3.2", 7), "Vigilox 3.2  [Build 7]");
    // A template that does not take a text, a text and a number is not used as a format.
    for (const char* wrong : {"Vigilox %d %s", "Vigilox%ls %s %d", "Vigilox%s %s %lld", "Vigilox%s %s  [Build %s]", "Vigilox %n", "%*d", "Vigilox%s %s %d %d", "100%"})
        EXPECT_EQ(FormatVersionLine(wrong), "Vigilox 3.1  [Build 162]") << wrong;
}

TEST(AboutText, ConversionsOfAFormat) {
    struct Case {
        const char* format;
        const char* kinds;
    } cases[] = {
        {"", ""},           {"plain", ""},        {"%s", "s"},         {"100%% %u KB", "u"},
        {"%-8.3s|%05d", "sd"}, {"%ld %lu %llx", "ldlullx"}, {"%*d", "?"}, {"tail %", "?"},
        {"%%%s", "s"},
    };
    // Kinds keep length modifiers but drop flags, width and precision, so "%-8.3s|%05d" gives
    // "sd". "%%" adds nothing, and a star or a lone percent gives "?".
    for (const Case& c : cases) EXPECT_EQ(FormatConversions(c.format), c.kinds) << c.format;
}

TEST(AboutText, MemoryInKilobytesToTheNearest) {
    struct Case {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 KB"},
        {511, "0 KB"},
        {512, "1 KB"},
        {1535, "1 KB"},
        {1536, "2 KB"},
        {512ull << 20, "524288 KB"},
        {6ull << 30, "6291456 KB"},  // beyond 32 bits of bytes
    };
    // Halves round up: 1535 bytes stay at 1 KB, 1536 become 2 KB.
    for (const Case& c : cases) EXPECT_EQ(FormatMemoryLine("%u KB", c.bytes), c.text) << c.bytes;
    EXPECT_EQ(FormatMemoryLine("%s KB", 2048), "2 KB") << "a template of the wrong kind is not used";
}

TEST(AboutText, ServerLocation) {
    struct Case {
        int flags;
        const char* address;
        ServerLocation where;
    } cases[] = {
        {0, "127.0.0.1", ServerLocation::kThisMachine},
        {0, "10.1.2.3", ServerLocation::kRemote},
        {0, "localhost", ServerLocation::kRemote},
        {0, "127.0.0.2", ServerLocation::kRemote},
        {0, "", ServerLocation::kRemote},
        {kAppFlagStandAlone, "127.0.0.1", ServerLocation::kStandAlone},
        {kAppFlagStandAlone, "10.1.2.3", ServerLocation::kStandAlone},
        {kAppFlagStandAlone | 1, "monitor", ServerLocation::kStandAlone},
        {1 | 2, "127.0.0.1", ServerLocation::kThisMachine},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerLocationOf(c.flags, c.address), c.where) << c.flags << c.address;
    EXPECT_EQ(FormatRemoteServer("Connect to server %s", "monitor.example"), "Connect to server monitor.example");
    EXPECT_EQ(FormatRemoteServer("Connect to server %d", "10.0.0.9"), "Connect to server 10.0.0.9");
}

}  // namespace
