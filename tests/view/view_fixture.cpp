/*
 * Runs a report view against a sample service on a thread of the test process, so that tests can
 * drive real requests over a socket. The service, its port and its script file are shared by the
 * suite, while each test gets its own host window, document and view. A test sets the script,
 * starts a request through the document, and then pumps messages until the document's pending
 * flags clear or an error is seen. Because replies reach the document only while messages are
 * pumped, a plain sleep would not replace these waits. Drawing is then read back from a memory
 * bitmap or saved from the window.
 */
#include "tests/view/view_fixture.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/reports/report_commands.h"
#include "app/settings.h"
#include "chart/chart_control.h"
#include "client/report_socket.h"
#include "client/request_socket.h"
#include "standins/service_server.h"
#include "tests/chartdraw/screen_png.h"

std::unique_ptr<SampleServiceServer> ViewTest::s_server;
std::string ViewTest::s_script;

// The dates are set again after the defaults, in both requests, so the range is 1699395200 to
// 1700000000 whatever the command chose. Either output pointer may be null.
ReportRequest CommandRequest(uint32_t command, ReportRequest* second, bool* hasSecond) {
    ReportRequest doc, r, s;
    bool two = false;
    ReportDialogOutcome outcome;
    outcome.start = int32_t(kNow - 7 * 86400);
    outcome.end = int32_t(kNow);
    outcome.now = int32_t(kNow);
    DefaultReportRequest(command, doc, outcome, r, s, two);
    r.start = s.start = int32_t(kNow - 7 * 86400);
    r.end = s.end = int32_t(kNow);
    r.refreshInterval = s.refreshInterval = 0;
    if (second) *second = s;
    if (hasSecond) *hasSecond = two;
    return r;
}

int Picture::Count(COLORREF c) const {
    int n = 0;
    for (COLORREF p : pixels) n += p == c;
    return n;
}

void ViewTest::SetUpTestSuite() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(1, 1), &wsa);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterChartClass(GetModuleHandleA(nullptr), 0);  // as the application does at start-up
    s_script = "view-script.txt";  // in the run folder
    SetScript("");
    ServiceOptions options;
    options.fixedNow = kNow;
    options.scriptFile = s_script;
    s_server = std::make_unique<SampleServiceServer>(options);
    std::string error;
    // Port 0 lets the system pick a free port, so the real number can be read only once the start
    // has succeeded.
    ASSERT_TRUE(s_server->StartThread("127.0.0.1", 0, &error)) << error;
    g_serverPort = s_server->Port();
    std::strcpy(g_serverAddress, "127.0.0.1");
    g_maxRunningReports = 16;
    RegisterReportReplies();
    UseReportSockets();
    UseStringTableForReportTexts();
    g_reportCompleteHook = &CDvgDoc::OnRequestComplete;
}

void ViewTest::TearDownTestSuite() {
    if (s_server) s_server->Stop();
    s_server.reset();
}

void ViewTest::SetScript(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the whole text has been handed
    // to the file on return.
    std::ofstream(s_script, std::ios::binary | std::ios::trunc) << text;
}

void ViewTest::SetUp() {
    SetScript("");
    g_showNumRows = 0;
    ASSERT_TRUE(m_host.CreateEx(0, CView::WindowClass(), "Report view", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                1000, 640, nullptr, nullptr));
    m_doc = new CDvgDoc;
    // The fixture keeps ownership of the document and deletes it in TearDown, after the view that
    // uses it.
    m_doc->m_bAutoDelete = false;
    m_view = NewView();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CDvgView);
    context.m_pCurrentDoc = m_doc;
    ASSERT_TRUE(m_view->CreateView(&m_host, &context));
    RECT r;
    m_host.GetClientRect(&r);
    m_view->MoveWindow(r);
    m_host.ShowWindow(SW_SHOW);
    SetForegroundWindow(m_host.m_hWnd);
    m_host.UpdateWindow();
}

void ViewTest::TearDown() {
    WaitDone(5000);
    if (m_view && m_view->IsWindow()) m_view->DestroyWindow();  // the view deletes itself
    m_view = nullptr;
    m_host.DestroyWindow();
    delete m_doc;
    m_doc = nullptr;
    Pump(50);
}

void ViewTest::Pump(unsigned ms) {
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

void ViewTest::Start(const ReportRequest& request, const ReportRequest* second) {
    m_doc->m_request = request;
    m_doc->m_hasSecond = second ? 1 : 0;
    if (second) m_doc->m_secondRequest = *second;
    m_doc->m_errorSeen = 0;
    m_doc->Refresh();
}

// Also returns true when the report failed, so callers must check the error flag or the result
// themselves. False means only a timeout.
bool ViewTest::WaitDone(unsigned ms) {
    DWORD start = GetTickCount();
    while (m_doc && (m_doc->m_pending || m_doc->m_secondPending) && !m_doc->m_errorSeen) {
        if (GetTickCount() - start > ms) return false;
        Pump(10);
    }
    Pump(30);
    return true;
}

bool ViewTest::Run(const ReportRequest& request, const ReportRequest* second) {
    Start(request, second);
    if (!WaitDone()) return false;
    return m_view->ResultComplete();
}

Picture ViewTest::DrawView() {
    Picture p;
    RECT r;
    m_view->GetClientRect(&r);
    p.width = r.right;
    p.height = r.bottom;
    HDC screen = GetDC(m_view->m_hWnd);
    HDC mem = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would lose
    // the colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, p.width, p.height);
    HGDIOBJ old = SelectObject(mem, bmp);
    FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    m_view->OnDraw(mem);
    p.pixels.resize(size_t(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.pixels[size_t(y) * p.width + x] = GetPixel(mem, x, y);
    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(m_view->m_hWnd, screen);
    return p;
}

void ViewTest::SaveScreen(const std::string& name) {
    SetForegroundWindow(m_host.m_hWnd);
    RedrawWindow(m_host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(150);
    EXPECT_TRUE(SaveScreenPng(m_host.m_hWnd, name)) << name;
}
