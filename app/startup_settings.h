// Readers of the settings that start-up and the login take from ".\dvg.cfg", WIN.INI and the
// installation key, each with the default of config_names.h.
// Win32 only (dvg_app_settings); the header itself needs no Windows header.
#pragma once
#include <string>

#include "app/config_names.h"

int ReadShowNumRows(const char* file = kConfigFile);
int ReadMaxRunningReports(const char* file = kConfigFile);
int ReadRunService(const char* file = kConfigFile);
int ReadAutoLogin(const char* file = kConfigFile);
// The stored text, at most 127 characters (possibly in its protected form).
std::string ReadAutoLoginPassword(const char* file = kConfigFile);
// The Refresh preference as written (0 to 9 are the caller's to interpret).
int ReadRefreshPreference(const char* file = kConfigFile);

enum class ServerAddressStatus {
    kDefault,   // key missing or empty: "127.0.0.1"
    kFromFile,  // the name as written
    kTooLong,   // longer than 255 characters: refused, address empty
};
// DVGServer of section Preferences. A name is never cut: a longer one would connect to
// another host, so it is refused and the caller must tell the user.
ServerAddressStatus ReadServerAddress(std::string& address, const char* file = kConfigFile);
// The same into g_serverAddress.
ServerAddressStatus LoadServerAddress(const char* file = kConfigFile);

// WIN.INI Intl into g_currencyPosition, g_currencyDigits, g_currencySymbol (at most 9 bytes)
// and g_decimalSign (1 byte; "." when empty), then BuildMoneyFormats.
void ReadCurrencySettings();

// g_appFlags from Components (0 when missing or not a number) and g_dbVersion from
// Database Version (-1 when the value is missing; unchanged when the key is missing).
void ReadInstallationSettings();
