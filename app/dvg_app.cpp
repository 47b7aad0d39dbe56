/*
 * Brings the console up, keeps it working between messages and takes it down again. InitInstance
 * keeps a fixed order: sockets and window classes, server address, data side, report hooks, login,
 * templates, main frame, first document; a refused address, data side, login or frame ends the
 * start with FALSE. Afterwards OnIdle polls the documents' pending queries and lets them refresh,
 * while the menu handlers open dialogs or go through WinHelp. The data library reports through
 * DataLibraryNotify, and g_fullAccess, set after login, limits what the commands may change.
 */
#include <winsock2.h>

#include "app/dvg_app.h"

#include <commctrl.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "app/about_box.h"
#include "app/clock.h"
#include "app/config_file.h"
#include "app/config_names.h"
#include "app/dvg_doc.h"
#include "app/dvg_view.h"
#include "app/timeline_view.h"
#include "app/frame_rules.h"
#include "app/ip_address.h"
#include "app/log_file.h"
#include "app/login.h"
#include "app/main_frame.h"
#include "app/settings.h"
#include "app/splash.h"
#include "app/setup_key.h"
#include "app/startup_settings.h"
#include "app/tip_of_day.h"
#include "app/user_profile.h"
#include "chart/chart_control.h"
#include "client/lead_bytes_win32.h"
#include "client/login_request.h"
#include "client/report_socket.h"
#include "client/write_lock.h"
#include "controls/validate/validate.h"
#include "dialogs/config/category_rating_dlg.h"
#include "dialogs/config/group_config_dlg.h"
#include "dialogs/config/node_filter_dlg.h"
#include "dialogs/prefs/prefs_sheet.h"
#include "dialogs/prefs/schedule_page.h"
#include "dialogs/report/naming_dialogs.h"
#include "dialogs/report/report_options.h"
#include "dialogs/rules/rules_sheet.h"
#include "mail/win/feedback_dlg.h"
#include "framework/command_line.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

CDvgApp theApp;
CDocTemplate* g_mainViewTemplate = nullptr;
CDocTemplate* g_reportTemplate = nullptr;
CDocTemplate* g_timelineTemplate = nullptr;
int g_networkTipState = 2;
uint32_t g_firstIdleTime = 0;
void (*g_winHelpHook)(HWND, const char*, UINT, DWORD_PTR) = nullptr;
DWORD g_platformIdOverride = 0;

