// CAboutBox: the version, the installed memory and where the monitor service is expected;
// "Info..." opens the program information dialog.
//
//   CAboutBox about(m_pMainWnd);
//   about.DoModal();
#pragma once
#include "framework/dialog.h"

class CAboutBox : public CDialog {
public:
    explicit CAboutBox(CWnd* parent = nullptr);
    ~CAboutBox() override;

    BOOL OnInitDialog() override;
    void OnInfo();

    HFONT m_smallFont = nullptr;  // the three notice lines

    DECLARE_MESSAGE_MAP()
};
