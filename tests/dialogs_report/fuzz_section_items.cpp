// Section lines of a configuration file and node names, as the dialog helpers read them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/dialog_helpers_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const SectionComboItem& item : ParseSectionItems(text))
        if (item.text.size() > size) __builtin_trap();
    auto bracket = NodeBracketText(text);
    if (bracket && bracket->size() > 39) __builtin_trap();
    std::string_view half = text.substr(0, size / 2);
    std::string link = BuildSiteLink(half, text.substr(size / 2), "http://");
    if (!link.empty() && !IsSafeLinkTarget(std::string_view(link).substr(7))) __builtin_trap();
    return 0;
}
