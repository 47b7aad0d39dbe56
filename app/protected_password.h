// The auto-login password in dvg.cfg: either protected with the per-user data protection
// ("dpapi1:" and the protected bytes in hexadecimal) or, as older files hold it, in the clear.
#pragma once
#include <string>

constexpr const char kProtectedPasswordMarker[] = "dpapi1:";
constexpr size_t kClearPasswordMax = 127;

// Portable helpers.
bool IsProtectedPasswordText(const std::string& stored);
std::string HexEncode(const std::string& bytes);
bool HexDecode(const std::string& text, std::string& bytes);
// Overwrites the string's characters before it is released.
void SecureWipe(std::string& secret);

// Win32: the password as the console uses it. A protected value that cannot be unprotected
// (another user's, or damaged) gives false; a clear value is taken as it is, up to 127 characters.
bool UnprotectConfigPassword(const std::string& stored, std::string& password);
// Win32: the protected text of a password, "" on failure.
std::string ProtectConfigPassword(const std::string& password);
