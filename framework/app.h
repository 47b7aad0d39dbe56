// CWinApp: the application object, its start, message loop with idle processing, and exit.
//
//   class CMyApp : public CWinApp {
//       BOOL InitInstance() override { m_pMainWnd = new CMainFrame; ...; return TRUE; }
//       BOOL OnIdle(LONG count) override { bool more = CWinApp::OnIdle(count); Poll(); return more; }
//   };
//   CMyApp theApp;                       // one object per program
//   int WINAPI WinMain(HINSTANCE i, HINSTANCE, LPSTR cmd, int show) { return AfxWinMain(i, cmd, show); }
//
// Run pumps messages; whenever the queue is empty it calls OnIdle with a count that starts at 0
// after each burst of messages (input, timers, socket events) and goes up while OnIdle asks for
// more; it then waits for the next message. Every message first goes through
// PreTranslateMessage: the windows from the message's window up to its top-level window, then
// the main window for messages of other top-level windows. The base OnIdle with count 0 lets the
// main window update its user-interface items (WM_IDLEUPDATECMDUI) and with count 1 drops the
// temporary window wrappers. OnIdle is never entered twice: a modal loop started from inside it
// runs without idle processing of its own.
#pragma once
#include <string>

#include "framework/cmd_target.h"
#include "framework/wnd.h"

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    std::string m_appName;     // the title of message boxes
    std::string m_cmdLine;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();  // the program's exit code
    virtual BOOL OnIdle(LONG count);
    virtual bool PreTranslateMessage(MSG* msg);
    // Opens the help: with HELP_CONTEXT, data is a help context, 0x10000 + a command id or
    // 0x20000 + the resource id of a dialog (what the dialogs' Help buttons ask for). The
    // application names its help file; by default there is none and nothing opens.
    virtual void WinHelp(DWORD_PTR data, UINT command);
    bool InIdle() const { return m_inIdle; }

    // One message: false at WM_QUIT (then m_exitCode holds its code).
    bool PumpMessage();
    int m_exitCode = 0;

protected:
    // Called from OnIdle(0): the main window's user-interface update pass.
    virtual void IdleUpdateMainWindow();

private:
    bool m_inIdle = false;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();

// Start-up for WinMain: InitInstance, then Run (or ExitInstance when InitInstance fails).
int AfxWinMain(HINSTANCE instance, const char* cmdLine, int cmdShow);
