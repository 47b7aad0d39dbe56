// "Program Information": the installed component files with version, size and date.
//
//   CProgramInfoDlg dlg(this);
//   dlg.DoModal();
#pragma once
#include <string>
#include <vector>

#include "framework/dialog.h"

class CProgramInfoDlg : public CDialog {
public:
    explicit CProgramInfoDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    // Seams for the platform: Windows NT (else 95/98) and the program's own path.
    virtual bool IsWindowsNt() const;
    virtual std::string ProgramPath() const;

    std::vector<std::string> m_lines;   // the list's lines as shown
};
