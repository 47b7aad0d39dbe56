// Values of the console's INI files (".\dvg.cfg" and the like) through the platform's profile
// functions; the value texts are read by the bounded parsers of text_fields.h.
// Win32 only (dvg_app_settings); the header itself needs no Windows header.
#pragma once
#include <cstddef>
#include <string>

// The key's decimal value (at most 19 characters read); the default when the key is missing,
// empty, not a number or beyond 32 bits.
long ReadConfigLong(const char* section, const char* key, long def, const char* file);
// The key's value as a finite double; the default otherwise.
double ReadConfigDouble(const char* section, const char* key, double def, const char* file);
// The key's text, at most maxBytes bytes (never half a double-byte character); the default
// when the key is missing.
std::string ReadConfigString(const char* section, const char* key, const char* def, size_t maxBytes,
                             const char* file);

// "%u", "%ld" and "%lf" texts; each returns whether the file was written.
bool WriteConfigUInt(const char* section, const char* key, unsigned value, const char* file);
bool WriteConfigLong(const char* section, const char* key, long value, const char* file);
bool WriteConfigDouble(const char* section, const char* key, double value, const char* file);
bool WriteConfigString(const char* section, const char* key, const char* value, const char* file);
bool DeleteConfigKey(const char* section, const char* key, const char* file);

// Lead bytes of the ANSI code page, for CharBoundaryPrefix.
bool IsAnsiLeadByte(unsigned char c);
