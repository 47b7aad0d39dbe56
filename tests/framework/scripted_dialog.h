// Scripted<Dialog>: a dialog that runs a test's script once its modal loop is running.
#pragma once
#include <winsock2.h>  // before windows.h, as the request families need it
#include <windows.h>

#include <functional>
#include <string>

// Runs script once the dialog's modal loop is running (posted from its initialisation).
constexpr UINT WM_TEST_SCRIPT = WM_APP + 77;

template <class Dialog>
class Scripted : public Dialog {
public:
    using Dialog::Dialog;
    std::function<void(Scripted&)> script;
    BOOL OnInitDialog() override {
        BOOL r = Dialog::OnInitDialog();
        this->PostMessage(WM_TEST_SCRIPT);
        return r;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TEST_SCRIPT) {
            if (script) script(*this);
            return 0;
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }
    void Click(int id) { ::SendMessageA(this->GetDlgItemHwnd(id), BM_CLICK, 0, 0); }
    void SetText(int id, const char* text) { ::SetDlgItemTextA(this->m_hWnd, id, text); }
    bool Enabled(int id) { return ::IsWindowEnabled(this->GetDlgItemHwnd(id)) != FALSE; }
    std::string Text(int id) { return this->GetDlgItemText(id); }
};
