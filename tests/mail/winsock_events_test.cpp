// The Winsock event layer against real Wine sockets and windows on loopback.
#include <gtest/gtest.h>

#include "mail/win/conn_mgr.h"
#include "tests/mail/win_test_support.h"

using namespace mailtest;

namespace {

::testing::Environment* const winsock = ::testing::AddGlobalTestEnvironment(new WinsockEnvironment);

// Keeps each lParam in order of arrival. The handle and message number are dropped, so tests tell
// sources apart by using one callback per registration.
struct RecordingCallback : CWinsockEventCallback {
    std::vector<LPARAM> events;
    LRESULT OnEvent(HWND, UINT, WPARAM, LPARAM lParam) override {
        events.push_back(lParam);
        return 0;
    }
};

TEST(WinsockEvents, RegistryRefusesDuplicatesAndUnknownEntries) {
    // While this object lives, fatal errors are recorded instead of showing a box and ending the
    // process, which lets the refusals below be observed.
    FatalErrors fatal;
    RecordingCallback a, b;
    // The registry is shared by the whole program, so the test compares with the count it found
    // rather than with zero.
    size_t before = theWinsockEvents.Count();
    a.Register(0x1234, kWinsockSocket);
    b.Register(0x1234, kWinsockRequest);  // the same handle of the other kind is another entry
    EXPECT_TRUE(fatal.Texts().empty());
    EXPECT_EQ(theWinsockEvents.Find(0x1234, kWinsockSocket), &a);
    EXPECT_EQ(theWinsockEvents.Find(0x1234, kWinsockRequest), &b);
    // The handle and kind are already taken by a. The attempt must report an error and leave a's
    // entry in place, as the next Find checks.
    b.Register(0x1234, kWinsockSocket);
    ASSERT_EQ(fatal.Texts().size(), 1u);
    EXPECT_EQ(fatal.Texts()[0], "Can't register CWinsockEventCallback object.");
    EXPECT_EQ(theWinsockEvents.Find(0x1234, kWinsockSocket), &a);
    a.Deregister(0x1234, kWinsockSocket);
    b.Deregister(0x1234, kWinsockRequest);
    // This entry was removed two calls earlier, so a second removal is reported as an error.
    a.Deregister(0x1234, kWinsockSocket);
    ASSERT_EQ(fatal.Texts().size(), 2u);
    EXPECT_EQ(fatal.Texts()[1], "Can't deregister CWinsockEventCallback object.");
    EXPECT_EQ(theWinsockEvents.Count(), before);
}

TEST(WinsockEvents, TheHiddenWindowDispatchesByHandleAndKind) {
    HWND wnd = GetWinsockEventWindow();
    ASSERT_TRUE(IsWindow(wnd));
    char cls[64] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "WSAEventWindow");
    EXPECT_FALSE(IsWindowVisible(wnd));
    // No parent or owner: the window is a top-level one, though hidden.
    EXPECT_EQ(GetParent(wnd), nullptr);
    EXPECT_FALSE(CreateWinsockEventWindow(GetModuleHandleA(nullptr), TRUE));  // exists already
    EXPECT_EQ(GetWinsockEventWindow(), wnd);

    RecordingCallback sock, request;
    sock.Register(77, kWinsockSocket);
    request.Register(77, kWinsockRequest);
    // SendMessage returns after the window has handled the message, so the recorded events can be
    // checked without pumping.
    EXPECT_EQ(SendMessageA(wnd, WM_WSA_SOCKET, 77, WSAMAKESELECTREPLY(FD_READ, 0)), 0);
    // Task replies use a range of messages. All six in it must reach the request entry and none
    // the socket entry, although both are registered under 77.
    for (UINT m = WM_WSA_TASKREPLY; m <= WM_WSA_TASKREPLY_LAST; ++m) SendMessageA(wnd, m, 77, m);
    SendMessageA(wnd, WM_WSA_SOCKET, 78, 1);  // no entry: dropped
    SendMessageA(wnd, WM_WSA_SOCKET + 1, 77, 1);  // not ours: default handling
    ASSERT_EQ(sock.events.size(), 1u);
    // The callback sees lParam unchanged, with event and error still packed together.
    EXPECT_EQ(sock.events[0], WSAMAKESELECTREPLY(FD_READ, 0));
    EXPECT_EQ(request.events.size(), 6u);
    sock.Deregister(77, kWinsockSocket);
    request.Deregister(77, kWinsockRequest);
    char title[16] = "x";
    // WM_GETTEXT returns the number of characters copied, so 0 means that the window has no title.
    EXPECT_EQ(SendMessageA(wnd, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title)), 0);
}

