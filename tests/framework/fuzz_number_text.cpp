// Any text typed into a numeric dialog field.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int32_t i;
    uint32_t u;
    double d;
    ParseInt32(text, i);
    ParseUInt32(text, u);
    if (ParseDouble(text, d)) FormatDouble(d);
    return 0;
}
