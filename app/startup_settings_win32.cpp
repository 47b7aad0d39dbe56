/*
 * Reads the start-up settings from the configuration file, WIN.INI and the installation key. The
 * single-value readers hand their result to the caller, while LoadServerAddress,
 * ReadCurrencySettings and ReadInstallationSettings store into the globals of settings.h. Missing
 * values fall back to defaults, but a server name that is too long is refused.
 */
#include "app/startup_settings.h"

#include <windows.h>

#include <cstring>

#include "app/config_file.h"
#include "app/money.h"
#include "app/settings.h"
#include "app/setup_key.h"
#include "app/text_fields.h"

int ReadShowNumRows(const char* file) {
    return static_cast<int>(ReadConfigLong(kSectionPreferences, kKeyShowNumRows, kDefaultShowNumRows, file));
}

int ReadMaxRunningReports(const char* file) {
    return static_cast<int>(
        ReadConfigLong(kSectionPreferences, kKeyMaxRunningReports, kDefaultMaxRunningReports, file));
}

int ReadRunService(const char* file) {
    return static_cast<int>(ReadConfigLong(kSectionPreferences, kKeyRunService, kDefaultRunService, file));
}

int ReadAutoLogin(const char* file) {
    return static_cast<int>(ReadConfigLong(kSectionPreferences, kKeyAutoLogin, kDefaultAutoLogin, file));
}

std::string ReadAutoLoginPassword(const char* file) {
    return ReadConfigString(kSectionPreferences, kKeyAutoLoginPassword, kDefaultAutoLoginPassword,
                            kMaxAutoLoginPassword, file);
}

int ReadRefreshPreference(const char* file) {
    return static_cast<int>(ReadConfigLong(kSectionPreferences, kKeyRefresh, kDefaultRefresh, file));
}

ServerAddressStatus ReadServerAddress(std::string& address, const char* file) {
    // One byte more than a name may have, so that a longer one is seen and not cut.
    char text[kServerAddressMax + 2];
    DWORD n = GetPrivateProfileStringA(kSectionPreferences, kKeyServer, "", text, sizeof text, file);
    // A cut value returns the buffer size less one: a name of 256 or more characters gives 256 and
    // is refused, one of 255 gives 255 and passes.
    if (n > static_cast<DWORD>(kServerAddressMax)) {
        address.clear();
        return ServerAddressStatus::kTooLong;
    }
    if (n == 0) {
        address = kDefaultServerAddress;
        return ServerAddressStatus::kDefault;
    }
    address.assign(text, n);
    return ServerAddressStatus::kFromFile;
}

ServerAddressStatus LoadServerAddress(const char* file) {
    std::string address;
    ServerAddressStatus status = ReadServerAddress(address, file);
    // The size includes the NUL. ReadServerAddress returns no name above 255 characters, so the
    // copy fits, and a refused name leaves g_serverAddress empty.
    std::memcpy(g_serverAddress, address.c_str(), address.size() + 1);
    return status;
}

namespace {

std::string ReadIntl(const char* key, const char* def) {
    char text[64];
    DWORD n = GetProfileStringA(kIntlSection, key, def, text, sizeof text);
    return std::string(text, n);
}

int ReadIntlInt(const char* key, int def) {
    // Read as text with an empty default, so a missing value and one without a number both end in
    // def; "2x" still gives 2.
    auto value = ParseConfigInt32(ReadIntl(key, ""));
    return value ? *value : def;
}

void CopyCut(char* out, size_t size, const std::string& text) {
    // One byte is kept for the NUL. With the two bytes of g_decimalSign a double-byte sign does
    // not fit and the result is empty, which ReadCurrencySettings then replaces by the default.
    size_t length = CharBoundaryPrefix(text, size - 1, IsAnsiLeadByte);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

}  // namespace

void ReadCurrencySettings() {
    g_currencyPosition = ReadIntlInt(kIntlCurrencyPosition, kDefaultCurrencyPosition);
    g_currencyDigits = ReadIntlInt(kIntlCurrencyDigits, kDefaultCurrencyDigits);
    CopyCut(g_currencySymbol, sizeof g_currencySymbol, ReadIntl(kIntlCurrencySymbol, kDefaultCurrencySymbol));
    CopyCut(g_decimalSign, sizeof g_decimalSign, ReadIntl(kIntlDecimalSign, kDefaultDecimalSign));
    // No sign at all would run the two parts of an amount together.
    if (g_decimalSign[0] == '\0') std::strcpy(g_decimalSign, kDefaultDecimalSign);
    // Comes last because the formats are built from the four values stored above.
    BuildMoneyFormats();
}

void ReadInstallationSettings() {
    std::string components;
    ReadSetupString(kSetupComponents, components);
    // ReadSetupString clears components first, so after a failed read the text is empty and the
    // flags become 0.
    g_appFlags = ParseConfigInt32(components).value_or(0);
    // Starts from the current version because ReadSetupDword leaves its argument alone when the
    // key cannot be opened.
    int32_t version = g_dbVersion;
    ReadSetupDword(kSetupDatabaseVersion, version);
    g_dbVersion = version;
}
