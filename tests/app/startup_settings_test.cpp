// Start-up settings from a real dvg.cfg, the real WIN.INI and the traffic-type section.
#include "app/startup_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/money.h"
#include "app/settings.h"
#include "test_files.h"

namespace {

// The settings are read from a dvg.cfg that each test writes for itself, so the file is removed on
// both sides of a test. The server address and theTrafficTypes are globals that the loads
// overwrite; TearDown sets them to their defaults so that no later test sees them changed.
class ConfigSettings : public ::testing::Test {
protected:
    void SetUp() override { RemoveFile("dvg.cfg"); }
    void TearDown() override {
        RemoveFile("dvg.cfg");
        std::strcpy(g_serverAddress, kDefaultServerAddress);
        theTrafficTypes.LoadDefault();
    }
};

TEST_F(ConfigSettings, MissingFileGivesEveryDefault) {
    EXPECT_EQ(ReadShowNumRows(), 0);
    EXPECT_EQ(ReadMaxRunningReports(), 2);
    EXPECT_EQ(ReadRunService(), 0);
    EXPECT_EQ(ReadAutoLogin(), 0);
    EXPECT_EQ(ReadAutoLoginPassword(), "");
    EXPECT_EQ(ReadRefreshPreference(), 0);
    std::string server = "old";
    // A missing entry is a normal case with its own status, and the default address replaces the
    // old text.
    EXPECT_EQ(ReadServerAddress(server), ServerAddressStatus::kDefault);
    EXPECT_EQ(server, "127.0.0.1");
}

// One file sets each preference to something other than its default, so a reader that ignored the
// file would be noticed.
TEST_F(ConfigSettings, ReadsTheKeysOfSectionPreferences) {
    WriteTextFile("dvg.cfg",
                  "[Preferences]\r\n"
                  "ShowNumRows=1\r\n"
                  "MaxRunningReportAllowed=5\r\n"
                  "DVGServer=192.168.10.20\r\n"
                  "RunService=1\r\n"
                  "AutoLogin=1\r\n"
                  "AutoLoginPassword=" + std::string(200, 'p') + "\r\n"
                  "Refresh=600\r\n");
    EXPECT_EQ(ReadShowNumRows(), 1);
    EXPECT_EQ(ReadMaxRunningReports(), 5);
    EXPECT_EQ(ReadRunService(), 1);
    EXPECT_EQ(ReadAutoLogin(), 1);
    // The password is cut: of the 200 characters written, the first 127 are kept. Server names are
    // handled differently and are refused when too long.
    EXPECT_EQ(ReadAutoLoginPassword(), std::string(127, 'p'));
    EXPECT_EQ(ReadRefreshPreference(), 600);
    // ReadServerAddress fills a string of the caller; LoadServerAddress puts the result into
    // g_serverAddress, which is what the next line checks.
    EXPECT_EQ(LoadServerAddress(), ServerAddressStatus::kFromFile);
    EXPECT_STREQ(g_serverAddress, "192.168.10.20");
}

// 255 characters are the longest name accepted. From 256 on the status is kTooLong and the address
// becomes empty, so neither a shortened name nor the default host is used by mistake.
TEST_F(ConfigSettings, ServerNamesAreKeptWholeOrRefused) {
    struct Case {
        std::string written;
        ServerAddressStatus status;
        std::string address;
    } cases[] = {
        {"", ServerAddressStatus::kDefault, "127.0.0.1"},
        {"monitor", ServerAddressStatus::kFromFile, "monitor"},
        // Longer than 15 characters: once cut to "monitor-server-b" and connected there.
        {"monitor-server-building-7.corp.example", ServerAddressStatus::kFromFile,
         "monitor-server-building-7.corp.example"},
        {std::string(255, 'h'), ServerAddressStatus::kFromFile, std::string(255, 'h')},
        {std::string(256, 'h'), ServerAddressStatus::kTooLong, ""},
        {std::string(1000, 'h'), ServerAddressStatus::kTooLong, ""},
    };
    for (const auto& c : cases) {
        WriteTextFile("dvg.cfg", "[Preferences]\r\nDVGServer=" + c.written + "\r\n");
        // The old text must be gone after each outcome, a refused name included.
        std::strcpy(g_serverAddress, "old");
        EXPECT_EQ(LoadServerAddress(), c.status) << c.written.size();
        EXPECT_EQ(std::string(g_serverAddress), c.address) << c.written.size();
    }
}

// Type 2 has no pairs and is dropped, so Mail moves up to index 1 and the patterns are the two of
// Web and the one of Mail.
TEST_F(ConfigSettings, TrafficTypesFromTheFile) {
    WriteTextFile("dvg.cfg",
                  "[Traffics]\r\n"
                  "1=Web, FF0000,80,6:50 6:1bb\r\n"
                  "2=Empty, 00FF00,1,\r\n"
                  "3=Mail, 0000FF,25,6:19\r\n");
    EXPECT_TRUE(theTrafficTypes.Load(kConfigFile));
    ASSERT_EQ(theTrafficTypes.GetCount(), 2);
    EXPECT_EQ(theTrafficTypes.GetType(0).name, "Web");
    EXPECT_EQ(theTrafficTypes.GetType(1).name, "Mail");
    EXPECT_EQ(theTrafficTypes.GetType(1).color, 0x0000FFu);
    EXPECT_EQ(theTrafficTypes.GetPatternCount(), 3);
}

TEST_F(ConfigSettings, TrafficTypesWithoutSectionFileOrName) {
    WriteTextFile("dvg.cfg", "[Preferences]\r\nShowNumRows=1\r\n");
    // False means that no type came from the file; the table is still usable, since it then holds
    // the single type "All".
    EXPECT_FALSE(theTrafficTypes.Load(kConfigFile));
    ASSERT_EQ(theTrafficTypes.GetCount(), 1);
    EXPECT_EQ(theTrafficTypes.GetType(0).name, "All");
    EXPECT_EQ(theTrafficTypes.GetType(0).color, 0xC0C0C0u);

    RemoveFile("dvg.cfg");
    EXPECT_FALSE(theTrafficTypes.Load(kConfigFile));
    EXPECT_EQ(theTrafficTypes.GetType(0).name, "All");

    // A null name asks for no file at all and counts as success, unlike a file that is missing.
    // The table is the same in both cases.
    EXPECT_TRUE(theTrafficTypes.Load(nullptr));
    EXPECT_EQ(theTrafficTypes.GetType(0).name, "All");
}

TEST_F(ConfigSettings, TrafficSectionIsReadUpToItsLimit) {
    // A section far beyond 32000 bytes: the lines that fit are taken, nothing breaks.
    std::string text = "[Traffics]\r\n";
    std::string pairs;
    // Each line gets 2000 pairs of five bytes, 10000 bytes in all, and the thirty lines together
    // pass 300000. The first line alone fits below the limit and has more than enough pairs to
    // fill the 300 pattern places.
    for (int i = 0; i < 2000; ++i) pairs += " 6:50";
    for (int i = 0; i < 30; ++i) text += std::to_string(i) + "=T" + std::to_string(i) + ", FF,1," + pairs + "\r\n";
    WriteTextFile("dvg.cfg", text);
    EXPECT_TRUE(theTrafficTypes.Load(kConfigFile));
    EXPECT_GE(theTrafficTypes.GetCount(), 1);
    EXPECT_EQ(theTrafficTypes.GetPatternCount(), 300);
}

// TearDown resets the four globals and only then calls BuildMoneyFormats, so the formats match
// them again. WIN.INI itself is put back later, when backup_ is destroyed with the fixture.
class CurrencySettings : public ::testing::Test {
protected:
    void TearDown() override {
        g_currencyPosition = kDefaultCurrencyPosition;
        g_currencyDigits = kDefaultCurrencyDigits;
        std::strcpy(g_currencySymbol, kDefaultCurrencySymbol);
        std::strcpy(g_decimalSign, kDefaultDecimalSign);
        BuildMoneyFormats();
    }
    // A null value removes the key from the section, which is how the test for missing keys uses
    // it.
    static void Set(const char* key, const char* value) { WriteProfileStringA(kIntlSection, key, value); }

