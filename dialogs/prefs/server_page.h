// The "Server Location" page of the Options sheet: whether the monitor service runs on this
// machine or on another one, and that machine's name or address. A name is kept whole, never cut.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <string>

#include "framework/property_sheet.h"

// Whether the resolver knows a host name (dotted addresses are not asked). Tests replace it.
using ServerNameResolver = std::function<bool(const char* name)>;
ServerNameResolver SetServerNameResolver(ServerNameResolver resolver);

class pgServer : public CPropertyPage {
public:
    enum { kLocal = 0, kRemote = 1 };

    pgServer();

    std::string m_serverName;
    int m_location = kLocal;
    bool m_changed = false;
    bool m_serverWritten = false;  // the settings were written during this run of the sheet
    bool m_nameTooLong = false;    // the file's name was longer than a name may be

    // DVGServer of Preferences: empty or 127.0.0.1 is the local choice with an empty name.
    void ReadSettings(const char* file);
    // Only when changed: DVGServer and RunService 1 for a remote server; no DVGServer and
    // RunService 4 for the local one. Then tells the user that a restart is needed.
    void WriteSettings(const char* file);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnApply() override;

protected:
    void OnNameChange();
    void OnLocal();
    void OnRemote();
    void MarkChanged();
    DECLARE_MESSAGE_MAP()

private:
    bool m_loading = false;
};
