// Values of the installation key HKEY_LOCAL_MACHINE\SOFTWARE\Dorvale\Vigilox\Setup, read only.
// Win32 only (dvg_app_settings); the header itself needs no Windows header.
#pragma once
#include <cstdint>
#include <string>

// The text value (at most 259 characters; a longer or non-text value counts as missing), ""
// when missing. True when not empty.
bool ReadSetupString(const char* name, std::string& out);

// The 32-bit value, -1 when the value is missing or not a 32-bit value. When the key itself
// cannot be opened returns false and leaves out unchanged; true otherwise.
bool ReadSetupDword(const char* name, int32_t& out);
