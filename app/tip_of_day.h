// CTipOfDayDlg: "Tip of the Day", one tip of the file "Dvg.tip" (current directory) at a time.
// The constructor reads where the last dialog stopped and loads the next tip; the destructor
// stores the new position, so each dialog shows the tip after the previous one's.
//
//   CTipOfDayDlg tips(m_pMainWnd);
//   if (tips.m_bStartup) tips.DoModal();
//
// Left untouched, the dialog closes itself after a minute as if Close were pressed.
#pragma once
#include <string>

#include "app/tip_file.h"
#include "framework/dialog.h"

inline constexpr char kTipFileName[] = "Dvg.tip";
inline constexpr char kProfileTipStartUp[] = "StartUp";
inline constexpr char kProfileTipFilePos[] = "FilePos";
inline constexpr char kProfileTipTimeStamp[] = "TimeStamp";

class CTipOfDayDlg : public CDialog {
public:
    explicit CTipOfDayDlg(CWnd* parent = nullptr);
    ~CTipOfDayDlg() override;

    int m_bStartup = 1;     // check box "Show Tips on StartUp"
    std::string m_strTip;   // the tip shown
    TipFile m_pStream;      // the open tip file, if any

    static UINT c_closeDelay;  // ms until the dialog closes itself

    void GetNextTipString(std::string& next);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTimer(UINT_PTR id) override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnNextTip();
    LRESULT OnCtlColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
