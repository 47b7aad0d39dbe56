// The report view's commands under Wine: the View menu's commands on the document's request, the
// popup menus of the table and the bar list, follow-up reports, properties and the default
// follow-up, against the sample service on loopback.
#include "tests/view/view_fixture.h"

#include "app/reports/view_commands_core.h"

#include <functional>
#include <typeinfo>

#include "app/settings.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "dialogs/config/group_config_dlg.h"
#include "dialogs/config/node_properties_dlg.h"
#include "dialogs/prefs/prefs_sheet.h"
#include "dialogs/report/naming_dialogs.h"
#include "framework/common_dialogs.h"
#include "tests/reports/report_fixture.h"

namespace {
// Cuts the view off from what would stop a test: follow-up reports are recorded instead of opened,
// and dialogs are recorded by type name and answered at once instead of run modally. The default
// answer is Cancel; a test replaces it to fill in a dialog or check its fields.
class RecordingView : public CDvgView {
public:
    std::vector<ReportRequest> opened;
    std::vector<std::string> dialogs;
    std::function<int(CDialog&)> answer = [](CDialog&) { return IDCANCEL; };
    bool OpenFollowUp(ReportRequest& request) override {
        opened.push_back(request);
        return true;
    }
    int RunDialog(CDialog& dlg) override {
        // typeid on the reference yields the derived dialog's type, which the tests compare by
        // name.
        dialogs.push_back(typeid(dlg).name());
        return answer(dlg);
    }
};

class TestCmdUI : public CCmdUI {
public:
    bool enabled = true;
    // Stays -1 if the handler does not call SetRadio, which matches neither expected 0 nor 1.
    int radio = -1;
    void Enable(bool on) override { enabled = on; }
    void SetRadio(bool on) override { radio = on; }
};

// A popup as the user would answer it: the submenu's first command tells which popup it is.
struct PopupSeen {
    UINT first = 0;
    UINT chosen = 0;
    HMENU menu = nullptr;
    int count = 0;
    std::vector<std::pair<UINT, bool>> states;  // command, enabled
};
}  // namespace

class ViewCommandsTest : public ViewTest {
protected:
    CDvgView* NewView() override { return new RecordingView; }
    RecordingView& View() { return *static_cast<RecordingView*>(m_view); }
    // Runs f with a popup handler that records the popup and answers choose (0: none).
    PopupSeen WithPopup(UINT choose, const std::function<void()>& f) {
        PopupSeen seen;
        // The handler answers in place of the user and is removed when this function returns, so
        // the popup has to open within f or the pumping after it.
        ScopedPopupMenuHandler handler([&](HMENU menu, UINT, int, int, HWND) -> UINT {
            ++seen.count;
            seen.first = GetMenuItemID(menu, 0);
            // GetMenuState returns -1 for a command the menu lacks, so states lists just the items
            // present.
            for (UINT id : {32882u, 32883u, 32884u, 32899u, 32900u}) {
                UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
                if (state != UINT(-1)) seen.states.push_back({id, !(state & MF_GRAYED)});
            }
            seen.chosen = choose;
            return choose;
        });
        f();
        // Lets a command that was posted arrive before the caller checks its effect.
        Pump(100);
        return seen;
    }
    bool StateOf(const PopupSeen& s, UINT id) {
        for (auto& [cmd, on] : s.states)
            if (cmd == id) return on;
        // A missing item fails the test here, as the false alone would read as disabled.
        ADD_FAILURE() << "no item " << id;
        return false;
    }
};

