// The report wizard: a wizard-mode property sheet of seven pages that builds a users-or-sites
// usage report step by step into the sheet's own request. Finish is offered on every page.
//
//   CWizRep wizard;
//   if (wizard.DoModal() == IDOK) OpenReport(wizard.m_request);
//
// The mapping of the pages' values onto the request is report_wizard_core.h.
#pragma once
#include <winsock2.h>  // before windows.h, as the request families need it
#include <cstdint>
#include <vector>

#include "client/report_request.h"
#include "dialogs/report/report_wizard_core.h"
#include "framework/property_sheet.h"
#include "framework/runtime_class.h"

class CWizRep;

// A page whose value is the index of the checked radio of one group.
class CwzRadioPage : public CPropertyPage {
public:
    CwzRadioPage(UINT templateId, int firstRadio) : CPropertyPage(templateId), m_firstRadio(firstRadio) {}

    int m_choice = 0;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnSetActive() override;  // Back and Next
    BOOL OnWizardFinish() override { return OnKillActive(); }

protected:
    CWizRep* Wizard() const;

private:
    int m_firstRadio;
};

class CwzUsersSites : public CwzRadioPage {
    DECLARE_DYNCREATE(CwzUsersSites)
public:
    CwzUsersSites();
    BOOL OnSetActive() override;  // Next only
};

class CwzType : public CwzRadioPage {
    DECLARE_DYNCREATE(CwzType)
public:
    CwzType();
};

class CwzMeasure : public CwzRadioPage {
    DECLARE_DYNCREATE(CwzMeasure)
public:
    CwzMeasure();
};

class CwzColoring : public CwzRadioPage {
    DECLARE_DYNCREATE(CwzColoring)
public:
    CwzColoring();
};

class CwzShowUserGroup : public CwzRadioPage {
    DECLARE_DYNCREATE(CwzShowUserGroup)
public:
    CwzShowUserGroup();

    std::vector<uint32_t> m_ids;  // the chosen groups

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    void OnChoice();
    void OnGroups();
    DECLARE_MESSAGE_MAP()
};

class CwzTime : public CwzRadioPage {
    DECLARE_DYNCREATE(CwzTime)
public:
    CwzTime();

    int32_t m_since = 0, m_until = 0;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    void OnChoice();
    DECLARE_MESSAGE_MAP()
};

class CwzOptions : public CPropertyPage {
    DECLARE_DYNCREATE(CwzOptions)
public:
    CwzOptions();

    bool m_excludeIntranet = false, m_showMainDestination = false;
    bool m_includeBaseline = false, m_includeCost = false;
    int m_baselineCode = 0;
    int32_t m_baselineDate = 0;
    double m_costPerHour = 0;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnSetActive() override;  // Back only
    BOOL OnWizardFinish() override { return OnKillActive(); }

protected:
    void OnIncludeBaseline();
    void OnIncludeCost();
    void OnChooseBaseline();
    void OnSetCost();
    void ApplyEnables();
    DECLARE_MESSAGE_MAP()
};

// Built with the wizard, never added to it.
class CwzFilter : public CwzRadioPage {
    DECLARE_DYNCREATE(CwzFilter)
public:
    CwzFilter();
};

class CWizRep : public CPropertySheet {
public:
    explicit CWizRep(CWnd* parent = nullptr);

    // 1 after Finish, else what the sheet returned (2 for Cancel); the request is written in
    // every case.
    INT_PTR DoModal() override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    ReportRequest m_request;
    CwzUsersSites m_usersSites;
    CwzType m_type;
    CwzMeasure m_measure;
    CwzShowUserGroup m_showUserGroup;
    CwzTime m_time;
    CwzColoring m_coloring;
    CwzOptions m_options;
    CwzFilter m_filter;

private:
    void LoadPages();
    void StoreRequest();
    // Cancel left of Back, Finish in Cancel's place.
    void ArrangeButtons();
};