// Records the stream's events.
struct StreamEvents : CStreamOwner {
    struct Event {
        int type, error;
        const void* buffer;
    };
    std::vector<Event> events;
    CStreamSocket* reader = nullptr;  // when set, reads at every read event
    std::string data;
    void StreamCallback(unsigned value, int type, int error, const void* buffer) override {
        // The number given to SetOwner comes back with every event.
        EXPECT_EQ(value, 42u);
        events.push_back({type, error, buffer});
        if (reader && type == kStreamReadable) {
            char buf[64];
            int count = 0;
            // Receive returns 0 on success and sets count to the bytes read. Reading inside the
            // callback matters to the close test, where the close is awaited after the data.
            if (reader->Receive(buf, sizeof buf, count) == 0) data.append(buf, static_cast<size_t>(count));
        }
    }
    int Count(int type) const {
        int n = 0;
        // The comparison adds 1 for each match.
        for (const Event& e : events) n += e.type == type;
        return n;
    }
};

TEST(StreamSocket, ConnectsAndQueuesWhatThePlatformCannotTake) {
    std::atomic<bool> drain{false};
    std::string got;
    // The peer holds off reading until drain is set, so the client's sends back up. The flag is
    // atomic because the two threads share it.
    ScriptedPeer peer("127.0.0.1", 0, [&](PeerConnection& c) {
        while (!drain) Sleep(10);
        c.ReadToClose();
        got = c.received;
    });
    ASSERT_TRUE(peer.ok());
    CStreamSocket stream;
    StreamEvents owner;
    // Set before Connect so that the connection event already has an owner to go to.
    stream.SetOwner(&owner, 42);
    int rc = stream.Connect(Address("127.0.0.1", peer.port()));
    // Either answer leaves the stream in kConnecting; it counts as connected when the event has
    // been dispatched.
    EXPECT_TRUE(rc == kWsaWouldBlock || rc == 0) << rc;
    EXPECT_EQ(stream.state(), CStreamSocket::kConnecting);
    ASSERT_TRUE(PumpUntil([&] { return owner.Count(kStreamConnected) == 1; }));
    EXPECT_EQ(owner.events[0].error, 0);
    EXPECT_EQ(stream.state(), CStreamSocket::kConnected);

    // Fill the platform's buffers while the peer does not read.
    std::vector<std::string> chunks;
    // 64 chunks of 256 KiB make 16 MiB. Each chunk is filled with one letter, so neighbours differ
    // and a swap or loss would show in the final comparison. The vector is not changed afterwards,
    // which keeps the data pointers stable for the checks below.
    for (int i = 0; i < 64; ++i) chunks.push_back(std::string(256 * 1024, static_cast<char>('a' + i % 26)));
    size_t first = 0;
    // Send returns 0 while the platform takes whole chunks. The loop stops at the first one it
    // does not, leaving that chunk queued and first as its index.
    while (first < chunks.size() &&
           stream.Send(chunks[first].data(), static_cast<int>(chunks[first].size())) == 0)
        ++first;
    ASSERT_LT(first, chunks.size()) << "the platform took everything";
    EXPECT_EQ(stream.QueuedBuffers(), 1u);
    // Later buffers go behind it without a try.
    for (size_t i = first + 1; i < first + 4 && i < chunks.size(); ++i)
        EXPECT_EQ(stream.Send(chunks[i].data(), static_cast<int>(chunks[i].size())), kWsaWouldBlock);
    // If chunk 10 is the first to be queued, 11, 12 and 13 follow it, last becomes 14 and the
    // queue holds 14 - 10 = 4 buffers. The min guards the case where fewer than three chunks
    // remain.
    size_t last = std::min(first + 4, chunks.size());
    EXPECT_EQ(stream.QueuedBuffers(), last - first);
    drain = true;
    ASSERT_TRUE(PumpUntil([&] { return stream.QueuedBuffers() == 0; }));
    // Each queued buffer is reported once, in order, with the caller's own pointer.
    std::vector<const void*> sent;
    for (const auto& e : owner.events)
        if (e.type == kStreamBufferSent) {
            EXPECT_EQ(e.error, 0);
            sent.push_back(e.buffer);
        }
    ASSERT_EQ(sent.size(), last - first);
    // Chunks that Send took at once produce no such event, so the reported pointers begin at chunk
    // first.
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], chunks[first + i].data());
    EXPECT_EQ(stream.Close(), 0);
    EXPECT_EQ(stream.Close(), 0);  // closing a closed stream
    // The peer's thread writes got before it counts as finished, so got must not be read earlier.
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); }));
    std::string want;
    for (size_t i = 0; i < last; ++i) want += chunks[i];
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << "the bytes arrived in order";
}