TEST_F(ViewCommandsTest, ViewMenuCommandsRewriteTheDocumentRequestAndRefresh) {
    ASSERT_TRUE(Run(CommandRequest(32817)));
    // Read before the command, because the request changes during SendMessage while the refresh
    // follows later from the queue.
    uint32_t refreshes = m_doc->m_refreshCount;
    m_view->SendMessage(WM_COMMAND, 32867);  // Display Sites
    EXPECT_EQ(m_doc->m_request.commandId, 32818u);
    EXPECT_TRUE(m_doc->m_request.flagsA & RQA_BY_SITES);
    // The first wait lets a running request end, the pump delivers the posted Refresh, and the
    // second wait covers the request that it starts.
    ASSERT_TRUE(WaitDone());
    Pump(200);
    ASSERT_TRUE(WaitDone());
    EXPECT_GT(m_doc->m_refreshCount, refreshes) << "the posted Refresh ran";
    EXPECT_EQ(m_view->m_viewRequest.commandId, 32818u);

    m_view->SendMessage(WM_COMMAND, 32868);  // Overview: the table
    Pump(200);
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(m_view->GetDisplayMode(), 2);
    EXPECT_TRUE(m_view->m_table.IsWindowVisible());

    // Leaves the overview first, since its kind 9 disables colouring commands such as 32871.
    m_view->SendMessage(WM_COMMAND, 32866);
    Pump(200);
    ASSERT_TRUE(WaitDone());
    m_view->SendMessage(WM_COMMAND, 32869);  // Incoming/Outgoing
    m_view->SendMessage(WM_COMMAND, 32825);  // Show Usage Time
    EXPECT_EQ(m_doc->m_request.colorScheme, 2u);
    EXPECT_FALSE(m_doc->m_request.flagsA & RQA_VOLUME);
    Pump(200);
    ASSERT_TRUE(WaitDone());

    // Update handlers read the view's request.
    struct Case {
        UINT id;
        bool enabled;
        int radio;
    } cases[] = {{32869, true, 1}, {32870, true, 0}, {32871, true, 0}, {32825, true, 1}, {32824, true, 0},
                 {32820, true, 1}, {32822, false, 0}, {32821, false, 0}};
    // The marks follow from the two commands above: scheme 2 marks 32869 and the cleared volume
    // bit marks 32825. 32821 and 32822 stay disabled because the report has no rating filter.
    for (const Case& c : cases) {
        TestCmdUI ui;
        ui.m_nID = c.id;
        EXPECT_TRUE(m_view->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &ui)) << c.id;
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
        EXPECT_EQ(ui.radio, c.radio) << c.id;
    }

    // Configure without the options dialog reruns the request unchanged.
    ReportRequest before = m_doc->m_request;
    refreshes = m_doc->m_refreshCount;
    m_view->SendMessage(WM_COMMAND, 32827);
    Pump(200);
    ASSERT_TRUE(WaitDone());
    EXPECT_GT(m_doc->m_refreshCount, refreshes);
    EXPECT_EQ(FormatRequestText(m_doc->m_request), FormatRequestText(before));
}

