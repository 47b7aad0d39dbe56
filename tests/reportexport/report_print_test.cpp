// Prints a table report and a timeline into the CUPS PDF printer; print_check.sh reads the PDFs.
#include "tests/view/view_fixture.h"

#include <cstdlib>

#include "app/timeline_view.h"
#include "framework/print.h"
#include "tests/reports/report_fixture.h"

namespace {

// Prefix of the print job titles, taken from the environment if set. Each test adds its own
// ending, as in "report-print-table", so the jobs can be told apart.
std::string Title() {
    const char* t = std::getenv("DVG_PRINT_TITLE");
    return t ? t : "report-print";
}

// Answers the print dialog with a device context for the printer named "PDF". CreateDCA gives null
// if there is no such printer.
PrintDialogHandler ToPdf() {
    return [](CPrintInfo&) { return CreateDCA(nullptr, "PDF", nullptr, nullptr); };
}

}  // namespace

TEST_F(ViewTest, PrintsTheTable) {
    ASSERT_TRUE(Run(CommandRequest(32833)));  // the IP table
    ASSERT_GT(m_view->m_table.GetItemCount(), 0);
    m_doc->SetTitle((Title() + "-table").c_str());
    // The setter hands back the handler that was in place, which is restored after printing.
    // PrintPages is checked with EXPECT, so a failed print still reaches the restoring line.
    PrintDialogHandler previous = SetPrintDialogHandler(ToPdf());
    EXPECT_TRUE(m_view->PrintPages(false));
    SetPrintDialogHandler(previous);
    // The first cell's text, for the check of the PDF.
    std::printf("first-cell: %s\n", m_view->m_table.GetItemText(0, 0).c_str());
}

TEST_F(ViewTest, PrintsTheBarList) {
    ASSERT_TRUE(Run(CommandRequest(32817)));  // users, shown as the bar list
    ASSERT_GT(m_view->m_barList.m_rowCount, 0);
    m_doc->SetTitle((Title() + "-bars").c_str());
    PrintDialogHandler previous = SetPrintDialogHandler(ToPdf());
    EXPECT_TRUE(m_view->PrintPages(false));
    SetPrintDialogHandler(previous);
}

TEST_F(ViewTest, PrintsTheTimeline) {
    CTimeLineView::s_slotPauseMs = 0;
    m_doc->SetTitle((Title() + "-timeline").c_str());
    auto* tl = new CTimeLineView;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTimeLineView);
    context.m_pCurrentDoc = m_doc;
    ASSERT_TRUE(tl->CreateView(&m_host, &context));
    // 40 users active in each of 10 slots.
    std::string sites = "Sites:28:";
    // The count 28 above is hexadecimal for these 40 users. Adding '\0' as a character puts a real
    // null behind each name.
    for (int i = 0; i < 40; ++i) {
        char e[64];
        std::snprintf(e, sizeof e, "user%02d", i);
        sites += std::string(e) + '\0' + Hex(uint32_t(i)) + ":10.0.0." + std::to_string(i + 1) + "::1:";
    }
    std::string body = "TrafficTypes:4:0:1:2:3:Rows:A:";
    // "Rows:A:" announces ten slots, A being hexadecimal. Their times lie 900 apart, and each
    // holds 4 x 40 pairs, with the users running inside the types. Only the type at index 1 has
    // values: 258 and 7D0, or 600 and 2000.
    for (int o = 0; o < 10; ++o) {
        body += Hex(1000000 + uint32_t(o) * 900) + ":0:0:";
        for (int c = 0; c < 4; ++c)
            for (int l = 0; l < 40; ++l) body += c == 1 ? "258:7D0:" : "0:0:";
    }
    ReportRequest r = MakeRequest(6, 5);
    RegisterReportReplies();
    DVGReportData* data = CreateReportData(r, nullptr);
    // The request text and a null precede the data. The null is built as a one-character string,
    // since appending the literal "\0" would add nothing.
    std::string text = FormatRequestText(r) + std::string(1, '\0') + sites + body;
    std::vector<char> b(text.begin(), text.end());
    data->ParseFrame(b.data(), unsigned(b.size()), 1);
    // Data not finished by the single frame gets an empty closing one before completeness is
    // checked.
    if (!data->m_finished) data->ParseFrame(nullptr, 0, 0);
    ASSERT_TRUE(data->IsComplete());
    // The document's old result is freed before its pointer is replaced. The document then holds
    // the new one, so the test does not delete `data`.
    delete m_doc->m_result;
    m_doc->m_result = data;
    m_doc->m_request = r;
    tl->OnUpdate(nullptr, 0, nullptr);
    ASSERT_EQ(tl->m_ring.RowCount(), 40);
    PrintDialogHandler previous = SetPrintDialogHandler(ToPdf());
    EXPECT_TRUE(tl->PrintPages(false));
    SetPrintDialogHandler(previous);
    // Printing must leave no trace in the view: the printing state is back at 0 and the font back
    // at its height of -12.
    EXPECT_EQ(tl->m_printing, 0);
    EXPECT_EQ(tl->m_font.lfHeight, -12);
    tl->DestroyWindow();
}
