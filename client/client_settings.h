// The program-wide settings that the request machinery reads or sets.
#pragma once

// The monitor service's address, at most 15 characters.
extern char g_serverAddress[16];
// Report queries in flight: raised by DVGReportData::Start, lowered by the document.
extern int g_runningReports;
// The login left the console writable (its mode is not read-only).
extern int g_fullAccess;
// 0 when the login is not restricted, else the group the read-only login is restricted to.
extern int g_loginRestriction;
// Installation flags; bit 2 (4) hides the login dialog's Server button.
extern int g_appFlags;
// 1 when start-up had to start the monitor's NT service.
extern int g_serviceJustStarted;