TEST_F(ViewCommandsTest, TableRightClicksOpenNodePopupsAndFollowUps) {
    ReportRequest r = CommandRequest(32817);
    // Kind 2 shows report 32817 in the table; the bar list test below runs the same command
    // without it.
    r.reportKind = 2;
    ASSERT_TRUE(Run(r));
    ASSERT_TRUE(m_view->m_table.IsWindowVisible());
    auto* tt = dynamic_cast<TTReportData*>(m_doc->m_result);
    ASSERT_NE(tt, nullptr);
    // The first data row and its nodes.
    int item = -1;
    // Item data is the index of the result row behind a table line, and a negative one marks a
    // line without a row. The search takes the first line whose row has a main destination, as the
    // site popup needs it.
    for (int i = 0; i < m_view->m_table.GetItemCount() && item < 0; ++i)
        if (m_view->m_table.GetItemData(i) >= 0 && tt->GetRows()[m_view->m_table.GetItemData(i)].mainDestId != 0) item = i;
    ASSERT_GE(item, 0);
    const TrafficRow& row = tt->GetRows()[m_view->m_table.GetItemData(item)];

    // The last argument names the clicked column: 2019 opens the user popup for the row's node,
    // 2022 below the site popup for its main destination. Answering 32874 makes the view ask for a
    // detail.
    PopupSeen user = WithPopup(32874, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, item, 2019); });
    EXPECT_EQ(user.first, 32873u) << "UserPop";
    ASSERT_EQ(View().opened.size(), 1u);
    // This reference into the vector is good until the next follow-up is recorded.
    const ReportRequest& detail = View().opened[0];
    EXPECT_EQ(detail.commandId, 32828u);
    EXPECT_EQ(int32_t(detail.selectedNode), row.nodeId);
    EXPECT_EQ(detail.start, r.start) << "a detail keeps the period";
    EXPECT_EQ(detail.reportKind, 2u);
    // The target is cleared once the command has run, so a later popup command cannot act on this
    // node.
    EXPECT_EQ(m_view->m_popupTarget, 0);

    PopupSeen site = WithPopup(32876, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, item, 2022); });
    EXPECT_EQ(site.first, 32876u) << "SitePop for the main destination";
    const SiteNode* dest = m_doc->m_result->FindSiteAlias(row.mainDestId);
    ASSERT_NE(dest, nullptr);
    EXPECT_EQ(StateOf(site, 32882), dest->ipAddress != 0);
    EXPECT_EQ(StateOf(site, 32884), dest->ipAddress != 0);
    EXPECT_EQ(StateOf(site, 32900), g_dbVersion == 3);
    ASSERT_EQ(View().opened.size(), 2u);
    EXPECT_EQ(View().opened[1].commandId, 32863u);
    EXPECT_EQ(View().opened[1].reportKind, 6u);
    EXPECT_EQ(View().opened[1].end - View().opened[1].start, 86400);

    // Other columns, special rows and a click without a complete result do nothing.
    PopupSeen none = WithPopup(0, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, item, 2021); });
    EXPECT_EQ(none.count, 0);
    none = WithPopup(0, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, m_view->m_table.GetItemCount() + 5, 2019); });
    EXPECT_EQ(none.count, 0);
    // A column click sorts the visible table.
    m_view->SendMessage(CWM_LIST_COLUMNCLICK, 0, 0);
    EXPECT_EQ(m_view->m_table.m_sortColumn, 0);
}

TEST_F(ViewCommandsTest, RatingCellFollowUpCoversItsDayAndRating) {
    ASSERT_TRUE(Run(CommandRequest(32854)));
    auto* bx = dynamic_cast<ByXReportData*>(m_doc->m_result);
    ASSERT_NE(bx, nullptr);
    ASSERT_GT(bx->GetRowCount(), 0u);
    int item = -1;
    for (int i = 0; i < m_view->m_table.GetItemCount() && item < 0; ++i)
        if (m_view->m_table.GetItemData(i) >= 0) item = i;
    ASSERT_GE(item, 0);
    uint32_t start = bx->GetRows()[m_view->m_table.GetItemData(item)].periodStart;
    // Column 2030 stands for rating 3, and the click narrows the saved request to that rating and
    // day whether or not a popup opens.
    PopupSeen seen = WithPopup(32874, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, item, 2030); });
    // Whether the cell names a node depends on the sample data, so both outcomes are checked.
    if (seen.count == 0) {
        // The cell names no node: the saved request waits for the next popup.
        EXPECT_TRUE(m_view->m_useSaved);
        EXPECT_EQ(m_view->m_savedRequest.filterValue, 3u);
        EXPECT_EQ(uint32_t(m_view->m_savedRequest.start), start);
        EXPECT_EQ(uint32_t(m_view->m_savedRequest.end), start + 86400);
        return;
    }
    ASSERT_EQ(View().opened.size(), 1u);
    const ReportRequest& f = View().opened[0];
    EXPECT_EQ(f.filterDimension, 5u);
    EXPECT_EQ(f.filterValue, 3u);
    EXPECT_EQ(uint32_t(f.start), start);
    EXPECT_EQ(uint32_t(f.end), start + 86400);
    // The narrowed request serves one follow-up and is then replaced by the view's own.
    EXPECT_FALSE(m_view->m_useSaved);
    EXPECT_EQ(m_view->m_savedRequest.start, m_view->m_viewRequest.start) << "the next follow-up uses the full report";
}

