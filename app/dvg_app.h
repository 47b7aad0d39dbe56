// CDvgApp: the console's application object. Start-up settles the settings and the data side
// (remote service, the data library in-process, or the local NT service), logs in, registers
// the three document templates and shows the main frame; idle work drives the network tip,
// the report connections and the documents' refreshes; exit releases what start-up took.
#pragma once
#include "app/data_side.h"
#include "framework/app.h"
#include "framework/doc_template.h"

constexpr UINT CWM_TRAYICON = 0x8036;
constexpr UINT CWM_RESETDATABASE = 0x8037;

class CDvgApp : public CWinApp {
public:
    CDvgApp();

    BOOL InitInstance() override;
    bool PreTranslateMessage(MSG* msg) override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;
    // Help requests: a HELP_CONTEXT id is mapped through the topic table (unknown ids open the
    // help file's finder), then the help file is opened.
    void WinHelp(DWORD_PTR data, UINT command) override;
    // When the data library asks for it: the library is stopped, its database files reset
    // (with backups) and the library loaded and started again.
    bool ResetDatabase();

    void OnToolsBlocking();
    void OnToolsRating();
    void OnToolsOptions();
    void OnToolsGroups();
    void OnToolsNodeFilter();
    void OnFeedback();
    void OnConfigurationTips();
    void OnHelpTipOfDay();
    void OnAppAbout();
    void OnHelpFinder();
    void OnHelp();

    DataLibrary m_dataLibrary;

    DECLARE_MESSAGE_MAP()

private:
    bool SettleDataSide();
    bool m_inOwnIdle = false;
};

extern CDvgApp theApp;
extern CDocTemplate* g_mainViewTemplate;
extern CDocTemplate* g_reportTemplate;
extern CDocTemplate* g_timelineTemplate;
extern int g_networkTipState;    // 2: not yet read from the profile
extern uint32_t g_firstIdleTime;  // time of the first idle pass, 0 until then

// The NT service "Dizudadu": started and the outcome told in a box; true when it runs.
bool StartDataService();
// The data library's notification callback.
int __stdcall DataLibraryNotify(const char* text, unsigned kind);

// Tests: help calls are recorded instead of opening the help viewer; the platform can be told
// to be Windows 95/98 (VER_PLATFORM_WIN32_WINDOWS) or NT.
extern void (*g_winHelpHook)(HWND owner, const char* file, UINT command, DWORD_PTR data);
extern DWORD g_platformIdOverride;  // 0: ask the system