TEST(StreamSocket, ReadAndCloseEventsAndLateEventsAfterClose) {
    ScriptedPeer peer("127.0.0.1", 0, [&](PeerConnection& c) {
        c.Send("hello");
        // The pause keeps the data and the close apart, so the read event can be handled before
        // the connection ends.
        Sleep(100);
    });
    CStreamSocket stream;
    StreamEvents owner;
    owner.reader = &stream;
    stream.SetOwner(&owner, 42);
    stream.Connect(Address("127.0.0.1", peer.port()));
    // The close is reported once what came before it has been read.
    ASSERT_TRUE(PumpUntil([&] { return owner.Count(kStreamClosed) == 1; }));
    EXPECT_GE(owner.Count(kStreamReadable), 1);
    EXPECT_EQ(owner.data, "hello");
    char buf[16];
    // Starts at a value other than 0 to show that Receive really sets it at the end of the stream.
    int count = 7;
    EXPECT_EQ(stream.Receive(buf, sizeof buf, count), 0);
    EXPECT_EQ(count, 0);
    stream.Close();

    // The peer closes; we close and deregister before its FD_CLOSE is dispatched.
    ScriptedPeer closer("127.0.0.1", 0, [&](PeerConnection&) {});
    CStreamSocket second;
    StreamEvents owner2;
    second.SetOwner(&owner2, 42);
    second.Connect(Address("127.0.0.1", closer.port()));
    ASSERT_TRUE(PumpUntil([&] { return owner2.Count(kStreamConnected) == 1; }));
    // Taken before Close so that an event can still be posted for the old handle afterwards.
    SOCKET old = second.Handle();
    ASSERT_TRUE(PumpUntil([&] { return closer.Finished(); }));
    Sleep(100);  // the close is now waiting in the queue
    second.Close();
    // Posting the event by hand ensures that one arrives late, whatever the queue held before.
    PostMessageA(GetWinsockEventWindow(), WM_WSA_SOCKET, old, WSAMAKESELECTREPLY(FD_CLOSE, 0));
    size_t before = owner2.events.size();
    PumpFor(300);
    // The handle is no longer registered, so the window drops the event and the owner hears
    // nothing.
    EXPECT_EQ(owner2.events.size(), before);
}

TEST(StreamSocket, RefusedConnectionAndNoOwner) {
    CStreamSocket stream;
    StreamEvents owner;
    stream.SetOwner(&owner, 42);
    int rc = stream.Connect(Address("127.0.0.1", 1));  // nothing listens on port 1
    // A refusal may come back from Connect itself or later as a connection event with an error.
    // Both are accepted, as long as the code is WSAECONNREFUSED.
    if (rc == kWsaWouldBlock) {
        ASSERT_TRUE(PumpUntil([&] { return !owner.events.empty(); }));
        EXPECT_EQ(owner.events[0].type, kStreamConnected);
        EXPECT_EQ(owner.events[0].error, WSAECONNREFUSED);
    } else {
        EXPECT_EQ(rc, WSAECONNREFUSED);
    }
    stream.Close();

    // Without an owner every event is dropped.
    ScriptedPeer peer("127.0.0.1", 0, [&](PeerConnection& c) { c.Send("x"); });
    CStreamSocket quiet;
    quiet.Connect(Address("127.0.0.1", peer.port()));
    // The state still advances, so the stream handles its own events even when there is nobody to
    // tell.
    ASSERT_TRUE(PumpUntil([&] { return quiet.state() == CStreamSocket::kConnected; }));
    PumpUntil([&] { return peer.Finished(); });
    PumpFor(100);
    quiet.Close();
}

