// Helpers of the Win32 settings tests: files in the test's own folder, and saving and putting
// back the parts of the prefix's registry and WIN.INI that a test changes.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

void WriteTextFile(const char* name, const std::string& text);
std::string ReadTextFile(const char* name);
void RemoveFile(const char* name);

// Deletes a key with its values and subkeys (RegDeleteTree is not in the XP API set).
void DeleteRegistryTree(HKEY root, const char* path);

// Keeps the values of a registry key (no subkeys) and writes them back on destruction: the
// key is deleted when it did not exist before.
class RegistryKeyBackup {
public:
    RegistryKeyBackup(HKEY root, const char* path);
    ~RegistryKeyBackup();
    RegistryKeyBackup(const RegistryKeyBackup&) = delete;
    RegistryKeyBackup& operator=(const RegistryKeyBackup&) = delete;

private:
    struct Value {
        DWORD type;
        std::vector<BYTE> data;
    };
    HKEY root_;
    std::string path_;
    bool existed_ = false;
    std::map<std::string, Value> values_;
};

// Keeps some keys of a WIN.INI section and writes them back (or removes them) on destruction.
class WinIniBackup {
public:
    WinIniBackup(const char* section, std::vector<std::string> keys);
    ~WinIniBackup();
    WinIniBackup(const WinIniBackup&) = delete;
    WinIniBackup& operator=(const WinIniBackup&) = delete;

private:
    std::string section_;
    std::map<std::string, std::string> present_;
    std::vector<std::string> missing_;
};
