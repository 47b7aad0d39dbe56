#include "app/reports/report_export.h"

#include <gtest/gtest.h>

namespace {

ExportTable Table(int columns, int rows) {
    ExportTable t;
    for (int c = 0; c < columns; ++c) t.columns.push_back({"C" + std::to_string(c), true, c % 3, 50, true});
    for (int r = 0; r < rows; ++r) {
        t.rows.emplace_back();
        for (int c = 0; c < columns; ++c) t.rows.back().push_back(std::to_string(r) + "." + std::to_string(c));
    }
    return t;
}

std::string Csv(const ExportTable& t) {
    std::string out;
    EXPECT_TRUE(WriteCsv(t, [&](const char* p, size_t n) { out.append(p, n); return true; }));
    return out;
}

std::string Html(const ExportTable& t) {
    std::string out;
    EXPECT_TRUE(WriteHtml(t, [&](const char* p, size_t n) { out.append(p, n); return true; }));
    return out;
}

const std::string kHead = "<HTML>\r<HEAD>\r   <TITLE></TITLE>\r</HEAD>\r\r<CENTER><TABLE WIDTH=\"100%\" >\r\r";
const std::string kTail = "</TABLE></CENTER>\r\r</BODY></HTML>\r";

}  // namespace

TEST(ReportExport, CsvQuotingOfOutsideTexts) {
    ExportTable t;
    t.columns = {{"Name", true, 0, 10, true}, {"Volume", true, 1, 10, true}, {"", false, 0, 0, true}};
    t.rows = {{"a,b", "say \"hi\"", ""}, {"line\r\nbreak", "=cmd|' /C calc'!A0", std::string(200, 'x')}};
    std::string csv = Csv(t);
    EXPECT_EQ(csv, "\"Name\",\"Volume\",\"\"\r\n"
                   "\"a,b\",\"say \"\"hi\"\"\",\"\"\r\n"
                   "\"line\r\nbreak\",\"=cmd|' /C calc'!A0\",\"" + std::string(127, 'x') + "\"\r\n");
    EXPECT_EQ(CsvField("\""), "\"\"\"\"");
    EXPECT_EQ(Csv(ExportTable{}), "");  // no columns: an empty file
    ExportTable rowsOnly;
    rowsOnly.rows = {{"x"}};
    EXPECT_EQ(Csv(rowsOnly), "");
}

TEST(ReportExport, HtmlTemplateAlignmentAndTenColumns) {
    ExportTable t = Table(3, 1);
    std::string row = "<TR>\r"
                      "<TD VALIGN=CENTER>\r<LEFT><P>0.0</P></LEFT>\r</TD>\r\r"
                      "<TD VALIGN=CENTER>\r<RIGHT><P>0.1</P></RIGHT>\r</TD>\r\r"
                      "<TD VALIGN=CENTER>\r<CENTER><P>0.2</P></CENTER>\r</TD>\r\r"
                      "</TR>\r\r";
    std::string header = "<TR>\r"
                         "<TD VALIGN=CENTER>\r<LEFT><P>C0</P></LEFT>\r</TD>\r\r"
                         "<TD VALIGN=CENTER>\r<RIGHT><P>C1</P></RIGHT>\r</TD>\r\r"
                         "<TD VALIGN=CENTER>\r<CENTER><P>C2</P></CENTER>\r</TD>\r\r"
                         "</TR>\r\r";
    EXPECT_EQ(Html(t), kHead + header + row + kTail);
    std::string twelve = Html(Table(12, 2));
    EXPECT_NE(twelve.find("C9"), std::string::npos);
    EXPECT_EQ(twelve.find("C10"), std::string::npos);
    EXPECT_EQ(twelve.find("1.10"), std::string::npos);
    EXPECT_EQ(twelve.find('\n'), std::string::npos);  // CR only
    // No columns: the head, an empty header row, one empty row per table row, the tail.
    ExportTable none;
    none.rows = {{}, {}};
    EXPECT_EQ(Html(none), kHead + "<TR>\r</TR>\r\r" + "<TR>\r</TR>\r\r<TR>\r</TR>\r\r" + kTail);
    // A column whose format cannot be read ends the columns.
    ExportTable cut = Table(4, 1);
    cut.columns[2].formatRead = false;
    EXPECT_EQ(Html(cut).find("C2"), std::string::npos);
}