struct LookupResult : CLookupOwner {
    // The error starts at -1 so that a reported 0, success, can't be confused with no report.
    int calls = 0, error = -1;
    void LookupDone(unsigned value, int e) override {
        EXPECT_EQ(value, 5u);
        ++calls;
        error = e;
    }
};

TEST(HostLookup, ResolvesNamesIntoTheirAddresses) {
    CHostLookup lookup("localhost");
    LookupResult result;
    sockaddr_in a;
    EXPECT_FALSE(lookup.FirstAddress(a));  // nothing before it is done
    // Cancel gives 2 when no lookup is running; the next test shows 0 for one that is.
    EXPECT_EQ(lookup.Cancel(), 2);
    ASSERT_EQ(lookup.Start(&result, 5), 0);
    EXPECT_EQ(lookup.Start(&result, 5), 1);  // one at a time
    ASSERT_TRUE(PumpUntil([&] { return result.calls == 1; }));
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(lookup.state(), CAsyncRequest::kDone);
    ASSERT_TRUE(lookup.FirstAddress(a));
    EXPECT_EQ(a.sin_addr.s_addr, inet_addr("127.0.0.1"));
    // The lookup fills in the address alone, so the caller has to supply the port.
    EXPECT_EQ(a.sin_port, 0);

    CHostLookup three("three.conn.test");
    LookupResult r3;
    // The localhost part has already run by now, although the test as a whole is then marked as
    // skipped.
    if (PeersDir().empty()) GTEST_SKIP() << "no test hosts file";
    ASSERT_EQ(three.Start(&r3, 5), 0);
    ASSERT_TRUE(PumpUntil([&] { return r3.calls == 1; }));
    std::vector<std::string> addresses;
    for (bool more = three.FirstAddress(a); more; more = three.NextAddress(a))
        addresses.push_back(inet_ntoa(a.sin_addr));
    // The order is part of the check: the addresses are expected in this sequence and not sorted.
    EXPECT_EQ(addresses, (std::vector<std::string>{"127.0.0.45", "127.0.0.41", "127.0.0.46"}));
}

TEST(HostLookup, UnknownNamesFailAndCancelledLookupsStaySilent) {
    MAIL_NEEDS_PEERS();
    CHostLookup unknown("nosuchhost.mail.test");
    LookupResult result;
    ASSERT_EQ(unknown.Start(&result, 5), 0);
    ASSERT_TRUE(PumpUntil([&] { return result.calls == 1; }));
    EXPECT_NE(result.error, 0);
    // A failed lookup returns to idle, unlike a successful one, which stays done so that its
    // addresses can be read.
    EXPECT_EQ(unknown.state(), CAsyncRequest::kIdle);
    sockaddr_in a;
    EXPECT_FALSE(unknown.FirstAddress(a));

    CHostLookup cancelled("mx1.mail.test");
    LookupResult none;
    ASSERT_EQ(cancelled.Start(&none, 5), 0);
    EXPECT_EQ(cancelled.Cancel(), 0);
    // Gives the reply of the cancelled lookup time to arrive before the call count is checked.
    PumpFor(500);
    EXPECT_EQ(none.calls, 0);
    EXPECT_EQ(cancelled.state(), CAsyncRequest::kIdle);
}

// Records what a connection manager reports.
struct Connection : CConnectionOwner, CStreamOwner {
    std::vector<int> results;
    std::vector<int> streamEvents;
    void ConnectionDone(unsigned value, int result) override {
        EXPECT_EQ(value, 9u);
        results.push_back(result);
    }
    void StreamCallback(unsigned value, int type, int, const void*) override {
        EXPECT_EQ(value, 3u);
        streamEvents.push_back(type);
    }
};

struct ConnTest : ::testing::Test {
    Connection owner;
    // Declared after owner, whose address it takes.
    CConnMgr mgr{&owner, 9};
    CStreamSocket stream;

