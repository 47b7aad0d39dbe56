// Report views at scale under Wine, each beside its bare equivalent in the same run:
// - table, bar list, access log and timeline: request to filled, against a bare loopback transfer
//   of the very same reply bytes plus a bare list view filled with the same texts;
// - sorting by every column of the table and both bar-list orders, against a bare LVM_SORTITEMS
//   over keys made once per row;
// - twenty refreshes of the table: process memory after the first and the twentieth, and the
//   longest single message dispatch while a refresh ran.
// The sample service answers once per report kind; its replies are recorded and then replayed
// from a loopback server of this program, so the console and the bare transfer read the same
// bytes and neither waits for the service to build them.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/dvg_doc.h"
#include "app/dvg_view.h"
#include "app/reports/report_commands.h"
#include "app/settings.h"
#include "app/timeline_view.h"
#include "client/protocol.h"
#include "client/report_event_data.h"
#include "client/report_socket.h"
#include "client/report_traffic_data.h"
#include "client/request_socket.h"
#include "standins/service_server.h"

namespace {
// The service's clock and the end of the report periods below, so the period and the data match
// whatever the real date is.
constexpr uint32_t kNow = 1700000000;

// Milliseconds from the performance counter, good only for differences. The frequency is fixed
// while the system runs, so it is read once.
double Ms() {
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER v;
        QueryPerformanceFrequency(&v);
        return v;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Pump raises these two together whenever a dispatch beats the current maximum. The refresh loop
// sets the time back to 0 before each run to get a figure per refresh.
double g_longestDispatch = 0;
UINT g_longestMessage = 0;

// Empties the message queue and times each message on its own, so one slow handler shows up as a
// single long dispatch.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        double t = Ms();
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (Ms() - t > g_longestDispatch) {
            g_longestDispatch = Ms() - t;
            g_longestMessage = msg.message;
        }
    }
    // Waits for new input but at most 5 ms, so the caller neither spins nor goes long without
    // checking its own condition again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
}

// Sends the request through the document and keeps the message loop running until it is no longer
// pending, an error is seen or ten minutes pass. Success needs a result that is complete, so a
// reply broken off halfway counts as a failure.
bool RunQuery(CDvgDoc& doc, const ReportRequest& r) {
    doc.m_request = r;
    doc.m_hasSecond = 0;
    // Cleared before the refresh, as an error left by an earlier query could end the wait at its
    // first check.
    doc.m_errorSeen = 0;
    doc.Refresh();
    double start = Ms();
    while (doc.m_pending && !doc.m_errorSeen) {
        if (Ms() - start > 600000) return false;
        Pump();
    }
    return doc.m_result && doc.m_result->IsComplete();
}

// The floor of 0.001 ms keeps a bare time of zero from dividing by zero.
double Ratio(double a, double b) { return a / std::max(b, 0.001); }

// A stream socket may hand over fewer bytes than asked for, so this loops until all n have come.
// It gives false when the peer closes or an error occurs first, and true at once for n = 0, as
// with a request without payload.
bool ReadAll(SOCKET s, char* p, int n) {
    while (n > 0) {
        int got = recv(s, p, n, 0);
        if (got <= 0) return false;
        p += got;
        n -= got;
    }
    return true;
}

// Reads one request frame: the header, then the payload it announces.
bool ReadRequest(SOCKET s, std::vector<char>& frame) {
    frame.assign(kFrameHeaderSize, 0);
    if (!ReadAll(s, frame.data(), kFrameHeaderSize)) return false;
    FrameHeader h = ReadFrameHeader(reinterpret_cast<const unsigned char*>(frame.data()));
    // Growing the vector keeps the header at its front, so the frame ends up exactly as it was
    // received and can be passed on unchanged.
    frame.resize(size_t(kFrameHeaderSize) + h.length);
    return ReadAll(s, frame.data() + kFrameHeaderSize, h.length);
}

