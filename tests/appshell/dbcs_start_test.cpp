// Under a double-byte ANSI code page (this test runs with Wine's code page 932): the console's
// start-up takes the lead bytes from the system, and a node name cut at its 63-byte limit keeps
// whole characters only.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "app/dvg_app.h"
#include "app/main_frame.h"
#include "client/lead_bytes_win32.h"
#include "client/next_token.h"
#include "client/report_request.h"
#include "client/report_traffic_data.h"
#include "standins/service_server.h"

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

// The console's own start-up, against the sample service, sets the table.
TEST(DoubleByteCodePage, ConsoleStartUpSetsTheLeadBytes) {
    ASSERT_EQ(GetACP(), 932u);
    const bool none[256] = {};
    SetLeadByteTable(none);
    SampleServiceServer service{ServiceOptions{}};
    std::string error;
    ASSERT_TRUE(service.StartThread("127.0.0.11", 16233, &error)) << error;
    std::ofstream("dvg.cfg") << "[Preferences]\r\nDVGServer=127.0.0.11\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n";
    theApp.m_hInstance = GetModuleHandleA(nullptr);
    theApp.m_cmdLine = "/nologo";
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_TRUE(IsLeadByte(0x82));
    EXPECT_TRUE(IsLeadByte(0xE0));
    EXPECT_FALSE(IsLeadByte('a'));
    EXPECT_FALSE(IsLeadByte(0xA1)) << "a single-byte katakana";
    if (CMainFrame* main = GetMainFrame()) {
        main->SendMessage(WM_CLOSE);
        DWORD start = GetTickCount();
        while (GetMainFrame() && GetTickCount() - start < 10000) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            Sleep(10);
        }
    }
    theApp.ExitInstance();
    service.Stop();
}
