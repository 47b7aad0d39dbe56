// The installation key and the per-user profile in the real registry of the test prefix.
#include <gtest/gtest.h>

#include <string>

#include "app/config_names.h"
#include "app/settings.h"
#include "app/setup_key.h"
#include "app/startup_settings.h"
#include "app/user_profile.h"
#include "test_files.h"

namespace {

// The key is opened, not created, so the check leaves the registry as it was. Any failure to open
// it counts as absent.
bool KeyExists(HKEY root, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Order matters here. The member backup_ saves the key while the fixture is constructed, before
// SetUp deletes it. It is destroyed after the destructor body has closed key_, so the old values
// go back with no test handle open. The flags and the version are globals of the process, which
// TearDown restores.
class SetupKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSetupKey);
        savedFlags_ = g_appFlags;
        savedVersion_ = g_dbVersion;
    }
    void TearDown() override {
        g_appFlags = savedFlags_;
        g_dbVersion = savedVersion_;
    }
    void CreateKey() {
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void SetString(const char* name, const std::string& text) {
        // The size counts the terminating NUL, as it should for REG_SZ. SetRaw is the way to store
        // text without one.
        RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
    }
    void SetRaw(const char* name, DWORD type, const void* data, DWORD size) {
        RegSetValueExA(key_, name, 0, type, static_cast<const BYTE*>(data), size);
    }
    void SetDword(const char* name, DWORD value) { SetRaw(name, REG_DWORD, &value, sizeof value); }
    void CloseKey() {
        // Clearing key_ lets the destructor call this again after a test has closed the key
        // itself.
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }
    ~SetupKeyTest() override { CloseKey(); }

    RegistryKeyBackup backup_{HKEY_LOCAL_MACHINE, kSetupKey};
    HKEY key_ = nullptr;
    int savedFlags_ = 0, savedVersion_ = 0;
};

TEST_F(SetupKeyTest, ReadsTextValues) {
    CreateKey();
    SetString(kSetupProgramDirectory, "C:\\Program Files\\Vigilox");
    SetString(kSetupUserName, "Ann Admin");
    SetString("Empty", "");
    // 259 characters and the NUL make 260 bytes, the longest text the reader accepts; one
    // character more is refused.
    SetString("Longest", std::string(259, 'a'));
    SetString("TooLong", std::string(260, 'a'));
    // Only the three letters are stored, so the reader has to end the text itself.
    SetRaw("Unterminated", REG_SZ, "abc", 3);
    // Seven bytes are the six characters and the NUL. The reader is expected to return %TEMP% as
    // written, not expanded.
    SetRaw("Expand", REG_EXPAND_SZ, "%TEMP%", 7);
    SetDword("Number", 5);
    CloseKey();

    struct Case {
        const char* name;
        bool ok;
        std::string text;
    } cases[] = {
        {kSetupProgramDirectory, true, "C:\\Program Files\\Vigilox"},
        {kSetupUserName, true, "Ann Admin"},
        {"Longest", true, std::string(259, 'a')},
        {"Unterminated", true, "abc"},
        {"Expand", true, "%TEMP%"},
        {"Empty", false, ""},
        {"TooLong", false, ""},  // never cut: a cut path would name another folder
        {"Number", false, ""},
        {kSetupCompanyName, false, ""},
    };
    for (const auto& c : cases) {
        // The preset text shows that a refused read empties the output instead of leaving the old
        // value in it.
        std::string out = "old";
        EXPECT_EQ(ReadSetupString(c.name, out), c.ok) << c.name;
        EXPECT_EQ(out, c.text) << c.name;
    }
}

TEST_F(SetupKeyTest, ReadsDwordValues) {
    CreateKey();
    SetDword(kSetupDatabaseVersion, 3);
    // Stored unsigned and returned signed: 0xFFFFFFFE comes back as -2.
    SetDword("AllBits", 0xFFFFFFFEu);
    SetString("Text", "3");
    SetRaw("Short", REG_BINARY, "\x01\x02", 2);
    CloseKey();

    struct Case {
        const char* name;
        int32_t value;
    } cases[] = {{kSetupDatabaseVersion, 3}, {"AllBits", -2}, {"Text", -1}, {"Short", -1}, {"Missing", -1}};
    // While the key exists the call succeeds in each case; a value that is missing, of the wrong
    // type or too short reads as -1. Only a missing key makes it return false.
    for (const auto& c : cases) {
        int32_t out = 77;
        EXPECT_TRUE(ReadSetupDword(c.name, out)) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
    }
}

