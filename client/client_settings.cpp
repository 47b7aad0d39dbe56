/*
 * Defines the program-wide settings, starting at the loopback address with every number zero.
 */
#include "client/client_settings.h"

char g_serverAddress[16] = "127.0.0.1";
int g_runningReports = 0;
int g_fullAccess = 0;
int g_loginRestriction = 0;
int g_appFlags = 0;
int g_serviceJustStarted = 0;
