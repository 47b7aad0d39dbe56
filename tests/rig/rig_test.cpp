// The Win32 test rig itself: a real window on the virtual display, a loopback socket.
#include <winsock2.h>
#include <windows.h>
#include <gtest/gtest.h>

// Makes plain Win32 calls to show that the environment can create, read and destroy a window and
// carry a TCP connection over loopback.
TEST(Rig, RealWindowOnTheDisplay) {
    HWND wnd = CreateWindowExA(0, "STATIC", "rig", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(wnd, nullptr);
    char text[16] = {};
    GetWindowTextA(wnd, text, sizeof text);
    EXPECT_STREQ(text, "rig");
    EXPECT_TRUE(DestroyWindow(wnd));
}

TEST(Rig, LoopbackListenAndConnect) {
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &wsa), 0);
    SOCKET server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, (sockaddr*)&addr, sizeof addr), 0);
    ASSERT_EQ(listen(server, 1), 0);
    int len = sizeof addr;
    // The port was left 0, so bind picked a free one; this reads it back into addr for the connect
    // below.
    getsockname(server, (sockaddr*)&addr, &len);
    SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    // Succeeds without an accept, because the listen backlog completes the connection.
    EXPECT_EQ(connect(client, (sockaddr*)&addr, sizeof addr), 0);
    closesocket(client);
    closesocket(server);
    WSACleanup();
}
