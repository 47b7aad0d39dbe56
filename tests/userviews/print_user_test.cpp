// File > Print... of a report table in the real console, through the system's print dialog (OK
// clicked) into the CUPS PDF printer; print_pages_check.sh reads every page back. Once with a
// service that echoes the period as absolute times, once with one that echoes it as sent.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/appshell/user_input.h"
#include "tests/userviews/console_session.h"

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string WinPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::set<std::string> PdfFiles(const std::string& dir) {
    std::set<std::string> names;
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((dir + "\\*.pdf").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.insert(f.cFileName);
    while (FindNextFileA(h, &f));
    FindClose(h);
    return names;
}

DWORD FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a) ? a.nFileSizeLow : 0;
}

// Waits for a PDF that was not in before and whose size has settled; moves it to target.
bool TakeNewPdf(const std::string& dir, const std::set<std::string>& before, const std::string& target) {
    std::string found;
    DWORD lastSize = 0;
    int steady = 0;
    bool ok = WaitUntil(
        [&] {
            if (found.empty())
                for (const std::string& name : PdfFiles(dir))
                    if (!before.count(name)) found = dir + "\\" + name;
            if (found.empty()) return false;
            DWORD size = FileSize(found);
            steady = size != 0 && size == lastSize ? steady + 1 : 0;
            lastSize = size;
            return steady >= 3;  // the printer has finished writing it
        },
        60000);
    return ok && MoveFileExA(found.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
}

void PrintTopSites(const char* name, const char* address, EchoPeriod echo) {
    const std::string pdfDir = WinPath(Env("DVG_PDF_DIR"));
    ASSERT_FALSE(Env("DVG_PDF_DIR").empty()) << "no test printer (scripts/test-env.d/cups.sh)";
    ServiceOptions options;
    options.fixedNow = 1700000000;
    options.echoPeriod = echo;
    ConsoleSession session(name, address, options);
    ASSERT_TRUE(session.Started());
    HWND main = session.Main();

    // Reports > Top Sites, as a table of the last week.
    ASSERT_TRUE(BringToFront(main));
    ASSERT_TRUE(ChooseMenuPath(main, "Reports>Top Sites..."));
    ASSERT_TRUE(session.AnswerOptions("Top Sites", IDC_VIEW_TABLE, IDC_LAST_WEEK));
    HWND report = session.WaitForReportWindow("Top Sites");
    ASSERT_NE(report, nullptr) << "no report window";
    HWND list = session.WaitForTable(report, 100);
    ASSERT_NE(list, nullptr) << "the report shows no table of several pages";
    const int rows = ListRowCount(list);
    std::vector<std::vector<std::string>> cells = ListRows(list, 0, rows);
    ASSERT_EQ(int(cells.size()), rows);

    // File > Print..., OK in the print dialog.
    std::set<std::string> before = PdfFiles(pdfDir);
    ASSERT_TRUE(BringToFront(main));
    ASSERT_TRUE(ChooseMenuPath(main, "File>Print..."));
    ConsoleBox dialog;
    ASSERT_TRUE(session.Console().WaitForDialog("Print", dialog, 20000)) << "no print dialog";
    ASSERT_TRUE(BringToFront(dialog.wnd));
    ConsoleSession::ClickControl(dialog.wnd, IDOK);
    const std::string pdf = WinPath(Env("DVG_RUN_DIR")) + "\\" + name + ".pdf";
    ASSERT_TRUE(TakeNewPdf(pdfDir, before, pdf)) << "no PDF came from the printer";

    // What the pages must show, for the check script: the title, the rows' first and last cells.
    std::ofstream expect(WinPath(Env("DVG_RUN_DIR")) + "\\" + name + ".expect", std::ios::binary);
    expect << "title=" << WindowText(report) << "\n" << "rows=" << rows << "\n";
    for (const auto& row : cells) expect << "row=" << (row.empty() ? "" : row[0]) << "\n";
}

}  // namespace

TEST(PrintUser, TopSitesTableWithAbsolutePeriodEcho) {
    PrintTopSites("print-absolute", "127.0.0.7", EchoPeriod::Absolute);
}

TEST(PrintUser, TopSitesTableWithPeriodEchoedAsSent) {
    PrintTopSites("print-as-sent", "127.0.0.8", EchoPeriod::AsSent);
}

