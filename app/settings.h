// Program-wide settings: set at start-up (and by the login), read everywhere else.
// Portable: no Windows header.
#pragma once
#include "app/money.h"
#include "app/traffic_types.h"
#include "client/response_limits.h"

// The monitor service's address: a dotted IPv4 address or a host name, kept whole.
constexpr int kServerAddressMax = 255;
extern char g_serverAddress[kServerAddressMax + 1];

extern int g_fullAccess;          // the login left the console writable
extern int g_loginRestriction;    // group a read-only login is restricted to; 0 for none
extern int g_showNumRows;         // ShowNumRows
extern int g_maxRunningReports;   // MaxRunningReportAllowed
extern int g_runningReports;      // report queries started and not yet completed
extern int g_appFlags;            // Setup value Components
extern int g_dbVersion;           // Setup value Database Version; 3 for a remote server
extern int g_serviceJustStarted;  // start-up had to start the NT service

// Installation flags (g_appFlags).
constexpr int kAppFlagStandAlone = 0x4;  // no server location page, no Server button at login

// WIN.INI Intl currency settings, input of BuildMoneyFormats.
extern int g_currencyPosition;
extern int g_currencyDigits;
extern char g_currencySymbol[10];
extern char g_decimalSign[2];
extern MoneyFormat g_moneyFormat;

extern ResponseLimits g_responseLimits;
extern char g_loginGroupName[64];

// Which report families the build has: traffic on, client tree off.
constexpr int g_trafficMainView = 1;
constexpr int g_clientTreeFeatures = 0;

extern TrafficTypeTable theTrafficTypes;
