// "Site Properties" and "User Properties": one node of a report, renamed (and a site
// re-rated) on the service under the write lock. The caller sets the node and runs the dialog.
//
//   CSitePropertiesDlg dlg(this);
//   dlg.m_node = row.node;
//   if (dlg.DoModal() == IDOK) row.node = dlg.m_node;   // the site's new name and category
#pragma once
#include <winsock2.h>
#include <cstdint>
#include <string>

#include "client/report_data.h"
#include "framework/dialog.h"

class CSitePropertiesDlg : public CDialog {
public:
    explicit CSitePropertiesDlg(CWnd* parent = nullptr);

    std::string m_ipText;
    std::string m_name;
    int m_category = 0;
    int m_readOnly = 0;
    SiteNode m_node = {};
    std::string m_initialName;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The shell's open of a site address, as a seam: true when it was accepted.
    virtual bool OpenSite(const std::string& name, const std::string& ipText, const char* scheme);

protected:
    void OnGoToWeb();
    void OnGoToNews();
    void OnGoToFtp();
    DECLARE_MESSAGE_MAP()

private:
    bool WithoutAddress() const;
    void GoTo(const char* scheme, UINT failureText);
};

class CUserPropertiesDlg : public CDialog {
public:
    explicit CUserPropertiesDlg(CWnd* parent = nullptr);

    std::string m_computer;
    std::string m_ipText;
    std::string m_macText;
    std::string m_cardMaker;
    std::string m_userName;
    int m_readOnly = 0;
    SiteNode m_node = {};
    std::string m_initialName;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
};

// Takes the lock, renames and gives the lock back: true when the service took the new name.
bool RenameUnderLock(int32_t nodeId, uint32_t category, const std::string& name);
// Asks before a discovered name is replaced (Yes and No, No the default): true for Yes.
bool ConfirmReplaceDiscovered();