TEST_F(ViewCommandsTest, BarListClicksPopupsAndDefaultFollowUp) {
    ASSERT_TRUE(Run(CommandRequest(32817)));
    ASSERT_TRUE(m_view->m_barList.IsWindowVisible());
    auto* tt = dynamic_cast<TTReportData*>(m_doc->m_result);
    ASSERT_NE(tt, nullptr);
    int rowIndex = -1;
    // The row needs both a node and a main destination, or parts 1 and 2 of the bar line would
    // have nothing to open a popup for.
    for (uint32_t i = 0; i < tt->GetRowCount() && rowIndex < 0; ++i)
        if (tt->GetRows()[i].mainDestId != 0 && tt->GetRows()[i].nodeId != 0) rowIndex = int(i);
    ASSERT_GE(rowIndex, 0);
    const TrafficRow& row = tt->GetRows()[rowIndex];

    // The last argument is the part of the bar line that was hit: 3 the bar, 1 the node's name, 2
    // the main destination, 0 none of them. Answering 0 chooses nothing, so no follow-up is
    // recorded yet.
    EXPECT_EQ(WithPopup(0, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, rowIndex, 3); }).first, 32879u) << "BarPop";
    EXPECT_EQ(WithPopup(0, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, rowIndex, 1); }).first, 32873u);
    EXPECT_EQ(WithPopup(0, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, rowIndex, 2); }).first, 32876u)
        << "the main destination's site popup";
    EXPECT_EQ(WithPopup(0, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, rowIndex, 0); }).count, 0);

    // Right button on the view's own area: BarView; the sort command reaches the bar list.
    PopupSeen barView = WithPopup(32894, [&] {
        m_view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 5));
    });
    EXPECT_EQ(barView.first, 32893u);

    // Double click on a name: the properties of that node.
    View().answer = [](CDialog&) { return IDCANCEL; };
    m_view->SendMessage(CWM_LIST_DBLCLICK, rowIndex, 1);
    ASSERT_EQ(View().dialogs.size(), 1u);
    EXPECT_EQ(View().dialogs[0], typeid(CUserPropertiesDlg).name());
    m_view->SendMessage(CWM_LIST_DBLCLICK, rowIndex, 2);
    ASSERT_EQ(View().dialogs.size(), 2u);
    EXPECT_EQ(View().dialogs[1], typeid(CSitePropertiesDlg).name());

    // Double click on a bar with DefaultReportType 2: Detail at once.
    thePreferences.Prefs().defaultReport = 2;
    m_view->SendMessage(CWM_LIST_DBLCLICK, rowIndex, 3);
    EXPECT_EQ(View().dialogs.size(), 2u) << "not asked";
    ASSERT_EQ(View().opened.size(), 1u);
    EXPECT_EQ(View().opened[0].commandId, 32828u);
    EXPECT_EQ(int32_t(View().opened[0].selectedNode), row.nodeId);
    // With 0 the dialog asks first; Cancel ends there, Timeline opens the timeline.
    thePreferences.Prefs().defaultReport = 0;
    m_view->SendMessage(CWM_LIST_DBLCLICK, rowIndex, 3);
    ASSERT_EQ(View().dialogs.size(), 3u);
    EXPECT_EQ(View().dialogs[2], typeid(CReportTypeDlg).name());
    EXPECT_EQ(View().opened.size(), 1u);
    View().answer = [](CDialog& d) {
        // Writes the choice as the dialog's controls would: 0 is the timeline, 1 the detail.
        static_cast<CReportTypeDlg&>(d).m_reportChoice = 0;
        return IDOK;
    };
    m_view->SendMessage(CWM_LIST_DBLCLICK, rowIndex, 3);
    ASSERT_EQ(View().opened.size(), 2u);
    EXPECT_EQ(View().opened[1].commandId, 32862u);

    // Properties of a group: the group configuration with that group first.
    View().answer = [](CDialog& d) {
        EXPECT_EQ(static_cast<CGroupConfigDlg&>(d).m_firstGroupId, 0x7FFF0002u);
        return IDCANCEL;
    };
    // Set by hand in place of a right click on the group.
    m_view->m_popupTarget = 0x7FFF0002;
    m_view->SendMessage(WM_COMMAND, 32875);
    // Two property dialogs, two report-type dialogs and this one make five.
    ASSERT_EQ(View().dialogs.size(), 5u);
    EXPECT_EQ(View().dialogs[4], typeid(CGroupConfigDlg).name());
    // Without a target a popup command does nothing.
    m_view->SendMessage(WM_COMMAND, 32875);
    // The command before used up the target, so the same command adds no sixth dialog.
    EXPECT_EQ(View().dialogs.size(), 5u);

    // Set Default Report runs the dialog from the preference.
    thePreferences.Prefs().defaultReport = 2;
    View().answer = [](CDialog& d) {
        auto& type = static_cast<CReportTypeDlg&>(d);
        // Preference 2 shows as choice 1 with the do-not-ask box set: the stored value is the
        // choice plus one, and 0 is left to mean ask.
        EXPECT_EQ(type.m_reportChoice, 1);
        EXPECT_EQ(type.m_doNotAsk, 1);
        return IDCANCEL;
    };
    m_view->SendMessage(WM_COMMAND, 32885);
    ASSERT_EQ(View().dialogs.size(), 6u);
    EXPECT_EQ(View().dialogs[5], typeid(CReportTypeDlg).name());
    // The preferences are global, so the asking default is put back for later tests.
    thePreferences.Prefs().defaultReport = 0;
}

