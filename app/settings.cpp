/*
 * Defines the program-wide settings with the values they hold until start-up or the login replaces
 * them.
 */
#include "app/settings.h"

#include "app/config_names.h"

char g_serverAddress[kServerAddressMax + 1] = "127.0.0.1";
int g_fullAccess = 0;
int g_loginRestriction = 0;
int g_showNumRows = kDefaultShowNumRows;
int g_maxRunningReports = kDefaultMaxRunningReports;
int g_runningReports = 0;
int g_appFlags = 0;
int g_dbVersion = 0;
int g_serviceJustStarted = 0;

int g_currencyPosition = kDefaultCurrencyPosition;
int g_currencyDigits = kDefaultCurrencyDigits;
char g_currencySymbol[10] = "$";
char g_decimalSign[2] = ".";
// Built from the default constants, not from the four variables above; a change to those alone
// leaves this format as it was.
MoneyFormat g_moneyFormat = BuildMoneyFormat(kDefaultCurrencyPosition, kDefaultCurrencyDigits,
                                             kDefaultCurrencySymbol, kDefaultDecimalSign);

ResponseLimits g_responseLimits = {};
char g_loginGroupName[64] = "";

TrafficTypeTable theTrafficTypes;