// Ends a connection after the last byte was sent: the peer closes first, nothing is reset.
void CloseAfterSend(SOCKET s) {
    // Shutting down only the sending side tells the peer that the reply is over while this side
    // can still read. Closing with unread input could reset the connection and cost the peer bytes
    // not yet read. The timeout of 10 seconds holds for each recv, so a silent peer cannot block
    // the server thread for good.
    shutdown(s, SD_SEND);
    DWORD timeout = 10000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    char sink[256];
    while (recv(s, sink, sizeof sink, 0) > 0) {
    }
    closesocket(s);
}

// A loopback server: while recording it passes one request to the sample service and keeps the
// reply; then it answers every request with the recorded reply.
class ReplayServer {
public:
    // Binds to a free loopback port and reads its number back before the thread starts. The thread
    // is started in the body, when all members exist, because Run uses flags that are declared
    // after thread_.
    explicit ReplayServer(int upstream) : upstream_(upstream) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(listen_, 8);
        thread_ = std::thread([this] { Run(); });
    }
    // Closing the listening socket makes a waiting accept fail, which lets Run return and the join
    // finish. A connection already being served is completed first.
    ~ReplayServer() {
        stop_ = true;
        closesocket(listen_);
        thread_.join();
    }
    int Port() const { return port_; }
    // Arms the recording for the next valid request only, so it must be called before that request
    // is sent.
    void Record() { recording_ = true; }
    // The server thread writes the reply and the request while recording, so callers read them
    // only after the recorded query has finished.
    const std::vector<char>& Reply() const { return reply_; }
    const std::vector<char>& Request() const { return request_; }

private:
    // Serves one connection at a time, with one request and one reply on each. While recording,
    // the whole reply is collected from the service before its first byte goes to the client,
    // which makes that run unfit for timing.
    void Run() {
        while (!stop_) {
            SOCKET c = accept(listen_, nullptr, nullptr);
            if (c == INVALID_SOCKET) return;
            std::vector<char> frame;
            if (!ReadRequest(c, frame)) {
                closesocket(c);
                continue;
            }
            if (recording_) {
                // Cleared before the service is asked, so the connections that follow get the
                // stored reply. If the service cannot be reached, the reply stays empty and the
                // client sees a close without data.
                recording_ = false;
                request_ = frame;
                reply_.clear();
                SOCKET u = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(u_short(upstream_));
                if (connect(u, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                    send(u, frame.data(), int(frame.size()), 0);
                    char buffer[65536];
                    int got;
                    while ((got = recv(u, buffer, sizeof buffer, 0)) > 0) reply_.insert(reply_.end(), buffer, buffer + got);
                }
                closesocket(u);
            }
            const char* p = reply_.data();
            size_t left = reply_.size();
            while (left > 0) {
                // At most 1 MiB is offered per call, which keeps the length within an int, and the
                // position moves by what was really sent. A reply of 2.5 MiB takes at least three
                // calls.
                int sent = send(c, p, int(std::min<size_t>(left, 1 << 20)), 0);
                if (sent <= 0) break;
                p += sent;
                left -= size_t(sent);
            }
            CloseAfterSend(c);
        }
    }

    int upstream_;
    int port_ = 0;
    SOCKET listen_;
    std::thread thread_;
    // Both flags are set by the main thread and read by the server thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::atomic<bool> recording_{false};
    std::vector<char> reply_, request_;
};

// The bare transfer: the same request, the same reply bytes, read with blocking calls.
double BareTransfer(const ReplayServer& replay) {
    // The clock covers creating, connecting and closing the socket too, as the console's request
    // also needs a connection. A wrong byte count is printed but does not change the returned
    // time.
    double t0 = Ms();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(u_short(replay.Port()));
    size_t total = 0;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        send(s, replay.Request().data(), int(replay.Request().size()), 0);
        std::vector<char> buffer(1 << 16);
        int got;
        while ((got = recv(s, buffer.data(), int(buffer.size()), 0)) > 0) total += size_t(got);
    }
    closesocket(s);
    double t = Ms() - t0;
    if (total != replay.Reply().size()) std::printf("bare transfer read %zu of %zu bytes\n", total, replay.Reply().size());
    return t;
}

