// The reference for the console's start-up: a bare Win32 program that opens a window with a
// list view in it and puts one row into the list.
#include <windows.h>
#include <commctrl.h>

namespace {
// Only destruction needs handling, as it has to end the message loop. WM_CLOSE goes to
// DefWindowProcA, which destroys the window, so a posted WM_CLOSE is enough to end the program.
LRESULT CALLBACK Proc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(wnd, message, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // The list view class must be registered before the child window is created from it.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour passed as a class brush has to be its index plus one, so that index 0
    // differs from a null brush.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "BareListWindow";
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, wc.lpszClassName, "Bare list view", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 800, 600, nullptr, nullptr, instance, nullptr);
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 780, 560, main,
                                nullptr, instance, nullptr);
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 200;
    col.pszText = const_cast<char*>("Name");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, LPARAM(&col));
    ShowWindow(main, show);
    UpdateWindow(main);
    // The row goes in after the main window is shown, so a watcher waiting for a nonzero item
    // count also waits for the window.
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<char*>("ready");
    SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item));
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