namespace {
// Where the feedback mail goes: written by the installation, nothing built in.
constexpr char kSectionFeedback[] = "Feedback";
constexpr char kKeyFeedbackRecipient[] = "Recipient";
constexpr char kKeyFeedbackMailDomain[] = "MailDomain";
constexpr char kKeyFeedbackFax[] = "FaxNumber";

// Set at static initialisation and again in InitInstance; DataLibraryNotify compares against it to
// tell the interface thread from a thread of the library.
DWORD g_uiThreadId = GetCurrentThreadId();

// The Main View's current report, for the dialogs that offer its nodes.
const DVGReportData* MainViewResult() {
    // Gives null when there is no frame yet, no Main View window, another document type or no
    // result. The pointer is the document's own, not a copy.
    CMainFrame* frame = GetMainFrame();
    CDocument* doc = frame && frame->m_mainViewFrame ? frame->m_mainViewFrame->GetActiveDocument() : nullptr;
    auto* dvgDoc = dynamic_cast<CDvgDoc*>(doc);
    return dvgDoc ? dvgDoc->m_result : nullptr;
}

// The resource text is the format and must hold one conversion for a long; the result is cut at
// 511 characters.
std::string FormatId(UINT id, long value) {
    std::string format = LoadResString(id);
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

DWORD PlatformId() {
    if (g_platformIdOverride) return g_platformIdOverride;
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    return info.dwPlatformId;
}

// Only the dotted address 127.0.0.1 is this machine; any other address or a host name
// (even this machine's own name) is a remote service. The About box reads it the same way, so
// "127.1" or "0x7f.0.0.1" count as remote for both.
bool ServerIsLocal() { return IsLocalServerAddress(g_serverAddress); }

std::string HelpFilePath() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p = path;
    size_t slash = p.find_last_of('\\');
    // The backslash is kept: "C:\dvg\app.exe" gives "C:\dvg\Dvg.hlp". Without one the bare file
    // name is used.
    return (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + "Dvg.hlp";
}
}  // namespace

BEGIN_MESSAGE_MAP(CDvgApp, CWinApp)
    ON_COMMAND(ID_BLOCKING, OnToolsBlocking)
    ON_COMMAND(ID_TIP_OF_DAY, OnHelpTipOfDay)
    ON_COMMAND(ID_RATING, OnToolsRating)
    ON_COMMAND(ID_OPTIONS, OnToolsOptions)
    ON_COMMAND(ID_GROUPS, OnToolsGroups)
    ON_COMMAND(ID_NODE_FILTER, OnToolsNodeFilter)
    ON_COMMAND(ID_FEEDBACK, OnFeedback)
    ON_COMMAND(ID_CONFIG_TIPS, OnConfigurationTips)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CDvgApp::CDvgApp() : CWinApp("Dorvale Vigilox") {}

int __stdcall DataLibraryNotify(const char* text, unsigned kind) {
    // Kind 5 asks for a database reset and shows no box. Posting returns at once, so the callback
    // can finish before the window handles the reset; without a main window the request is dropped
    // and 0 returned.
    if (kind == 5) {
        CWnd* main = AfxGetMainWnd();
        return main && main->IsWindow() ? main->PostMessage(CWM_RESETDATABASE, 0, 0) : 0;
    }
    UINT type = MB_OK | (kind == 2 ? MB_ICONINFORMATION : MB_ICONERROR);
    // The library may call from a thread of its own: only the interface thread uses the seam.
    if (GetCurrentThreadId() != g_uiThreadId) return MessageBoxA(nullptr, text ? text : "", nullptr, type);
    return DvgMessageBox(text ? text : "", "Error", type);
}

// The box depends on both results, the return value on running alone. A zero code without a
// running service is shown as ERROR_SERVICE_NOT_ACTIVE, so the failure text does not report error
// 0.
bool StartDataService() {
    DWORD code = 0;
    bool running = StartDataServiceRaw(code);
    if (running && code == 0)
        DvgMessageBox(LoadResString(IDS_SERVICE_STARTED).c_str(), nullptr, MB_OK | MB_ICONWARNING);
    else
        DvgMessageBox(FormatId(IDS_SERVICE_START_FAILED, long(code ? code : ERROR_SERVICE_NOT_ACTIVE)).c_str(),
                      nullptr, MB_OK | MB_ICONWARNING);
    return running;
}

// Picks where the data comes from: a remote server needs nothing started here; Windows 95/98 or a
// run-service setting of 0 loads the library into this process; otherwise the NT service is used,
// and started if it is not running. False ends the start, after a box has told of the failure.
bool CDvgApp::SettleDataSide() {
    if (!ServerIsLocal()) {
        g_dbVersion = 3;
        return true;
    }
    if (PlatformId() == VER_PLATFORM_WIN32_WINDOWS || ReadRunService() == 0) {
        DWORD error = m_dataLibrary.Load();
        if (error) {
            DvgMessageBox(FormatId(IDS_LIBRARY_LOAD_FAILED, long(error)).c_str(), nullptr, MB_OK | MB_ICONSTOP);
            return false;
        }
        if (!m_dataLibrary.Start(&DataLibraryNotify)) {
            DvgMessageBox(LoadResString(IDS_LIBRARY_INIT_FAILED).c_str(), nullptr, MB_OK | MB_ICONSTOP);
            return false;
        }
        return true;
    }
    if (QueryDataServiceState() != SERVICE_RUNNING) {
        g_serviceJustStarted = 1;
        if (!StartDataService()) return false;
    }
    return true;
}

BOOL CDvgApp::InitInstance() {
    // Set before the data library can start, since its callback may arrive on another thread.
    g_uiThreadId = GetCurrentThreadId();
    // Dialogs and bars use the common controls' look.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    ReadCurrencySettings();
    // Replies are cut at character boundaries of the system's code page.
    UseSystemLeadBytes();
    g_showNumRows = ReadShowNumRows();
    WSADATA wsa;
    // Must come before anything connects; ExitInstance holds the matching WSACleanup.
    WSAStartup(MAKEWORD(1, 1), &wsa);
    RegisterValidateClasses(m_hInstance, 0);
    // Other modules reach these dialogs through pointers; both option hooks lead to the same
    // editor.
    g_editReportOptions = &EditReportOptions;
    g_scheduleOptionsEditor = &EditReportOptions;
    g_saveReportType = &SavePreferencesWithReportType;
    RegisterChartClass(m_hInstance, 0);
    g_runningReports = 0;
    g_maxRunningReports = ReadMaxRunningReports();
    // The per-user profile lives under HKCU\Software\Dorvale\Vigilox (user_profile.h).
    CCommandLineInfo cmdInfo;
    // Parsed this early because the splash switch must be known before the splash window is shown.
    ParseCommandLine(m_cmdLine.c_str(), cmdInfo);
    CSplashWindow::EnableSplashScreen(cmdInfo.m_bShowSplash);
    CSplashWindow::ShowSplashScreen(nullptr);
    ReadInstallationSettings();
    // Comes before SettleDataSide, which looks at g_serverAddress to decide between a local and a
    // remote data side.
    if (LoadServerAddress() == ServerAddressStatus::kTooLong) {
        DvgMessageBox(IDS_SERVER_NAME_TOO_LONG, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (!SettleDataSide()) return FALSE;
    thePreferences.AddPages();
    g_editServerSettingsHook = &EditServerSettings;
    g_mainViewReportHook = &MainViewResult;
    RegisterReportReplies();
    UseStringTableForReportTexts();
    UseReportSockets();
    // In place before any document exists, so a finished request can reach its document.
    g_reportCompleteHook = &CDvgDoc::OnRequestComplete;
    if (!RunLogin()) return FALSE;
    // Read after the login has succeeded; without full access OnToolsBlocking refuses to open its
    // sheet and OnToolsRating does not save.
    g_fullAccess = theWriteLock.GetMode() != WLM_READ_ONLY;
    g_loginGroupName[0] = '\0';
    theTrafficTypes.Load(kConfigFile);
    thePreferences.LoadSettings(kConfigFile);

    std::string title = LoadResString(IDR_MAINFRAME);
    // A second start brings the running window forward and ends. The search must come before
    // LoadFrame, or it could find this program's own frame under the same title.
    if (HWND other = FindWindowA(nullptr, title.c_str())) {
        if (IsIconic(other) || !IsWindowVisible(other)) ShowWindow(other, SW_RESTORE);
        SetForegroundWindow(other);
        return FALSE;
    }
    g_responseLimits = {};

    auto* manager = AfxGetDocManager();
    // The report and timeline templates share resource and frame class and differ in the view;
    // CDvgDoc::OpenReport picks between them. The manager deletes the templates at exit.
    g_mainViewTemplate = new CMultiDocTemplate(IDR_MAINVIEW, RUNTIME_CLASS(CDvgDoc), RUNTIME_CLASS(CToolFrame),
                                               RUNTIME_CLASS(CDvgView));
    manager->AddDocTemplate(g_mainViewTemplate);
    g_reportTemplate = new CMultiDocTemplate(IDR_REPORT, RUNTIME_CLASS(CDvgDoc), RUNTIME_CLASS(CChildFrame),
                                             RUNTIME_CLASS(CDvgView));
    manager->AddDocTemplate(g_reportTemplate);
    g_timelineTemplate = new CMultiDocTemplate(IDR_REPORT, RUNTIME_CLASS(CDvgDoc), RUNTIME_CLASS(CChildFrame),
                                               RUNTIME_CLASS(CTimeLineView));
    manager->AddDocTemplate(g_timelineTemplate);

    auto* frame = new CMainFrame;
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN)) {
        // Cleared so that later code does not take the failed frame for the main window.
        m_pMainWnd = nullptr;
        return FALSE;
    }

    ParseCommandLine(m_cmdLine.c_str(), cmdInfo);
    // The saved show state applies to a plain start; another state asked for by the shortcut, such
    // as minimized, is kept.
    if (m_nCmdShow == SW_SHOWNORMAL || m_nCmdShow == SW_SHOWDEFAULT) {
        m_nCmdShow = ReadUserProfileInt(kProfileOptions, kProfileShowWindow, kDefaultShowWindow);
        if (m_nCmdShow == SW_MINIMIZE) cmdInfo.m_bShowSplash = false;  // no tip over a minimized start
    }
    // A file named on the command line is opened, otherwise a new document is made. The frame is
    // shown after this, so it does not appear when there is no document.
    CDocument* doc = cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen
                         ? manager->OpenDocumentFile(cmdInfo.m_strFileName.c_str())
                         : manager->OnFileNew();
    if (!doc) return FALSE;
    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
    AppendLogLine("DVG started", kLogFile);
    if (cmdInfo.m_bShowSplash) {
        CTipOfDayDlg tips(m_pMainWnd);
        if (tips.m_bStartup) tips.DoModal();
    }
    return TRUE;
}

int CDvgApp::ExitInstance() {
    // The library is loaded when the data is served in this process; with a remote server or the
    // NT service there is nothing to stop.
    if (m_dataLibrary.Loaded()) m_dataLibrary.Stop();
    ReleaseValidateClasses();
    ReleaseChartClass();
    WSACleanup();
    AfxGetDocManager()->DeleteTemplates();
    return CWinApp::ExitInstance();
}

// The splash window sees a message first; one it takes goes no further.
bool CDvgApp::PreTranslateMessage(MSG* msg) {
    if (CSplashWindow::PreTranslateAppMessage(msg)) return true;
    return CWinApp::PreTranslateMessage(msg);
}

BOOL CDvgApp::OnIdle(LONG count) {
    // The network tip's box runs a message loop of its own, which could come back here; the flag
    // makes such a nested pass do nothing.
    if (m_inOwnIdle) return FALSE;
    m_inOwnIdle = true;
    if (g_networkTipState == 2)
        g_networkTipState = ReadUserProfileInt(kProfileOptions, kProfileNetworkTip, kDefaultNetworkTip);
    if (g_networkTipState != 0) {
        // With the first idle pass at 1000, a time of 1020 is still too early and 1021 brings the
        // question.
        uint32_t now = DvgTime();
        if (g_firstIdleTime == 0) {
            g_firstIdleTime = now;
        } else if (now - g_firstIdleTime > 20) {
            // Switched off here and in the profile before the box opens, so the question is put
            // once, whatever the answer.
            g_networkTipState = 0;
            WriteUserProfileInt(kProfileOptions, kProfileNetworkTip, 0);
            if (DvgMessageBox(IDS_NETWORK_TIP, MB_YESNO | MB_ICONQUESTION) == IDYES)
                WinHelp(HelpContextId(kHelpKindPrompt, IDS_NETWORK_TIP), HELP_CONTEXT);
        }
    }
    AfxGetDocManager()->ForEachDocument([](CDocument* d) {
        auto* doc = dynamic_cast<CDvgDoc*>(d);
        if (!doc) return;
        // Each poll may complete its query; the document keeps a failed one pending.
        if (doc->m_pending) doc->m_pending->Poll();
        if (doc->m_secondPending) doc->m_secondPending->Poll();
    });
    // The documents before the bars: a refresh that is due goes out first, and the service
    // answers it while the toolbar and panes are brought up to date.
    if (count <= 0) AfxGetDocManager()->OnIdle();
    BOOL more = CWinApp::OnIdle(count);
    m_inOwnIdle = false;
    return more;
}

void CDvgApp::WinHelp(DWORD_PTR data, UINT command) {
    if (command == HELP_CONTEXT) {
        uint32_t topic = 0;
        if (FindHelpTopic(static_cast<uint32_t>(data), topic)) {
            data = topic;
        } else {
            // Data is cleared along with the command, since the unmapped id means nothing to the
            // finder.
            command = HELP_FINDER;
            data = 0;
        }
    }
    HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    std::string file = HelpFilePath();
    if (g_winHelpHook)
        g_winHelpHook(owner, file.c_str(), command, data);
    else
        ::WinHelpA(owner, file.c_str(), command, data);
}

void CDvgApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }

