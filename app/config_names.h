// Names of the console's files, INI sections and keys, registry values, and their defaults.
// Portable: no Windows header.
#pragma once

// Files in the current directory.
inline constexpr char kConfigFile[] = ".\\dvg.cfg";
inline constexpr char kLogFile[] = ".\\dvg.log";
inline constexpr char kIpPortFile[] = ".\\ipport.ini";
inline constexpr char kIpxPortFile[] = ".\\ipxport.ini";
inline constexpr char kMacVendorFile[] = ".\\advendor.ini";

// Sections of the configuration file.
inline constexpr char kSectionPreferences[] = "Preferences";
inline constexpr char kSectionClassColors[] = "ClassColors";
inline constexpr char kSectionReports[] = "Reports";
inline constexpr char kSectionTraffics[] = "Traffics";
inline constexpr char kSectionColoring[] = "Coloring";
inline constexpr char kSectionServices[] = "Services";

// Keys of section Preferences read at start-up and by the login, with their defaults.
inline constexpr char kKeyShowNumRows[] = "ShowNumRows";
inline constexpr int kDefaultShowNumRows = 0;
inline constexpr char kKeyMaxRunningReports[] = "MaxRunningReportAllowed";
inline constexpr int kDefaultMaxRunningReports = 2;
inline constexpr char kKeyServer[] = "DVGServer";
inline constexpr char kDefaultServerAddress[] = "127.0.0.1";
inline constexpr char kKeyRunService[] = "RunService";
inline constexpr int kDefaultRunService = 0;
inline constexpr char kKeyAutoLogin[] = "AutoLogin";
inline constexpr int kDefaultAutoLogin = 0;
inline constexpr char kKeyAutoLoginPassword[] = "AutoLoginPassword";
inline constexpr char kDefaultAutoLoginPassword[] = "";
inline constexpr int kMaxAutoLoginPassword = 127;
inline constexpr char kKeyRefresh[] = "Refresh";
inline constexpr int kDefaultRefresh = 0;

// Further keys of section Preferences; their defaults live with the dialogs that own them.
inline constexpr char kKeyDefaultBaseCode[] = "DefaultBaseCode";
inline constexpr char kKeyDefaultBaseDate[] = "DefaultBaseDate";
inline constexpr char kKeyDefaultCost[] = "DefaultCost";
inline constexpr char kKeyDefaultReportType[] = "DefaultReportType";
inline constexpr char kKeyPendingBkg[] = "rgbPendingBkg";
inline constexpr char kKeyBarFrame[] = "rgbBarFrame";
inline constexpr char kKeyReportText[] = "rgbReportText";
inline constexpr char kKeyPrintGridLine[] = "PrintGridLine";
inline constexpr char kKeyPrint3dBorder[] = "Print3dBorder";
inline constexpr char kKeyPrintFooter[] = "PrintFooter";
inline constexpr char kKeyReportFont[] = "ReportFont";
inline constexpr char kKeyPrinterFont[] = "PrinterFont";

// Section Reports: the saved Main View request (continuation keys "%s-%d").
inline constexpr char kKeyMainView[] = "MainView";
inline constexpr char kKeyMainViewClientTree[] = "MainView2";

// Lookup files.
inline constexpr char kSectionPort[] = "Port";
inline constexpr char kSectionMacVendor[] = "List: MAC Vendor";

// Per-user profile: HKEY_CURRENT_USER\Software\<company>\<application>\<section>.
inline constexpr char kProfileCompany[] = "Dorvale";
inline constexpr char kProfileApplication[] = "Vigilox";
inline constexpr char kProfileOptions[] = "Options";
inline constexpr char kProfileShowWindow[] = "ShowWindow";
inline constexpr int kDefaultShowWindow = 1;
inline constexpr char kProfileNetworkTip[] = "NetworkTip";
inline constexpr int kDefaultNetworkTip = 1;
inline constexpr char kProfileTip[] = "Tip";

// Installation key under HKEY_LOCAL_MACHINE, read only.
inline constexpr char kSetupKey[] = "SOFTWARE\\Dorvale\\Vigilox\\Setup";
inline constexpr char kSetupComponents[] = "Components";
inline constexpr char kSetupDatabaseVersion[] = "Database Version";
inline constexpr char kSetupProgramDirectory[] = "Program Directory";
inline constexpr char kSetupUserName[] = "UserName";
inline constexpr char kSetupCompanyName[] = "CompanyName";
inline constexpr int kMaxSetupString = 259;

// WIN.INI section Intl: the currency settings and their defaults.
inline constexpr char kIntlSection[] = "Intl";
inline constexpr char kIntlCurrencyPosition[] = "iCurrency";
inline constexpr int kDefaultCurrencyPosition = 0;
inline constexpr char kIntlCurrencyDigits[] = "iCurrDigits";
inline constexpr int kDefaultCurrencyDigits = 2;
inline constexpr char kIntlCurrencySymbol[] = "sCurrency";
inline constexpr char kDefaultCurrencySymbol[] = "$";
inline constexpr char kIntlDecimalSign[] = "sDecimal";
inline constexpr char kDefaultDecimalSign[] = ".";
