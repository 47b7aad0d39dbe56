// Per-user data protection (DPAPI) for the stored auto-login password.
#include <windows.h>
#include <wincrypt.h>

#include "app/protected_password.h"

bool UnprotectConfigPassword(const std::string& stored, std::string& password) {
    // Wiped first, so every failure below leaves the caller with an empty password and not the
    // earlier one.
    SecureWipe(password);
    if (!IsProtectedPasswordText(stored)) {
        password = stored.substr(0, kClearPasswordMax);
        return true;
    }
    std::string blob;
    // A marker with nothing after it decodes to an empty blob and is refused here, before the
    // address of its first byte is taken.
    if (!HexDecode(stored.substr(sizeof kProtectedPasswordMarker - 1), blob) || blob.empty())
        return false;
    DATA_BLOB in{DWORD(blob.size()), reinterpret_cast<BYTE*>(&blob[0])};
    DATA_BLOB out{};
    BOOL ok = CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                 &out);
    // Wiped before the result is tested, so the failure path is covered too.
    SecureWipe(blob);
    if (!ok)
        return false;
    // The protected bytes start with a format byte, so an empty password still protects.
    bool good = out.cbData >= 1 && out.pbData[0] == 1;
    // The format byte is not part of the password: three bytes out give a password of two
    // characters.
    if (good)
        password.assign(reinterpret_cast<char*>(out.pbData) + 1, out.cbData - 1);
    SecureZeroMemory(out.pbData, out.cbData);
    // DPAPI allocates the output buffer, and the caller has to release it with LocalFree.
    LocalFree(out.pbData);
    return good;
}

std::string ProtectConfigPassword(const std::string& password) {
    // The leading 1 is the format byte that UnprotectConfigPassword requires and strips.
    std::string copy = "\x01" + password;
    DATA_BLOB in{DWORD(copy.size()), reinterpret_cast<BYTE*>(&copy[0])};
    DATA_BLOB out{};
    BOOL ok = CryptProtectData(&in, L"Vigilox", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                               &out);
    SecureWipe(copy);
    if (!ok)
        return "";
    std::string text = kProtectedPasswordMarker +
                       HexEncode(std::string(reinterpret_cast<char*>(out.pbData), out.cbData));
    LocalFree(out.pbData);
    return text;
}
