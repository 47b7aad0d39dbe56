// The per-user profile: HKEY_CURRENT_USER\Software\Dorvale\Vigilox\<section>, integers as
// REG_DWORD and texts as REG_SZ values (sections Options and Tip).
// Win32 only (dvg_app_settings); the header itself needs no Windows header.
#pragma once
#include <string>

// The value, or the default when it is missing or of another type.
int ReadUserProfileInt(const char* section, const char* entry, int def);
std::string ReadUserProfileString(const char* section, const char* entry, const char* def);

// Create the section when needed; return whether the value was stored.
bool WriteUserProfileInt(const char* section, const char* entry, int value);
bool WriteUserProfileString(const char* section, const char* entry, const char* value);
