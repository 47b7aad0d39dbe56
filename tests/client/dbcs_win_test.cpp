// Under a double-byte ANSI code page (this test runs with Wine's code page 932): the console's
// start-up takes the lead bytes from the system, and a node name cut at its 63-byte limit keeps
// whole characters only.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/lead_bytes_win32.h"
#include "client/next_token.h"
#include "client/report_request.h"
#include "client/report_traffic_data.h"

namespace {
CDvgDoc* const kDoc = reinterpret_cast<CDvgDoc*>(0x1000);

// The name the console keeps from a one-entry IP table reply.
std::string KeptName(const std::string& name) {
    ReportRequest request;
    request.commandId = 32833;
    request.reportKind = 3;
    request.colorScheme = 1;
    request.flagsB = 0x10000;
    IPReportData data;
    data.Init(request, kDoc);
    std::string reply = FormatRequestText(request) + '\0' + "Sites:1:" + name + '\0' + "5:10.0.0.5::1:";
    data.Parse(reply.data(), unsigned(reply.size()), 1);
    data.Parse(nullptr, 0, 0);
    if (!data.IsComplete() || data.m_siteCount != 1)
        return "<no entry>";
    return data.m_sites[0].name;
}
}  // namespace

TEST(DoubleByteCodePage, StartUpTakesTheLeadBytesAndNamesAreCutAtCharacters) {
    ASSERT_EQ(GetACP(), 932u) << "the test needs Wine's Japanese code page (LC_ALL and LOCPATH)";
    const std::string kana = "\x82\xA0";  // one double-byte character
    const std::string a62(62, 'a');
    // Before start-up nothing knows the lead bytes: the cut splits the character.
    EXPECT_EQ(KeptName(a62 + kana), a62 + "\x82");

    UseSystemLeadBytes();
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(c)), IsDBCSLeadByte(BYTE(c)) != FALSE) << c;
    struct Case {
        std::string name, kept;
    } const cases[] = {
        {a62 + kana, a62},                             // the character would end past the limit
        {std::string(61, 'a') + kana + "b", std::string(61, 'a') + kana},  // it ends at the limit
        {kana + kana + "x", kana + kana + "x"},        // short names stay whole
        {std::string(70, 'z'), std::string(63, 'z')},  // single bytes at the limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptName(c.name), c.kept) << c.name.size();
}
