// The Main View request read back from the configuration file: the input is the values of the
// key and its continuation keys, one per line. A request read back is saved and read again
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "app/saved_request.h"

namespace {
bool SameRequest(const ReportRequest& a, const ReportRequest& b) {
    if (FormatRequestHead(a) != FormatRequestHead(b) || a.idCount != b.idCount) return false;
    return a.idCount == 0 || std::memcmp(a.ids, b.ids, a.idCount * sizeof(uint32_t)) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values;
    std::string key = "MainView";
    int n = -1;
    for (size_t start = 0; start <= text.size() && n < 64;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        values[n < 0 ? key : key + "-" + std::to_string(n)] = text.substr(start, end - start);
        ++n;
        start = end + 1;
    }
    auto read = [&](const std::string& k) {
        auto it = values.find(k);
        return it == values.end() ? std::string() : it->second;
    };

    ReportRequest request;
    request.commandId = 0xDEADBEEF;
    const std::string before = FormatRequestHead(request);
    if (!RestoreSavedRequest(key, read, request)) {
        // A refused text leaves the request as it was.
        if (FormatRequestHead(request) != before || request.idCount != 0) std::abort();
        return 0;
    }
    std::map<std::string, std::string> saved;
    for (const auto& [k, v] : SplitSavedRequest(key, request)) {
        if (v.size() > kSavedValueMax) std::abort();
        saved[k] = v;
    }
    ReportRequest again;
    if (!RestoreSavedRequest(
            key,
            [&](const std::string& k) {
                auto it = saved.find(k);
                return it == saved.end() ? std::string() : it->second;
            },
            again) ||
        !SameRequest(request, again))
        std::abort();
    return 0;
}
