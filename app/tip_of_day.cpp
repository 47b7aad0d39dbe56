/*
 * Ties the tip on screen to a position in the tip file and to values of the per-user profile. The
 * constructor opens the file before any window exists, so m_bStartup and m_strTip are ready for a
 * caller deciding whether to show the dialog; DoDataExchange then links both to the controls. The
 * stream stays open as long as the object lives, and its read position is shared by the
 * constructor, the Next button and the destructor.
 */
#include "app/tip_of_day.h"

#include "app/config_names.h"
#include "app/user_profile.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

UINT CTipOfDayDlg::c_closeDelay = 60000;

namespace {
constexpr UINT_PTR kCloseTimer = 1;

// The child's rectangle in the dialog's client coordinates, or an empty one when there is no such
// child. Mapping two points converts both corners of the RECT in one call.
RECT ChildRect(HWND dialog, int id) {
    RECT r{};
    HWND child = ::GetDlgItem(dialog, id);
    if (!child) return r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
}  // namespace

BEGIN_MESSAGE_MAP(CTipOfDayDlg, CDialog)
    ON_BN_CLICKED(IDC_NEXT_TIP, OnNextTip)
    ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColor)
    ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

CTipOfDayDlg::CTipOfDayDlg(CWnd* parent) : CDialog(IDD_TIP_OF_DAY, parent) {
    TipProfile profile;
    profile.startUp = ReadUserProfileInt(kProfileTip, kProfileTipStartUp, 0);
    profile.filePos = ReadUserProfileInt(kProfileTip, kProfileTipFilePos, 0);
    profile.timeStamp = ReadUserProfileString(kProfileTip, kProfileTipTimeStamp, "");
    // The profile keeps the opposite of the check box: 0 means show, and it is also the default,
    // so a first start has the box checked.
    m_bStartup = profile.startUp == 0;

    bool stampChanged = false;
    switch (OpenTipFile(m_pStream, kTipFileName, profile, stampChanged, m_strTip)) {
    // The stream stays closed here, which later disables the Next button and makes the destructor
    // leave the stored position alone.
    case TipStart::kNoFile:
        m_strTip = LoadResString(IDS_TIP_FILE_MISSING);
        return;
    case TipStart::kSeekFailed:
        DvgMessageBox(IDS_TIP_FILE_TROUBLE, MB_OK | MB_ICONWARNING);
        break;
    case TipStart::kTip:
        break;
    }
    if (stampChanged) WriteUserProfileString(kProfileTip, kProfileTipTimeStamp, profile.timeStamp.c_str());
}

CTipOfDayDlg::~CTipOfDayDlg() {
    if (!m_pStream.IsOpen()) return;
    long position = m_pStream.Position();
    // The stream already stands behind the tip last read: after a first tip of 20 bytes, 20 is
    // stored. A negative position means it could not be told, and the old value stays.
    if (position >= 0) WriteUserProfileInt(kProfileTip, kProfileTipFilePos, static_cast<int>(position));
    m_pStream.Close();
}

void CTipOfDayDlg::GetNextTipString(std::string& next) {
    if (m_pStream.Next(next) == TipFile::Result::kSeekFailed)
        DvgMessageBox(IDS_TIP_FILE_TROUBLE, MB_OK | MB_ICONWARNING);
}

void CTipOfDayDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Check(dx, IDC_TIP_STARTUP, m_bStartup);
    DDX_Text(dx, IDC_TIP_TEXT, m_strTip);
}

BOOL CTipOfDayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pStream.IsOpen()) ::EnableWindow(GetDlgItemHwnd(IDC_NEXT_TIP), FALSE);
    SetTimer(kCloseTimer, c_closeDelay);
    return TRUE;
}

void CTipOfDayDlg::OnNextTip() {
    GetNextTipString(m_strTip);
    // Only the text: the check box keeps what the user set.
    SetDlgItemText(IDC_TIP_TEXT, m_strTip);
}

void CTipOfDayDlg::OnOK() {
    CDialog::OnOK();
    WriteUserProfileInt(kProfileTip, kProfileTipStartUp, m_bStartup ? 0 : 1);
}

void CTipOfDayDlg::OnTimer(UINT_PTR id) {
    CDialog::OnTimer(id);
    if (id != kCloseTimer) return;
    // Stopped before closing, so the timer acts once.
    KillTimer(kCloseTimer);
    OnOK();
}

LRESULT CTipOfDayDlg::OnCtlColor(WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    if (::GetDlgCtrlID(control) == IDC_TIP_TEXT) {
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // A stock brush, so nobody has to delete it; its white matches the area filled in OnPaint.
        return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    }
    return Default();
}

LRESULT CTipOfDayDlg::OnPaint(WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT area = ChildRect(m_hWnd, IDC_TIP_AREA);
    ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    RECT heading = ChildRect(m_hWnd, IDC_LAMP);
    int width = heading.right - heading.left;
    ::OffsetRect(&heading, width, 0);
    // The heading starts at the lamp's right edge and runs to the area's: a lamp from 10 to 42 and
    // an area ending at 300 give 42 to 300. If the area ends before that start, the lamp's width
    // is kept.
    heading.right = area.right > heading.left ? area.right : heading.right;
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    std::string text = LoadResString(IDS_DID_YOU_KNOW);
    ::DrawTextA(dc, text.c_str(), -1, &heading, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &ps);
    return 0;
}