TEST_F(ViewCommandsTest, PerformanceBarsHaveNoSecondNode) {
    ASSERT_TRUE(Run(CommandRequest(32916)));
    ASSERT_GT(m_doc->m_result->m_sitesRead, 0);
    EXPECT_EQ(WithPopup(0, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, 0, 2); }).count, 0) << "a beep only";
    EXPECT_EQ(WithPopup(0, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, 0, 3); }).first, 32879u);
}

TEST_F(ViewCommandsTest, AccessLogUrlOpensOnlyWebLinks) {
    ReportRequest r = CommandRequest(32887);
    r.selectedNode = 0;
    ASSERT_TRUE(Run(r));
    ASSERT_TRUE(m_view->m_table.IsWindowVisible());
    int item = -1;
    for (int i = 0; i < m_view->m_table.GetItemCount() && item < 0; ++i)
        if (!m_view->m_table.GetItemText(i, 2).empty()) item = i;
    if (item < 0) GTEST_SKIP() << "the sample log has no URL";
    std::vector<std::string> opened;
    // Takes the place of the shell. It captures a local by reference and is therefore removed
    // before the function ends.
    g_viewShellOpen = [&](const std::string& link) {
        opened.push_back(link);
        return true;
    };
    // The command reads its row from the last right click, which is set here without opening a
    // popup.
    m_view->m_table.m_lastRightClickRow = item;
    m_view->SendMessage(WM_COMMAND, 32892);
    g_viewShellOpen = nullptr;
    std::string text = m_view->m_table.GetItemText(item, 2);
    // The sample text may be either kind of link: a refused one must open nothing, an accepted one
    // must arrive unchanged and once.
    if (SafeUrlToOpen(text).empty())
        EXPECT_TRUE(opened.empty()) << text;
    else
        EXPECT_EQ(opened, std::vector<std::string>{text});
}

namespace {
// The options hook is a plain function pointer and cannot capture, so the fake takes its answer
// from these globals and leaves its findings in them.
int g_optionsCalls = 0;
uint32_t g_optionsMask = 0;
bool g_optionsAnswer = false;
// The options dialog as the user would answer it: changes the colouring and the kind.
bool FakeOptions(ReportRequest& r, uint32_t mask) {
    ++g_optionsCalls;
    g_optionsMask = mask;
    if (!g_optionsAnswer) return false;
    // Both values differ from the overview's scheme 5 and kind 9, so the test can see them set
    // back.
    r.colorScheme = 2;
    r.reportKind = 1;
    return true;
}
}  // namespace

