/*
 * Reads and writes single registry values of the current user, opening the section's key anew for
 * each call, so no handle outlives a call. Reads never create a key and give the caller's default
 * on failure; writes create the missing path first and report failure as false.
 */
#include "app/user_profile.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "app/config_names.h"

namespace {

// A profile text longer than this is not ours: it counts as missing.
constexpr DWORD kMaxProfileText = 64 * 1024;

std::string SectionPath(const char* section) {
    std::string path = "Software\\";
    path += kProfileCompany;
    path += '\\';
    path += kProfileApplication;
    path += '\\';
    path += section;
    return path;
}

// Owns one open key for the length of a scope; a null handle means it could not be opened. Copying
// is barred because two owners would close the same handle twice.
class SectionKey {
public:
    SectionKey(const char* section, bool create) {
        std::string path = SectionPath(section);
        // Creating also opens a key that exists already, and adds missing parent keys. Reading
        // asks for query rights alone.
        LONG rc = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                           nullptr, &key_, nullptr)
                         : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key_);
        if (rc != ERROR_SUCCESS) key_ = nullptr;
    }
    ~SectionKey() {
        if (key_) RegCloseKey(key_);
    }
    SectionKey(const SectionKey&) = delete;
    SectionKey& operator=(const SectionKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

int ReadUserProfileInt(const char* section, const char* entry, int def) {
    SectionKey key(section, false);
    if (!key.get()) return def;
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExA(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return def;
    // Negative numbers survive the round trip: -1 is stored as 0xFFFFFFFF and comes back as -1.
    return static_cast<int>(value);
}

std::string ReadUserProfileString(const char* section, const char* entry, const char* def) {
    SectionKey key(section, false);
    if (!key.get()) return def;
    DWORD type = 0, size = 0;
    // The first query passes no buffer and learns only type and size, so the limit is checked
    // before memory is taken.
    if (RegQueryValueExA(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size > kMaxProfileText)
        return def;
    // One byte more than reported, so even an empty value has a buffer to point to.
    std::vector<char> text(size + 1, '\0');
    if (RegQueryValueExA(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return def;
    // Registry text may be stored with or without its final NUL; cutting at the first one gives
    // "abc" from 3 bytes as well as from 4.
    return std::string(text.data(), strnlen(text.data(), size));
}

bool WriteUserProfileInt(const char* section, const char* entry, int value) {
    SectionKey key(section, true);
    if (!key.get()) return false;
    DWORD data = static_cast<DWORD>(value);
    return RegSetValueExA(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
           ERROR_SUCCESS;
}

bool WriteUserProfileString(const char* section, const char* entry, const char* value) {
    SectionKey key(section, true);
    if (!key.get()) return false;
    // The size of a REG_SZ value includes the terminator: "abc" is written as 4 bytes.
    return RegSetValueExA(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
}