void CDvgApp::OnHelp() { WinHelp(HelpContextId(kHelpKindResource, IDR_MAINFRAME), HELP_CONTEXT); }

void CDvgApp::OnHelpTipOfDay() {
    CTipOfDayDlg tips(m_pMainWnd);
    tips.DoModal();
}

void CDvgApp::OnAppAbout() {
    CAboutBox about(m_pMainWnd);
    about.DoModal();
}

void CDvgApp::OnConfigurationTips() { WinHelp(HelpContextId(kHelpKindPrompt, IDS_NETWORK_TIP), HELP_CONTEXT); }

void CDvgApp::OnToolsBlocking() {
    if (!g_fullAccess) {
        DvgMessageBox(IDS_NO_ACCESS);
        return;
    }
    CSheetBlock sheet(m_pMainWnd);
    sheet.DoModal();
}

void CDvgApp::OnToolsRating() {
    // The dialog opens with read-only access too, but the ratings are then not saved.
    if (theRatingDialog.DoModal() == IDOK && g_fullAccess) theRatingDialog.SaveRatings();
}

void CDvgApp::OnToolsOptions() { RunPreferences(m_pMainWnd); }

void CDvgApp::OnToolsGroups() {
    CGroupConfigDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

void CDvgApp::OnToolsNodeFilter() {
    CNodeFilterDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

void CDvgApp::OnFeedback() {
    CFeedbackDlg dlg(m_pMainWnd);
    dlg.m_appTitle = LoadResString(IDS_APP_NAME);
    dlg.m_version = "3.1";
    // Where the comments go is the installation's choice: nothing is built in.
    dlg.m_recipient = ReadConfigString(kSectionFeedback, kKeyFeedbackRecipient, "", 255, kConfigFile);
    dlg.m_mailDomain = ReadConfigString(kSectionFeedback, kKeyFeedbackMailDomain, "", 255, kConfigFile);
    dlg.m_faxNumber = ReadConfigString(kSectionFeedback, kKeyFeedbackFax, "", 63, kConfigFile);
    dlg.DoModal();
}

bool CDvgApp::ResetDatabase() {
    // Without a loaded library the data is held by the service or a remote server, so there is
    // nothing to reset here.
    if (!m_dataLibrary.Loaded()) return true;
    // The library must let go of its files before they are reset, so stop and free come first. If
    // no program directory is recorded, the files stay as they are and the library is still
    // started again. A failed load or start gives false without a box.
    m_dataLibrary.Stop();
    m_dataLibrary.Free();
    // The files are reset by their full paths: the current directory stays, so dvg.cfg and
    // dvg.log keep resolving where they did.
    std::string directory;
    if (ReadSetupString(kSetupProgramDirectory, directory)) ResetDatabaseFiles(directory, std::time(nullptr));
    if (m_dataLibrary.Load() != 0) return false;
    return m_dataLibrary.Start(&DataLibraryNotify);
}
