/*
 * Reads single values of the installation key from the registry. Each call opens the key, queries
 * one value and closes the key through a scoped holder, so no handle outlives a call.
 */
#include "app/setup_key.h"

#include <windows.h>

#include <cstring>

#include "app/config_names.h"

namespace {

class SetupKey {
public:
    SetupKey() {
        // Null stands for "not open", both for the readers and for the destructor.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~SetupKey() {
        if (key_) RegCloseKey(key_);
    }
    // A copy would close the same handle twice.
    SetupKey(const SetupKey&) = delete;
    SetupKey& operator=(const SetupKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

bool ReadSetupString(const char* name, std::string& out) {
    out.clear();
    SetupKey key;
    if (!key.get()) return false;
    char text[kMaxSetupString + 1];
    DWORD type = 0, size = sizeof text;
    // A value larger than the buffer makes the query itself fail, so it counts as missing and is
    // not cut.
    if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    // The registry does not promise a terminating NUL: stop at the first one or at the size.
    size_t length = strnlen(text, size);
    // Text that fills the whole buffer without a NUL is one character too long.
    if (length > static_cast<size_t>(kMaxSetupString)) return false;
    out.assign(text, length);
    return !out.empty();
}

bool ReadSetupDword(const char* name, int32_t& out) {
    SetupKey key;
    if (!key.get()) return false;
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value)
        out = static_cast<int32_t>(value);
    else
        out = -1;
    return true;
}
