// Request texts as read back from the configuration file or a report echo.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/report_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ReportRequest r;
    if (ParseRequestText(text.c_str(), r)) {
        std::string again = FormatRequestText(r);
        ReportRequest back;
        if (!ParseRequestText(again.c_str(), back)) __builtin_trap();
    }
    return 0;
}