// Without the key the two readers treat their output differently: the number keeps its 77, the
// text is emptied.
TEST_F(SetupKeyTest, MissingKeyLeavesTheOutputAloneAndStaysMissing) {
    int32_t out = 77;
    EXPECT_FALSE(ReadSetupDword(kSetupDatabaseVersion, out));
    EXPECT_EQ(out, 77);
    std::string text = "old";
    EXPECT_FALSE(ReadSetupString(kSetupComponents, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSetupKey));  // read only: nothing created
}

TEST_F(SetupKeyTest, InstallationSettings) {
    g_appFlags = 9;
    g_dbVersion = 0;
    ReadInstallationSettings();  // no key: flags 0, version left as it was
    EXPECT_EQ(g_appFlags, 0);
    EXPECT_EQ(g_dbVersion, 0);

    CreateKey();
    SetString(kSetupComponents, "5");
    SetDword(kSetupDatabaseVersion, 3);
    CloseKey();
    ReadInstallationSettings();
    EXPECT_EQ(g_appFlags, 5);
    // The flags are stored as decimal text but used as bits: "5" sets bits 4 and 1, and the
    // stand-alone flag has to share one of them.
    EXPECT_NE(g_appFlags & kAppFlagStandAlone, 0);
    EXPECT_EQ(g_dbVersion, 3);

    // Deleting the key first drops the version 3 stored above, so the -1 below comes from a value
    // that is really missing.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSetupKey);
    CreateKey();
    SetString(kSetupComponents, "many");
    CloseKey();
    ReadInstallationSettings();  // value missing: -1; flags not a number: 0
    EXPECT_EQ(g_appFlags, 0);
    EXPECT_EQ(g_dbVersion, -1);
}

constexpr char kTestSection[] = "DvgSettingsTest";

// The section's key is deleted before and after each test. That keeps values of an earlier run out
// and leaves the other sections of the profile alone.
class UserProfileTest : public ::testing::Test {
protected:
    static std::string Path() {
        return std::string("Software\\") + kProfileCompany + "\\" + kProfileApplication + "\\" + kTestSection;
    }
    void SetUp() override { DeleteRegistryTree(HKEY_CURRENT_USER, Path().c_str()); }
    void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, Path().c_str()); }
};

// Besides returning the caller's default, a read must not create the section as a side effect.
TEST_F(UserProfileTest, DefaultsWhenMissing) {
    EXPECT_EQ(ReadUserProfileInt(kTestSection, "Nothing", 1), 1);
    EXPECT_EQ(ReadUserProfileString(kTestSection, "Nothing", "dflt"), "dflt");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Path().c_str()));
}

// The values are first read back through the profile functions, then straight from the registry.
// The second part pins the key path and the value types, which a round trip alone would not
// notice.
TEST_F(UserProfileTest, ValuesLiveUnderTheMakerAndApplication) {
    ASSERT_TRUE(WriteUserProfileInt(kTestSection, kProfileShowWindow, 3));
    ASSERT_TRUE(WriteUserProfileInt(kTestSection, "Negative", -5));
    ASSERT_TRUE(WriteUserProfileString(kTestSection, "File", "tips.txt"));
    EXPECT_EQ(ReadUserProfileInt(kTestSection, kProfileShowWindow, 1), 3);
    EXPECT_EQ(ReadUserProfileInt(kTestSection, "Negative", 1), -5);
    EXPECT_EQ(ReadUserProfileString(kTestSection, "File", ""), "tips.txt");

    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Path().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, kProfileShowWindow, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 3u);
    char text[32];
    // The query above set size to 4, the bytes it returned. Without this reset the nine bytes of
    // "tips.txt" and its NUL would not fit the stated size and the call would fail.
    size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(key, "File", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(text, "tips.txt");
    RegCloseKey(key);
}

// Nothing is converted between types: the text "12" is not taken as a number, nor the number 12 as
// text.
TEST_F(UserProfileTest, AValueOfAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(WriteUserProfileString(kTestSection, "Number", "12"));
    ASSERT_TRUE(WriteUserProfileInt(kTestSection, "Text", 12));
    EXPECT_EQ(ReadUserProfileInt(kTestSection, "Number", 1), 1);
    EXPECT_EQ(ReadUserProfileString(kTestSection, "Text", "dflt"), "dflt");
}

}  // namespace