HWND BareList(HWND parent, const std::vector<std::string>& headers) {
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 800, 500, parent,
                                nullptr, nullptr, nullptr);
    for (size_t c = 0; c < headers.size(); ++c) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 120;
        col.pszText = const_cast<char*>(headers[c].c_str());
        SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&col));
    }
    return list;
}

// Fills a bare list view with the texts, as a program without a table of its own would.
double BareFill(HWND list, const std::vector<std::vector<std::string>>& rows) {
    // Redrawing is off while the rows go in, and the item count is announced so that the control
    // can reserve room once. Both keep the reference from being slowed by avoidable work.
    double t0 = Ms();
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageA(list, LVM_SETITEMCOUNT, rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = int(i);
        // The row's index travels with the item. LVM_SORTITEMS hands these values to the
        // comparison functions, which use them to find the keys and the original position.
        item.lParam = LPARAM(i);
        item.pszText = const_cast<char*>(rows[i].empty() ? "" : rows[i][0].c_str());
        int at = int(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        for (size_t c = 1; c < rows[i].size(); ++c) {
            // A new item's other columns are already empty, so no message is spent on them.
            if (rows[i][c].empty()) continue;
            LVITEMA sub{};
            sub.iSubItem = int(c);
            sub.pszText = const_cast<char*>(rows[i][c].c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&sub));
        }
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    return Ms() - t0;
}

// Keys made once per row: special rows last, then the number or the text, ties by position.
struct BareKey {
    bool special;
    int64_t number;
    std::string text;
};
// Given to LVM_SORTITEMS as its context. It can live on the caller's stack because SendMessageA
// returns only when the sort is done.
struct BareSort {
    std::vector<BareKey> keys;
    bool numbers = false, descending = false;
};
// The direction is applied only to the comparison of two ordinary rows, so special rows stay last
// and ties keep their original order when descending too. With the numbers 5, 9, 5 in rows 0 to 2
// and a special row 3, descending order is 1, 0, 2, 3.
int CALLBACK BareCompare(LPARAM a, LPARAM b, LPARAM context) {
    const auto* s = reinterpret_cast<const BareSort*>(context);
    const BareKey& x = s->keys[size_t(a)];
    const BareKey& y = s->keys[size_t(b)];
    if (x.special != y.special) return x.special ? 1 : -1;
    int c = 0;
    if (!x.special) {
        // Numbers are compared, not subtracted, as a 64-bit difference could overflow or lose its
        // sign in an int.
        c = s->numbers ? (x.number < y.number ? -1 : x.number > y.number ? 1 : 0) : std::strcmp(x.text.c_str(), y.text.c_str());
        if (s->descending) c = -c;
    }
    return c != 0 ? c : (a < b ? -1 : a > b ? 1 : 0);
}
int CALLBACK ByPosition(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; }

double BareSortColumn(HWND list, const ReportTable& table, int column, bool numbers, bool descending) {
    BareSort s;
    s.numbers = numbers;
    s.descending = descending;
    // All keys are made before the clock starts, so the reference time holds only the sort. The
    // number is filled for text columns too, where atoll gives 0 if no digits lead, and is then
    // not used.
    for (const TableRow& r : table.rows) {
        const std::string& cell = r.Cell(size_t(column));
        s.keys.push_back({r.itemData == kSpecialRow, std::atoll(cell.c_str()), cell});
    }
    SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&ByPosition));  // back to the reply's order
    double t0 = Ms();
    SendMessageA(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&BareCompare));
    return Ms() - t0;
}