    // Waits for any result in the list, so a test that connects twice has to clear owner.results
    // first or it would get the earlier result back. Gives -1 when nothing was reported in time.
    int ConnectAndWait(const char* host, unsigned short port, DWORD maxMs = 30000) {
        EXPECT_EQ(mgr.Connect(host, port, &stream, &owner, 3), 1);
        EXPECT_TRUE(PumpUntil([&] { return !owner.results.empty(); }, maxMs));
        return owner.results.empty() ? -1 : owner.results.back();
    }
};

TEST_F(ConnTest, ConnectsADottedAddressAndHandsTheStreamOn) {
    ScriptedPeer peer("127.0.0.1", 0, [](PeerConnection& c) { c.Send("hi"); c.ReadToClose(); });
    EXPECT_EQ(ConnectAndWait("127.0.0.1", peer.port()), CConnMgr::kConnected);
    EXPECT_EQ(stream.state(), CStreamSocket::kConnected);
    EXPECT_EQ(stream.Owner(), &owner);
    // After success the stream carries the owner and the value that were passed to Connect, not
    // the manager's own.
    EXPECT_EQ(stream.OwnerValue(), 3u);
    ASSERT_TRUE(PumpUntil([&] { return !owner.streamEvents.empty(); }));
    EXPECT_EQ(owner.streamEvents[0], kStreamReadable);  // now the stream reports to its owner
    EXPECT_EQ(mgr.Connect("127.0.0.1", peer.port(), &stream, &owner, 3), 1);  // idle again
    // No message is dispatched between Connect and Abort, so the attempt can't have completed in
    // between.
    mgr.Abort(true);
    EXPECT_EQ(owner.results.back(), CConnMgr::kCancelled);
    stream.Close();
}

TEST_F(ConnTest, RefusedAndTimedOutDottedAddressesFailWithoutRetry) {
    EXPECT_EQ(ConnectAndWait("127.0.0.1", 1), CConnMgr::kFailed);
    EXPECT_EQ(mgr.LastError(), WSAECONNREFUSED);
    // A failed attempt leaves the stream closed.
    EXPECT_EQ(stream.state(), CStreamSocket::kClosed);
    if (PeersDir().empty()) GTEST_SKIP() << "short connect timeouts need the test namespace";
    SilentAddress silent("127.0.0.45", 0);
    ASSERT_TRUE(silent.ok());
    // Without this the wait would end at once with the refusal from the first half.
    owner.results.clear();
    EXPECT_EQ(ConnectAndWait("127.0.0.45", silent.port()), CConnMgr::kFailed);
    EXPECT_EQ(mgr.LastError(), kWsaTimedOut);
    EXPECT_EQ(owner.results.size(), 1u);
}

TEST_F(ConnTest, ANameWhoseFirstTwoAddressesFailConnectsThroughTheThird) {
    MAIL_NEEDS_PEERS();
    // three.conn.test: 127.0.0.45 times out, 127.0.0.41 lies on no network, 127.0.0.46 answers.
    SilentAddress silent("127.0.0.45", 2626);
    ASSERT_TRUE(silent.ok());
    std::atomic<int> greeted{0};
    ScriptedPeer third("127.0.0.46", 2626, [&](PeerConnection& c) {
        ++greeted;
        c.ReadToClose();
    });
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(ConnectAndWait("three.conn.test", 2626), CConnMgr::kConnected);
    // The two failed addresses are not reported; the caller sees just the final outcome.
    EXPECT_EQ(owner.results.size(), 1u);
    sockaddr_in peer = {};
    int len = sizeof peer;
    // Asks the socket itself which address it reached, because success alone would not show that.
    getpeername(stream.Handle(), reinterpret_cast<sockaddr*>(&peer), &len);
    EXPECT_STREQ(inet_ntoa(peer.sin_addr), "127.0.0.46");
    stream.Close();
}

TEST_F(ConnTest, LookupFailuresFailWithoutEndingTheProcess) {
    MAIL_NEEDS_PEERS();
    // Lookup errors have to come back as kFailed. The hook records a call to the fatal error path,
    // so the empty list at the end shows that none took it.
    FatalErrors fatal;
    EXPECT_EQ(ConnectAndWait("nosuchhost.mail.test", 25), CConnMgr::kFailed);
    owner.results.clear();
    EXPECT_EQ(ConnectAndWait("noaddress.conn.test", 25), CConnMgr::kFailed);
    owner.results.clear();
    EXPECT_EQ(ConnectAndWait("", 25), CConnMgr::kFailed);
    EXPECT_TRUE(fatal.Texts().empty());
}

