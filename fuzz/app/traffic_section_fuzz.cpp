// The Traffics section as the profile API hands it over, any bytes up to the read limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/traffic_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(TrafficTypeTable::kMaxSectionBytes)) return 0;
    // Built once: every load starts by clearing the table.
    static TrafficTypeTable table;
    bool gave = table.LoadSection(std::string_view(reinterpret_cast<const char*>(data), size));
    int count = table.GetCount();
    int patterns = table.GetPatternCount();
    if (count < 1 || count > TrafficTypeTable::kMaxTypes) std::abort();
    if (patterns < 1 || patterns > TrafficTypeTable::kMaxPatterns) std::abort();
    if (!gave && (count != 1 || table.GetType(0).name != "All")) std::abort();
    for (int i = 0; i < patterns; ++i)
        if (table.GetPattern(i).typeIndex >= static_cast<uint32_t>(count)) std::abort();
    return 0;
}
