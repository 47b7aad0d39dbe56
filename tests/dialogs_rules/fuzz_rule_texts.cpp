// The rule editor's parsers of outside text: service section entries and address texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dialogs/rules/rule_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SectionComboItem item = ParseSectionComboItem(text);
    if (item.text.size() > text.size()) __builtin_trap();
    unsigned char address[4];
    ParseRuleAddress(text, address);
    return 0;
}
