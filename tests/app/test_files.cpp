/*
 * Gives the settings tests their files and undoes their changes to the registry and WIN.INI. The
 * two backup classes read the old state in their constructors and write it back in their
 * destructors, so a test has to create one before its first change and keep it alive until its
 * last. RegistryKeyBackup relies on DeleteRegistryTree to clear what a test left behind.
 */
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>

void WriteTextFile(const char* name, const std::string& text) {
    // Binary mode keeps the line ends exactly as the test wrote them.
    FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// A file that cannot be opened gives the same empty text as an empty file.
std::string ReadTextFile(const char* name) {
    std::string text;
    FILE* f = std::fopen(name, "rb");
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

void RemoveFile(const char* name) {
    DeleteFileA(name);
}

void DeleteRegistryTree(HKEY root, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return;
    char name[256];
    for (;;) {
        DWORD size = sizeof name;
        // The index stays 0 because deleting a subkey moves the next one into its place. Subkeys
        // go first, since RegDeleteKeyA refuses a key that still has some.
        if (RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        DeleteRegistryTree(key, name);
    }
    RegCloseKey(key);
    RegDeleteKeyA(root, path);
}

RegistryKeyBackup::RegistryKeyBackup(HKEY root, const char* path) : root_(root), path_(path) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    existed_ = true;
    for (DWORD i = 0;; ++i) {
        char name[16384];
        DWORD nameSize = sizeof name, type = 0, dataSize = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, nullptr, &dataSize) != ERROR_SUCCESS) break;
        Value v{type, std::vector<BYTE>(dataSize)};
        // The first call replaced nameSize with the length of the name, without room for the NUL,
        // so the buffer size is set again. That call gave the data size, this one fetches the
        // data.
        nameSize = sizeof name;
        RegEnumValueA(key, i, name, &nameSize, nullptr, &type, v.data.data(), &dataSize);
        v.data.resize(dataSize);
        values_[std::string(name, nameSize)] = std::move(v);
    }
    RegCloseKey(key);
}

RegistryKeyBackup::~RegistryKeyBackup() {
    // Deleting first also removes values the test added, which writing the old ones back would
    // leave in place.
    DeleteRegistryTree(root_, path_.c_str());
    if (!existed_) return;
    HKEY key;
    if (RegCreateKeyExA(root_, path_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    for (const auto& [name, v] : values_)
        RegSetValueExA(key, name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    RegCloseKey(key);
}

WinIniBackup::WinIniBackup(const char* section, std::vector<std::string> keys) : section_(section) {
    for (auto& key : keys) {
        // A value that no WIN.INI holds tells a missing key from an empty one.
        char text[1024];
        GetProfileStringA(section, key.c_str(), "\x01missing", text, sizeof text);
        if (std::string(text) == "\x01missing")
            missing_.push_back(key);
        else
            present_[key] = text;
    }
}

WinIniBackup::~WinIniBackup() {
    for (const auto& [key, value] : present_) WriteProfileStringA(section_.c_str(), key.c_str(), value.c_str());
    // A null value removes the key; an empty string would leave it present but empty.
    for (const auto& key : missing_) WriteProfileStringA(section_.c_str(), key.c_str(), nullptr);
}
