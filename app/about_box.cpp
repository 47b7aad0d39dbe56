/*
 * Fills the About dialog from texts that are partly formats: OnInitDialog reads the version and
 * memory controls' own template texts, passes them to the about_text helpers and writes the
 * results back. The server line is chosen by ServerLocationOf from the global flags and address.
 * The base OnInitDialog has to run first. OnInfo opens a second modal dialog on top of this one.
 */
#include "app/about_box.h"

#include "app/about_text.h"
#include "app/settings.h"
#include "dialogs/config/program_info_dlg.h"
#include "framework/res_string.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CAboutBox, CDialog)
    ON_BN_CLICKED(IDC_ABOUT_INFO, OnInfo)
END_MESSAGE_MAP()

CAboutBox::CAboutBox(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

CAboutBox::~CAboutBox() {
    // WM_SETFONT does not hand the font to the controls, so the dialog deletes it; it is still
    // null if the dialog was never shown.
    if (m_smallFont) ::DeleteObject(m_smallFont);
}

BOOL CAboutBox::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_ABOUT_VERSION, FormatVersionLine(GetDlgItemText(IDC_ABOUT_VERSION)));

    MEMORYSTATUSEX memory{};
    // GlobalMemoryStatusEx fails unless the size is set beforehand; on failure bytes stays 0 and
    // the line shows zero.
    memory.dwLength = sizeof memory;
    uint64_t bytes = 0;
    if (::GlobalMemoryStatusEx(&memory)) bytes = memory.ullTotalPhys;
    SetDlgItemText(IDC_ABOUT_MEMORY, FormatMemoryLine(GetDlgItemText(IDC_ABOUT_MEMORY), bytes));

    std::string server;
    switch (ServerLocationOf(g_appFlags, g_serverAddress)) {
    case ServerLocation::kStandAlone:
        server = LoadResString(IDS_STAND_ALONE);
        break;
    case ServerLocation::kThisMachine:
        server = LoadResString(IDS_SERVER_THIS_MACHINE);
        break;
    case ServerLocation::kRemote:
        server = FormatRemoteServer(LoadResString(IDS_SERVER_REMOTE), g_serverAddress);
        break;
    }
    SetDlgItemText(IDC_ABOUT_SERVER, server);

    // Height 9 in the dialog's logical units (pixels of its screen DC).
    m_smallFont = ::CreateFontA(9, 0, 0, 0, 100, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr);
    if (m_smallFont) {
        for (int id : {IDC_ABOUT_NOTICE1, IDC_ABOUT_NOTICE2, IDC_ABOUT_NOTICE3})
            ::SendMessageA(GetDlgItemHwnd(id), WM_SETFONT, reinterpret_cast<WPARAM>(m_smallFont), TRUE);
    }
    return TRUE;
}

void CAboutBox::OnInfo() {
    CProgramInfoDlg info(this);
    info.DoModal();
}