std::vector<std::vector<std::string>> TextsOf(const ReportTable& table) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(table.rows.size());
    for (const TableRow& r : table.rows) rows.push_back(r.cells);
    return rows;
}
std::vector<std::string> HeadersOf(const ReportTable& table) {
    std::vector<std::string> h;
    for (const TableColumn& c : table.columns) h.push_back(c.header);
    return h;
}

struct Memory {
    double privateMb = 0, workingMb = 0;
};
// The private figure is the process's commit charge and the working set is what is resident in
// memory; both are turned from bytes into MB of 1048576 bytes.
Memory ProcessMemory() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return {double(c.PagefileUsage) / 1048576.0, double(c.WorkingSetSize) / 1048576.0};
}

struct Figure {
    std::string name;
    double ms, bareMs, bound;
};
std::vector<Figure> g_figures;
// Keeps the figure for the summary line and prints it at once, flushed so that a long run shows
// its progress. The bound is only printed; exceeding it does not change the exit code.
void Report(const std::string& name, double ms, double bareMs, double bound) {
    g_figures.push_back({name, ms, bareMs, bound});
    std::printf("  %-40s %9.0f ms  bare %9.0f ms  ratio %6.2f (goal <= %.1f)\n", name.c_str(), ms, bareMs,
                Ratio(ms, bareMs), bound);
    std::fflush(stdout);
}

struct Rig {
    CWnd host;
    CDvgDoc* doc = nullptr;
    CDvgView* view = nullptr;
};

// Records the reply of a request once, then times the console's request to filled display
// against the bare transfer of those bytes.
struct Measured {
    bool ok = false;
    double consoleMs = 0, transferMs = 0;
    size_t replyBytes = 0;
};
// The first query only fills the replay server; the second is timed and answered from memory. The
// result stays not ok unless both complete, so callers must check that before using the times.
Measured Measure(ReplayServer& replay, CDvgDoc& doc, const ReportRequest& r) {
    Measured m;
    replay.Record();
    if (!RunQuery(doc, r)) return m;  // the recording run (the service builds the reply)
    m.replyBytes = replay.Reply().size();
    double t0 = Ms();
    if (!RunQuery(doc, r)) return m;
    m.consoleMs = Ms() - t0;
    m.transferMs = BareTransfer(replay);
    m.ok = true;
    return m;
}
}  // namespace

