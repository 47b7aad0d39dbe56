// The Main View request read back from the configuration file: the input is the values of the
// key and its continuation keys, one per line. A request read back is saved and read again
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/saved_request.h"

namespace {
bool SameRequest(const ReportRequest& a, const ReportRequest& b) {
    if (FormatRequestHead(a) != FormatRequestHead(b) || a.idCount != b.idCount) return false;
    return a.idCount == 0 || std::memcmp(a.ids, b.ids, a.idCount * sizeof(uint32_t)) == 0;
}

constexpr int kInputKeys = 65;  // the input: the key and 64 continuation keys
constexpr int kKeys = 200;      // saved again at 255 characters a value, it may take more
const std::string kKey = "MainView";

// The slot of "MainView" (0) or "MainView-N" (N + 1), -1 for any other key.
int Slot(const std::string& k) {
    if (k.compare(0, kKey.size(), kKey) != 0) return -1;
    if (k.size() == kKey.size()) return 0;
    if (k[kKey.size()] != '-' || k.size() > kKey.size() + 4) return -1;
    int n = 0;
    for (size_t i = kKey.size() + 1; i < k.size(); ++i) {
        if (k[i] < '0' || k[i] > '9' || (i == kKey.size() + 1 && k[i] == '0' && k.size() > i + 1)) return -1;
        n = n * 10 + (k[i] - '0');
    }
    return k.size() > kKey.size() + 1 && n + 1 < kKeys ? n + 1 : -1;
}

// Values by slot; a slot past `used` reads as a missing key.
struct Values {
    std::string value[kKeys];
    int used = 0;
    std::string Read(const std::string& k) const {
        int slot = Slot(k);
        return slot >= 0 && slot < used ? value[slot] : std::string();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once: the values keep their buffers from input to input.
    static Values values, saved;
    const char* text = reinterpret_cast<const char*>(data);
    values.used = 0;
    for (size_t start = 0; start <= size && values.used < kInputKeys;) {
        const void* nl = std::memchr(text + start, '\n', size - start);
        size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text) : size;
        values.value[values.used++].assign(text + start, end - start);
        start = end + 1;
    }
    auto read = [&](const std::string& k) { return values.Read(k); };

    ReportRequest request;
    request.commandId = 0xDEADBEEF;
    const std::string before = FormatRequestHead(request);
    if (!RestoreSavedRequest(kKey, read, request)) {
        // A refused text leaves the request as it was.
        if (FormatRequestHead(request) != before || request.idCount != 0) std::abort();
        return 0;
    }
    saved.used = 0;
    for (const auto& [k, v] : SplitSavedRequest(kKey, request)) {
        if (v.size() > kSavedValueMax) std::abort();
        int slot = Slot(k);
        if (slot != saved.used || slot < 0) std::abort();  // the key, then its continuation keys in order
        saved.value[saved.used++] = v;
    }
    ReportRequest again;
    if (!RestoreSavedRequest(kKey, [&](const std::string& k) { return saved.Read(k); }, again) ||
        !SameRequest(request, again))
        std::abort();
    return 0;
}