TEST_F(ConnTest, AbortDuringTheLookupCancelsIt) {
    MAIL_NEEDS_PEERS();
    EXPECT_EQ(mgr.Connect("mx1.mail.test", 25, &stream, &owner, 3), 1);
    EXPECT_EQ(mgr.Connect("mx1.mail.test", 25, &stream, &owner, 3), 0);  // busy
    mgr.Abort(true);
    // Checked without pumping: Abort(true) reports before it returns.
    ASSERT_EQ(owner.results.size(), 1u);
    EXPECT_EQ(owner.results[0], CConnMgr::kCancelled);
    EXPECT_EQ(stream.Owner(), &owner);
    EXPECT_EQ(mgr.Connect("mx1.mail.test", 25, &stream, &owner, 3), 1);
    mgr.Abort(false);
    PumpFor(500);  // the lookup's late reply finds nobody
    // Still the one result from the first abort, because Abort(false) adds none and neither does
    // the late reply.
    EXPECT_EQ(owner.results.size(), 1u);
    EXPECT_FALSE(mgr.Busy());
}

TEST_F(ConnTest, AbortWhileConnectingClosesTheStream) {
    if (PeersDir().empty()) GTEST_SKIP() << "needs the test namespace";
    SilentAddress silent("127.0.0.45", 0);
    EXPECT_EQ(mgr.Connect("127.0.0.45", silent.port(), &stream, &owner, 3), 1);
    PumpFor(200);
    // The address never answers, so the attempt is still open when Abort is called.
    EXPECT_EQ(stream.state(), CStreamSocket::kConnecting);
    mgr.Abort(true);
    ASSERT_EQ(owner.results.size(), 1u);
    EXPECT_EQ(owner.results[0], CConnMgr::kCancelled);
    EXPECT_EQ(stream.state(), CStreamSocket::kClosed);
}

}  // namespace

namespace {

// What is found in the message box: its text, its button and its icon, each empty or null until
// seen.
struct BoxText {
    std::string text;
    HWND ok = nullptr;
    HICON icon = nullptr;
};

BOOL CALLBACK CollectBox(HWND child, LPARAM lp) {
    auto* box = reinterpret_cast<BoxText*>(lp);
    char cls[32] = {}, text[256] = {};
    GetClassNameA(child, cls, sizeof cls);
    GetWindowTextA(child, text, sizeof text);
    // Class names are compared without regard to case.
    if (lstrcmpiA(cls, "Button") == 0) box->ok = child;
    if (lstrcmpiA(cls, "Static") == 0) {
        // The icon and the message are both Static controls; the style tells them apart. Asking
        // for the icon needs a message to the control, while an empty text is ignored so that it
        // can't replace one already found.
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            box->icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        else if (text[0]) box->text = text;
    }
    // TRUE makes the enumeration go on to the next child.
    return TRUE;
}

TEST(WinsockFatalError, ShowsItsBoxThenEndsTheProcessWithCodeOne) {
    // Runs in a process of its own because the behaviour under test ends the process. The probe's
    // destructor terminates it if an assertion leaves the test early.
    Probe probe;
    ASSERT_TRUE(probe.Start("fatal"));
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        // The box belongs to the other process, so it is looked up by its title until it appears.
        box = FindWindowA(nullptr, "Winsock Classes Fatal Error");
        return box != nullptr;
    }));
    BoxText found;
    PumpUntil([&] {
        // The box can be found before its controls exist, so each try starts from empty and
        // collects them all again.
        found = BoxText();
        EnumChildWindows(box, CollectBox, reinterpret_cast<LPARAM>(&found));
        return !found.text.empty() && found.ok;
    }, 5000);
    EXPECT_EQ(found.text, "Can't access address following lookup in CConnMgr::AwaitLookup");
    EXPECT_NE(found.icon, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    // Wait gives -1 while the process is still running.
    EXPECT_EQ(probe.Wait(300), -1) << "the process waits for the box";
    ASSERT_NE(found.ok, nullptr);
    // Posts the notification that a click on the button would cause, which closes the box and lets
    // the process end.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(found.ok));
    EXPECT_EQ(probe.Wait(), 1);
}

}  // namespace
