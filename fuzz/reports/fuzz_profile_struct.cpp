// The font records' text form from the configuration file: any text reads or is refused, and
// whatever reads writes back the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/reports/preferences_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FontRecord f;
    if (DecodeProfileStruct(text, &f, sizeof f)) {
        std::string again = EncodeProfileStruct(&f, sizeof f);
        for (size_t i = 0; i < again.size(); ++i)
            if (again[i] != (text[i] >= 'a' ? text[i] - 32 : text[i]))
                abort();
    }
    return 0;
}