    WinIniBackup backup_{kIntlSection,
                         {kIntlCurrencyPosition, kIntlCurrencyDigits, kIntlCurrencySymbol, kIntlDecimalSign}};
};

TEST_F(CurrencySettings, FromWinIni) {
    Set(kIntlCurrencyPosition, "3");
    Set(kIntlCurrencyDigits, "2");
    Set(kIntlCurrencySymbol, "$");
    Set(kIntlDecimalSign, ".");
    // The test does not call BuildMoneyFormats itself, so this call has to leave FormatMoney ready
    // with the new settings.
    ReadCurrencySettings();
    EXPECT_EQ(g_currencyPosition, 3);
    EXPECT_EQ(g_currencyDigits, 2);
    EXPECT_STREQ(g_currencySymbol, "$");
    EXPECT_STREQ(g_decimalSign, ".");
    // Position 3 puts the symbol after the amount with a blank between them. The third decimal is
    // dropped here: 12.34, not 12.35.
    EXPECT_EQ(FormatMoney(12.345), "12.34 $");

    Set(kIntlCurrencyPosition, "2");
    Set(kIntlCurrencyDigits, "3");
    Set(kIntlCurrencySymbol, "kr");
    Set(kIntlDecimalSign, ",");
    ReadCurrencySettings();
    // Position 2 puts the symbol in front with a blank. The minus sign goes before the symbol, and
    // the thousands are not grouped.
    EXPECT_EQ(FormatMoney(-1234.5), "-kr 1234,500");
}

TEST_F(CurrencySettings, MissingKeysGiveTheDefaults) {
    for (const char* key : {kIntlCurrencyPosition, kIntlCurrencyDigits, kIntlCurrencySymbol, kIntlDecimalSign})
        Set(key, nullptr);
    // 9 is not the default, so the 0 expected below must come from the read. Position 0 is the
    // symbol in front without a blank.
    g_currencyPosition = 9;
    ReadCurrencySettings();
    EXPECT_EQ(g_currencyPosition, 0);
    EXPECT_EQ(g_currencyDigits, 2);
    EXPECT_STREQ(g_currencySymbol, "$");
    EXPECT_STREQ(g_decimalSign, ".");
    EXPECT_EQ(FormatMoney(0.29), "$0.29");
}

TEST_F(CurrencySettings, OddValuesStaySafe) {
    Set(kIntlCurrencyPosition, "1");
    Set(kIntlCurrencyDigits, "99");       // clamped to what fits
    Set(kIntlCurrencySymbol, "%s%n%s%n-long");  // cut to 9 bytes, never a format
    Set(kIntlDecimalSign, "");            // no sign would run the parts together
    ReadCurrencySettings();
    // The global keeps the 99 as read; the limit shows only in the output, which has nine
    // decimals.
    EXPECT_EQ(g_currencyDigits, 99);
    EXPECT_STREQ(g_currencySymbol, "%s%n%s%n-");
    EXPECT_STREQ(g_decimalSign, ".");
    // Position 1 sets the symbol directly after the amount. Its percent signs must come out as
    // plain text; taken as a format, %s and %n would read or write through arguments that were not
    // passed.
    EXPECT_EQ(FormatMoney(1.5), "1.500000000%s%n%s%n-");

    // Text that is not a number gives the default of 2 digits, and of ",;" only the first
    // character is kept.
    Set(kIntlCurrencyDigits, "two");
    Set(kIntlDecimalSign, ",;");
    ReadCurrencySettings();
    EXPECT_EQ(g_currencyDigits, 2);
    EXPECT_STREQ(g_decimalSign, ",");
    EXPECT_EQ(FormatMoney(1.5), "1,50%s%n%s%n-");
}

}  // namespace