TEST(ReportExport, HtmlEscapesOutsideTexts) {
    ExportTable t;
    t.columns = {{"Site", true, 0, 10, true}};
    t.rows = {{"<script>alert(\"x\")</script>&"}};
    std::string html = Html(t);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;"), std::string::npos);
    EXPECT_EQ(HtmlText(std::string(130, 'a')).size(), 127u);
}

TEST(ReportExport, WriteErrorStopsAtOnce) {
    ExportTable t = Table(2, 5);
    int calls = 0;
    EXPECT_FALSE(WriteCsv(t, [&](const char*, size_t) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
    calls = 0;
    EXPECT_FALSE(WriteHtml(t, [&](const char*, size_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

#include "app/reports/print_layout.h"

TEST(ReportPrintLayout, TablePagesAndBlocks) {
    PrintPages p = TablePages(2650, 100, 30, 11);
    EXPECT_EQ(p.rowsPerPage, 25);
    EXPECT_EQ(p.pagesAcross, 2);
    EXPECT_EQ(p.pagesDown, 2);
    EXPECT_EQ(p.lastPage, 4);
    struct { int page, c0, n, r0, r1; } blocks[] = {{1, 0, 8, 0, 25}, {2, 8, 3, 0, 25}, {3, 0, 8, 25, 30}, {4, 8, 3, 25, 30}};
    for (auto& b : blocks) {
        PageBlock k = TablePageBlock(p, b.page, 11, 30);
        EXPECT_EQ(k.firstColumn, b.c0) << b.page;
        EXPECT_EQ(k.columns, b.n) << b.page;
        EXPECT_EQ(k.firstRow, b.r0) << b.page;
        EXPECT_EQ(k.endRow, b.r1) << b.page;
    }
    EXPECT_EQ(FooterPageText(2, 4, 1, 25), "Page 2 of 4 (#1 - #25)");
    PrintPages empty = TablePages(2650, 100, 0, 3);
    EXPECT_EQ(empty.lastPage, 1);
    EXPECT_EQ(TablePages(10, 100, 5, 1).rowsPerPage, 1);
    PrintPages bars = BarListPages(1000, 300, 7);
    EXPECT_EQ(bars.rowsPerPage, 3);
    EXPECT_EQ(bars.lastPage, 3);
}

TEST(ReportPrintLayout, FontsAlignmentAndColumns) {
    FontRecord f;
    f.height = 10;
    f.width = 5;
    FontRecord n = PrintFontOf(f, false, false);
    EXPECT_EQ(n.height, 200);
    EXPECT_EQ(n.width, 100);
    EXPECT_EQ(n.weight, 0);
    FontRecord lb = PrintFontOf(f, true, true);  // 10 * 14 / 10 = 14 points
    EXPECT_EQ(lb.height, 280);
    EXPECT_EQ(lb.weight, 700);
    f.height = 20;
    EXPECT_EQ(PrintFontOf(f, false, true).height, 24 * 20);
    EXPECT_EQ(PrintAlignmentOf(1), 1);
    EXPECT_EQ(PrintAlignmentOf(2), 2);
    EXPECT_EQ(PrintAlignmentOf(0x4000), 0);
    EXPECT_EQ(PrintAlignmentOf(3), 0);

    auto e = ColumnExtents({100, 300}, 0, 10240);  // usable 10240 - 480 + 240 = 10000
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].left, 0);
    EXPECT_EQ(e[0].right, 2500);
    EXPECT_EQ(e[1].left, 2740);
    EXPECT_EQ(e[1].right, 10240);  // capped at the content's right
    EXPECT_EQ(e[0].shadeRight, 2620);
    EXPECT_EQ(e[1].shadeLeft, 2620);
    EXPECT_EQ(e[1].shadeRight, 10240);
    EXPECT_TRUE(ColumnExtents({}, 0, 100).empty());
    auto zero = ColumnExtents({0, 0}, 0, 1000);
    EXPECT_EQ(zero[1].right, zero[1].left);
}