// The optional arguments are, in order, the sample's scale (420), the number of refreshes (20),
// the hours of access log (12) and the timeline's scale (22).
int main(int argc, char** argv) {
    int scale = argc > 1 ? std::atoi(argv[1]) : 420;
    int refreshes = argc > 2 ? std::atoi(argv[2]) : 20;
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    ServiceOptions options;
    options.fixedNow = kNow;
    options.scale = scale;
    SampleServiceServer server(options);
    std::string error;
    double g0 = Ms();
    if (!server.StartThread("127.0.0.1", 0, &error)) {
        std::printf("service: %s\n", error.c_str());
        return 1;
    }
    std::printf("sample data at scale %d: %.0f ms\n", scale, Ms() - g0);
    ReplayServer replay(server.Port());
    // Points the console's requests at the replay server, which has to happen before the first
    // query or nothing would be recorded.
    g_serverPort = replay.Port();
    std::strcpy(g_serverAddress, "127.0.0.1");
    g_maxRunningReports = 16;
    g_dbVersion = 3;
    RegisterReportReplies();
    UseReportSockets();
    UseStringTableForReportTexts();
    g_reportCompleteHook = &CDvgDoc::OnRequestComplete;

    Rig rig;
    rig.host.CreateEx(0, CView::WindowClass(), "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 600, nullptr,
                      nullptr);
    rig.doc = new CDvgDoc;
    rig.doc->m_bAutoDelete = false;
    rig.view = new CDvgView;
    CCreateContext context;
    context.m_pCurrentDoc = rig.doc;
    rig.view->CreateView(&rig.host, &context);
    rig.view->MoveWindow(0, 0, 880, 560);
    CDvgDoc& doc = *rig.doc;
    CDvgView& view = *rig.view;

    ReportRequest doc0, r, second;
    bool two = false;
    ReportDialogOutcome outcome;
    DefaultReportRequest(32818, doc0, outcome, r, second, two);  // Top Sites: one row per site
    // Replaces the default period with fourteen days, 1209600 seconds, so the start is 1698790400.
    r.start = int32_t(kNow - 14 * 86400);
    r.end = int32_t(kNow);
    r.refreshInterval = 0;
    r.flagsB |= 0x80000;  // with the main destination column

    // The table.
    r.reportKind = 2;
    Measured table = Measure(replay, doc, r);
    if (!table.ok) {
        std::printf("table query failed\n");
        return 1;
    }
    // A copy, because later queries change what the view holds while these texts are still needed
    // for the bare list and the sorts.
    const ReportTable tableTexts = view.m_table.m_table;
    const auto texts = TextsOf(tableTexts);
    HWND bare = BareList(rig.host.m_hWnd, HeadersOf(tableTexts));
    double bareFill = BareFill(bare, texts);
    double f0 = Ms();
    // The result is already in the document, so calling the update directly times the fill without
    // any transfer.
    view.OnUpdate(nullptr, 0, nullptr);
    double tableFill = Ms() - f0;
    std::printf("table: %zu rows, %zu columns, reply %zu bytes\n", tableTexts.rows.size(), tableTexts.columns.size(),
                table.replyBytes);
    Report("table request to filled", table.consoleMs, table.transferMs + bareFill, 2.0);
    Report("table fill alone", tableFill, bareFill, 2.0);

    // Sorting by every column, from the reply's order each time.
    for (int c = 0; c < int(tableTexts.columns.size()); ++c) {
        // The rule comes from the header and a sample cell of the first row, or an empty text when
        // there are no rows. Columns without a rule are left out, and the bare sort takes over the
        // rule's kind and direction so that both do the same ordering.
        SortRule rule = PickSortRule(HeaderIdOfText(tableTexts.columns[size_t(c)].header),
                                     tableTexts.rows.empty() ? std::string() : tableTexts.rows[0].Cell(size_t(c)));
        if (rule.kind == SortRule::None) continue;
        view.OnUpdate(nullptr, 0, nullptr);
        double s0 = Ms();
        view.m_table.SortByColumn(c);
        double sortMs = Ms() - s0;
        double bareSort = BareSortColumn(bare, tableTexts, c, rule.kind == SortRule::Number, rule.descending);
        Report("table sort by \"" + tableTexts.columns[size_t(c)].header + "\"", sortMs, bareSort, 1.5);
    }

    // The bar list: the same rows as usage bars.
    r.reportKind = 1;
    Measured bars = Measure(replay, doc, r);
    if (!bars.ok) {
        std::printf("bar list query failed\n");
        return 1;
    }
    double b0 = Ms();
    view.OnUpdate(nullptr, 0, nullptr);
    double barFill = Ms() - b0;
    // The bare fill of the table is used again as the reference, so it includes the texts of all
    // the table's columns.
    Report("bar list request to filled", bars.consoleMs, bars.transferMs + bareFill, 2.0);
    Report("bar list fill alone", barFill, bareFill, 2.0);
    {
        // Bare: the names and the measures as keys.
        auto* tt = dynamic_cast<TTReportData*>(doc.m_result);
        ReportTable keys;
        keys.AddColumn(0, "Name", "", false);
        keys.AddColumn(0, "Traffic", "", true);
        for (const TableRow& row : tableTexts.rows) {
            if (row.itemData == kSpecialRow) continue;
            size_t at = keys.AppendRow(0, row.Cell(0));
            // For an ordinary row itemData is an index into the traffic rows, while a special row
            // carries a marker instead and is passed over above. The index comes from the table's
            // reply but is used on the bar list's, so both must list the rows in the same order.
            const TrafficRow& t = tt->GetRows()[row.itemData];
            keys.SetCell(at, 1, std::to_string(DecodeVolume(t.volume)));
        }
        // The first command sorts by name, ascending as text; the second by traffic, descending as
        // numbers.
        for (UINT command : {32893u, 32894u}) {
            view.OnUpdate(nullptr, 0, nullptr);
            double s0 = Ms();
            view.m_barList.Sort(command);
            double sortMs = Ms() - s0;
            double bareSort = BareSortColumn(bare, keys, command == 32893 ? 0 : 1, command == 32894, command == 32894);
            Report(command == 32893 ? "bar list sort by name" : "bar list sort by traffic", sortMs, bareSort, 1.5);
        }
    }

    // Twenty refreshes of the table in one window.
    r.reportKind = 2;
    // The replay server still holds the bar list's reply, so the table's has to be recorded again
    // before the refreshes. This run is not among the measured ones.
    replay.Record();
    RunQuery(doc, r);
    Memory first{}, last{};
    double longest = 0;
    UINT longestMessage = 0;
    for (int i = 1; i <= refreshes; ++i) {
        g_longestDispatch = 0;
        RunQuery(doc, r);
        if (g_longestDispatch > longest) {
            longest = g_longestDispatch;
            longestMessage = g_longestMessage;
        }
        // The starting point is taken after the first refresh, so memory claimed once for a filled
        // view does not look like growth. A rise from 100 MB to 103 MB is printed as +3.0%.
        if (i == 1) first = ProcessMemory();
        last = ProcessMemory();
    }
    std::printf("  %d refreshes: private %.1f MB after the first, %.1f MB after the last (%+.1f%%, goal within 5%%); "
                "working set %.1f / %.1f MB; longest message %.0f ms (0x%X)\n",
                refreshes, first.privateMb, last.privateMb, (last.privateMb / std::max(first.privateMb, 0.001) - 1) * 100,
                first.workingMb, last.workingMb, longest, longestMessage);

    // The access log: one row per access of the last days.
    {
        ReportRequest a, s2;
        DefaultReportRequest(32890, doc0, outcome, a, s2, two);
        int hours = argc > 3 ? std::atoi(argv[3]) : 12;
        // Twelve hours are 43200 seconds back from the fixed clock.
        a.start = int32_t(kNow - uint32_t(hours) * 3600);
        a.end = int32_t(kNow);
        a.refreshInterval = 0;
        view.m_viewRequest = a;
        Measured log = Measure(replay, doc, a);
        if (log.ok) {
            const ReportTable logTexts = view.m_table.m_table;
            HWND bareLog = BareList(rig.host.m_hWnd, HeadersOf(logTexts));
            double bareLogFill = BareFill(bareLog, TextsOf(logTexts));
            std::printf("access log: %zu rows, reply %zu bytes\n", logTexts.rows.size(), log.replyBytes);
            Report("access log request to filled", log.consoleMs, log.transferMs + bareLogFill, 2.0);
            DestroyWindow(bareLog);
        } else {
            std::printf("access log query failed\n");
        }
    }

    // The timeline: the view of a timeline window, without the pause after each slot, from a
    // service of its own whose users over the day's 96 slots give about 10^5 entries.
    {
        ServiceOptions small = options;
        // The other options are copied, so this service shares the fixed clock and differs only in
        // scale.
        small.scale = argc > 4 ? std::atoi(argv[4]) : 22;
        SampleServiceServer smallServer(small);
        if (!smallServer.StartThread("127.0.0.1", 0, &error)) {
            std::printf("service: %s\n", error.c_str());
            return 1;
        }
        ReplayServer smallReplay(smallServer.Port());
        // The view loads the category ratings when it is made: from the service itself.
        g_serverPort = smallServer.Port();
        ReportRequest t, s2;
        ReportDialogOutcome o;
        // The start is set in the outcome before the defaults are derived from it; one day is 96
        // slots of 900 seconds.
        o.start = int32_t(kNow - 86400);
        DefaultReportRequest(32862, doc0, o, t, s2, two);
        t.refreshInterval = 0;
        auto* tdoc = new CDvgDoc;
        tdoc->m_bAutoDelete = false;
        auto* tview = new CTimeLineView;
        CCreateContext tc;
        tc.m_pCurrentDoc = tdoc;
        tview->CreateView(&rig.host, &tc);
        tview->MoveWindow(0, 0, 880, 560);
        // A static member, so it holds for every timeline view from here on. With the pause of 50
        // ms, 96 slots would add 4.8 seconds of plain waiting to the measured time.
        CTimeLineView::s_slotPauseMs = 0;
        // Switched only now that the view exists, and before the measurement, so that the timeline
        // query passes through the recording server.
        g_serverPort = smallReplay.Port();
        Measured tl = Measure(smallReplay, *tdoc, t);
        if (tl.ok) {
            auto* data = dynamic_cast<TLReportData*>(tdoc->m_result);
            // Bare: a list view with a row per node and a column per slot, each entry the node's
            // active minutes in that slot.
            const size_t slots = data->GetRowCount(), k = size_t(std::max(data->GetCategoryCount(), 0)),
                         nodes = size_t(std::max(data->m_sitesRead, 0));
            // One list per node that was read. The counts above are signed and were raised to at
            // least 0 before the conversion, as a negative one would become a huge size.
            std::vector<std::vector<std::string>> entries(nodes);
            std::vector<std::string> headers{"Name"};
            for (size_t o = 0; o < slots; ++o) headers.push_back(std::to_string(o));
            for (size_t l = 0; l < nodes; ++l) {
                entries[l].push_back(data->m_sites[l].name);
                for (size_t o = 0; o < slots; ++o) {
                    // Takes the highest value over the categories, not their sum. The cells lie by
                    // slot, then category, then node, with m_siteCount as the step even if fewer
                    // nodes were read: with 3 categories and a step of 100, slot 2, category 1,
                    // node 5 is at (2 * 3 + 1) * 100 + 5 = 705.
                    uint32_t most = 0;
                    for (size_t c = 0; c < k; ++c)
                        most = std::max(most, data->GetCells()[(o * k + c) * size_t(data->m_siteCount) + l].seconds);
                    // Capped at the slot's 900 seconds and rounded to the nearest minute: 29
                    // seconds give 0, 100 give 2 and 900 give 15.
                    entries[l].push_back(std::to_string((std::min<uint32_t>(most, 900) + 30) / 60));
                }
            }
            HWND bareNames = BareList(rig.host.m_hWnd, headers);
            double bareNamesFill = BareFill(bareNames, entries);
            std::printf("timeline at scale %d: %u slots, %d nodes (%zu entries), %zu cells, reply %zu bytes (the "
                        "pause of %u ms after each slot not counted)\n",
                        small.scale, data->GetRowCount(), data->m_sitesRead,
                        size_t(data->GetRowCount()) * size_t(data->m_sitesRead),
                        size_t(data->GetRowCount()) * size_t(data->GetCategoryCount()) * size_t(data->m_sitesRead),
                        tl.replyBytes, 50u);
            Report("timeline request to filled", tl.consoleMs, tl.transferMs + bareNamesFill, 2.0);
            DestroyWindow(bareNames);
        } else {
            std::printf("timeline query failed\n");
        }
        // The view's window goes before the document it was created with, which this function
        // deletes itself.
        tview->DestroyWindow();
        delete tdoc;
        smallServer.Stop();
    }

    std::printf("summary:");
    for (const Figure& f : g_figures) std::printf(" [%s %.2f]", f.name.c_str(), Ratio(f.ms, f.bareMs));
    std::printf("\n");
    DestroyWindow(bare);
    // The same order as for the timeline: first the view, then its document, then the host window
    // that contained the view.
    view.DestroyWindow();
    delete rig.doc;
    rig.host.DestroyWindow();
    server.Stop();
    return 0;
}
