/*
 * Fetches the section as NUL-separated lines in one buffer and passes it to LoadSection; text
 * beyond the buffer's size is cut off.
 */
#include <windows.h>

#include <vector>

#include "app/config_names.h"
#include "app/traffic_types.h"

bool TrafficTypeTable::Load(const char* file) {
    if (!file) {
        LoadDefault();
        return true;
    }
    std::vector<char> section(kMaxSectionBytes);
    DWORD n = GetPrivateProfileSectionA(kSectionTraffics, section.data(), static_cast<DWORD>(section.size()), file);
    if (n > section.size()) n = static_cast<DWORD>(section.size());
    return LoadSection(std::string_view(section.data(), n));
}
