// "Create New Group": the name of a new group (the caller checks it).
#pragma once
#include <string>

#include "framework/dialog.h"

class CCreateGroupDlg : public CDialog {
public:
    explicit CCreateGroupDlg(CWnd* parent = nullptr);
    std::string m_name;
    void DoDataExchange(CDataExchange* dx) override;
};
