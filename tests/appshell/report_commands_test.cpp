// Report commands of the real console: the options dialog answered as a user would, and the
// request that reaches the sample service read from its request log.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_process.h"
#include "logged_service.h"
#include "res/resource.h"
#include "standins/service_server.h"

namespace {
constexpr const char kTitle[] = "Dorvale Vigilox";

}  // namespace

TEST(ConsoleReportCommands, OptionsDialogChoicesReachTheService) {
    std::string log = RunDir() + "/commands-service.log";
    std::remove(log.c_str());
    LoggedService service("127.0.0.3", log);
    ConsoleProcess console("commands", false);
    console.WriteFile("dvg.cfg", "[Preferences]\r\nDVGServer=127.0.0.3\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n"
                                 "[Coloring]\r\n2=In/Out traffic\r\n3=Application\r\n5=Rating\r\n");
    ASSERT_TRUE(console.Start());
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr) << "the main window did not open";

    // Top Sites as a table of the last week by volume.
    PostMessageA(main, WM_COMMAND, ID_TOP_SITES, 0);
    ConsoleBox box;
    ASSERT_TRUE(console.WaitForDialog("Top Sites", box));
    SendMessageA(GetDlgItem(box.wnd, IDC_LAST_WEEK), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(box.wnd, IDC_VIEW_TABLE), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(box.wnd, IDC_MEASURE_VOLUME), BM_CLICK, 0, 0);
    ConsoleProcess::Click(box.wnd, IDOK);
    std::string sites = service.WaitForReport("32818 ");
    // command start:end:interval flagsA flagsB dimension value node kind:sub:colour ...
    EXPECT_EQ(sites.substr(0, 38), "32818 -604800:0:0 7 50000 1 0 0 2:3:5 ") << sites;

    // Configure on the new window: the options dialog with the time range held.
    PostMessageA(main, WM_COMMAND, ID_CONFIGURE, 0);
    ASSERT_TRUE(console.WaitForDialog("Configure", box));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box.wnd, IDC_LAST_HOUR)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(box.wnd, IDC_VIEW_BAR_CHART)));
    ConsoleProcess::Click(box.wnd, IDCANCEL);
    for (int i = 0; i < 100 && IsWindow(box.wnd); ++i) Sleep(50);

    // Traffic types overview with both protocols: the IP and the IPX request.
    PostMessageA(main, WM_COMMAND, 32903, 0);
    ASSERT_TRUE(console.WaitForDialog("Traffic Types Overview", box));
    ConsoleProcess::Click(box.wnd, IDOK);
    std::string one = service.WaitForReport("32903 ", 0);
    std::string two = service.WaitForReport("32903 ", 1);
    // The window's two queries go out together, in either order.
    bool ipFirst = one.find(" 9:3:6 ") != std::string::npos;
    EXPECT_NE((ipFirst ? one : two).find(" 9:3:6 "), std::string::npos) << one << " / " << two;
    EXPECT_NE((ipFirst ? two : one).find(" 9:3:7 "), std::string::npos) << one << " / " << two;
    EXPECT_EQ(one.substr(0, 26), "32903 -3600:0:0 5 90000 1 ") << one;

    // The wizard, finished on its first page: a users bar chart of the last hour.
    PostMessageA(main, WM_COMMAND, ID_WIZARD, 0);
    ASSERT_TRUE(console.WaitForDialog("Users or Sites", box));
    SendMessageA(box.wnd, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
    EXPECT_EQ(service.WaitForReport("0 ").substr(0, 34), "0 -3600:0:0 4 d0000 1 0 0 1:3:5 -1") << "no wizard report";

    // Cancel opens nothing.
    size_t before = service.ReportTexts().size();
    PostMessageA(main, WM_COMMAND, ID_TOP_TALKER, 0);
    ASSERT_TRUE(console.WaitForDialog("Top Talker", box));
    ConsoleProcess::Click(box.wnd, IDCANCEL);
    Sleep(1500);
    for (size_t i = before; i < service.ReportTexts().size(); ++i)
        EXPECT_NE(service.ReportTexts()[i].rfind("32817 -3600:0:0 ", 0), 0u) << "a report window opened";

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(console.Wait(), 0u);
}