TEST_F(ViewCommandsTest, ConfigureReappliesTheOverviewLayoutAfterOk) {
    ASSERT_TRUE(Run(CommandRequest(32848)));
    EditReportOptionsFn previous = g_editReportOptions;
    g_editReportOptions = &FakeOptions;
    g_optionsCalls = 0;

    g_optionsAnswer = false;
    std::string before = FormatRequestText(m_doc->m_request);
    uint32_t refreshes = m_doc->m_refreshCount;
    m_view->SendMessage(WM_COMMAND, 32827);
    Pump(200);
    EXPECT_EQ(g_optionsCalls, 1);
    EXPECT_EQ(g_optionsMask, 0x81u);
    EXPECT_EQ(FormatRequestText(m_doc->m_request), before) << "Cancel changes nothing";
    EXPECT_EQ(m_doc->m_refreshCount, refreshes) << "and does not refresh";

    g_optionsAnswer = true;
    m_view->SendMessage(WM_COMMAND, 32827);
    // Checked before any pumping: the layout is reapplied within the command itself, ahead of the
    // refresh.
    EXPECT_EQ(m_doc->m_request.reportKind, 9u) << "the overview layout again";
    EXPECT_EQ(m_doc->m_request.colorScheme, 5u);
    Pump(200);
    ASSERT_TRUE(WaitDone());
    EXPECT_GT(m_doc->m_refreshCount, refreshes);
    g_editReportOptions = previous;
}

namespace {
// A finished result of a request from its node table and body texts.
DVGReportData* ResultOf(ReportRequest request, const std::string& sites, const std::string& body) {
    RegisterReportReplies();
    DVGReportData* data = CreateReportData(request, nullptr);
    // The s suffix keeps the zero byte between the request and the node table; a plain literal
    // would end at it and append nothing.
    std::string text = FormatRequestText(request) + "\0"s + sites + body;
    std::vector<char> b(text.begin(), text.end());
    data->ParseFrame(b.data(), unsigned(b.size()), 1);
    if (!data->m_finished) data->ParseFrame(nullptr, 0, 0);
    return data;
}
}  // namespace

TEST_F(ViewCommandsTest, TrafficOverviewTopTalkerOfAnIpxRowComesFromTheSecondResult) {
    // IP: ports 80 (top alice) and 443; IPX: socket 0x451, top carol, whom only the IPX result
    // names.
    ReportRequest ip = MakeRequest(9, 6), ipx = MakeRequest(9, 7);
    ip.commandId = ipx.commandId = 32903;
    // The numbers are hexadecimal: 50 and 1BB are ports 80 and 443, the 5 after C00 is port 80's
    // top talker, and the 0 after 400 means that port 443 has none.
    DVGReportData* first = ResultOf(ip, SitesText(), "TrafficTypes:2:50:1BB:Rows:1:F4240:0:0:C00:5:400:0:"s);
    DVGReportData* second =
        ResultOf(ipx, "Sites:1:carol\0"s "9:10.0.0.9::1:"s, "TrafficTypes:1:451:Rows:1:F4240:0:0:1000:9:"s);
    ASSERT_TRUE(first->IsComplete() && second->IsComplete());
    // The document's own results are freed before its pointers are overwritten, as nothing else
    // here would release them; it then holds the planted ones.
    delete m_doc->m_result;
    delete m_doc->m_secondResult;
    m_doc->m_result = first;
    m_doc->m_secondResult = second;
    m_doc->m_request = ip;
    m_doc->m_secondRequest = ipx;
    m_doc->m_hasSecond = 1;
    // Called directly so that the table is built from the planted results.
    m_view->OnUpdate(nullptr, 0, nullptr);
    ASSERT_TRUE(m_view->m_table.IsWindowVisible());
    // #80, #443, #0451H, then the separator and the totals.
    ASSERT_EQ(m_view->m_table.GetItemText(2, 0), "#0451H");

    struct Case {
        int item;
        int32_t node;
    } cases[] = {{0, 5}, {2, 9}};
    for (const Case& c : cases) {
        // Emptied for each line, so index 0 is this line's follow-up.
        View().opened.clear();
        PopupSeen seen = WithPopup(32874, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, c.item, 2026); });
        EXPECT_EQ(seen.first, 32873u) << "UserPop for row " << c.item;
        ASSERT_EQ(View().opened.size(), 1u) << "row " << c.item;
        EXPECT_EQ(int32_t(View().opened[0].selectedNode), c.node) << "row " << c.item;
    }
    // Port 443 has no top talker: no popup.
    EXPECT_EQ(WithPopup(0, [&] { m_view->SendMessage(CWM_LIST_RIGHTCLICK, 1, 2026); }).count, 0);
}
