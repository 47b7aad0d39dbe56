// Port names and card makers from real lookup files in the test's folder.
#include "app/lookup_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/lookup_names.h"
#include "test_files.h"

namespace {

class LookupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // IP keys are decimal and may be negative, while the IPX keys in the next file are
        // lower-case hexadecimal without padding. Both files hold an empty entry, because the two
        // kinds treat it differently.
        WriteTextFile("ipport.ini", "[Port]\r\n80=HTTP\r\n443=HTTPS\r\n-1=Minus\r\n7=\r\n");
        WriteTextFile("ipxport.ini", "[Port]\r\n451=NCP\r\nabcd=Upper Case Key\r\n4000=\r\n");
        WriteTextFile("advendor.ini", "[List: MAC Vendor]\r\n000C29=VMware\r\n00A0C9=Intel\r\n");
    }
    void TearDown() override {
        RemoveFile("ipport.ini");
        RemoveFile("ipxport.ini");
        RemoveFile("advendor.ini");
    }
};

TEST_F(LookupFiles, PortNamesByKind) {
    // Kinds 7 and 3 both read the IPX file, so 0x451 finds the key "451". The IPX default has four
    // upper-case hex digits and an H.
    struct Case {
        int kind;
        int32_t number;
        const char* name;
    } cases[] = {
        {kPortKindIp, 80, "HTTP"},
        {kPortKindIp, 443, "HTTPS"},
        {kPortKindIp, -1, "Minus"},
        {kPortKindIp, 81, "#81"},
        {kPortKindIp, 7, ""},  // an IP entry that is there but empty stays empty
        {7, 0x451, "NCP"},
        {7, 0xABCD, "Upper Case Key"},
        {7, 0x452, "#0452H"},
        {7, 0x4000, "#4000H"},  // an empty IPX entry gives the default
        {3, 0x451, "NCP"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPortName(c.kind, c.number), c.name) << c.kind << " " << c.number;
}

TEST_F(LookupFiles, MissingFilesGiveTheDefaults) {
    // Deletes the files that SetUp has just written. The framework calls TearDown once more after
    // the test, so RemoveFile has to put up with missing files. Names cached from an earlier test
    // would show up here as "HTTP" or "NCP".
    TearDown();
    EXPECT_EQ(GetPortName(kPortKindIp, 80), "#80");
    EXPECT_EQ(GetPortName(7, 0x451), "#0451H");
    const uint8_t mac[6] = {0x00, 0x0C, 0x29, 1, 2, 3};
    EXPECT_EQ(GetCardMaker(mac), "");
}

TEST_F(LookupFiles, PortNameIntoABuffer) {
    char out[128];
    std::memset(out, 'x', sizeof out);
    // Compares pointers: the function returns the caller's own buffer. The fill with 'x' keeps a
    // forgotten terminator from going unnoticed.
    EXPECT_EQ(GetPortName(kPortKindIp, 443, out, sizeof out), out);
    EXPECT_STREQ(out, "HTTPS");
    char small[4];
    // The size includes the NUL, so four bytes hold three letters of "HTTPS".
    GetPortName(kPortKindIp, 443, small, sizeof small);
    EXPECT_STREQ(small, "HTT");
    char one[1] = {'x'};
    // The smallest buffer has room for the NUL alone.
    GetPortName(kPortKindIp, 443, one, sizeof one);
    EXPECT_EQ(one[0], '\0');
}

TEST_F(LookupFiles, CardMakerByTheFirstThreeBytes) {
    // The last three bytes are not part of the key; they vary here to show that they are ignored.
    const uint8_t vmware[6] = {0x00, 0x0C, 0x29, 0xAA, 0xBB, 0xCC};
    const uint8_t intel[6] = {0x00, 0xA0, 0xC9, 0, 0, 0};
    const uint8_t unknown[6] = {0x12, 0x34, 0x56, 0, 0, 0};
    EXPECT_EQ(GetCardMaker(vmware), "VMware");
    EXPECT_EQ(GetCardMaker(intel), "Intel");
    EXPECT_EQ(GetCardMaker(unknown), "");
}

}  // namespace
