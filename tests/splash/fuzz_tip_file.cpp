// The tip file is whatever the user put in the folder: reading it must never crash or stall.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "app/about_text.h"
#include "app/tip_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "fuzz_tip_" + std::to_string(getpid()) + ".tip";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TipProfile profile;
    profile.filePos = size > 0 ? static_cast<long>(data[0]) * 7 - 100 : 0;
    TipFile file;
    bool changed = false;
    std::string tip;
    OpenTipFile(file, path, profile, changed, tip);
    for (int i = 0; i < 4; ++i) {
        if (tip.size() > 999) __builtin_trap();
        file.Next(tip);
    }
    // The same bytes as an About box format: only fitting formats are used.
    std::string format(reinterpret_cast<const char*>(data), size);
    (void)FormatVersionLine(format);
    (void)FormatMemoryLine(format, size);
    (void)FormatRemoteServer(format, "10.0.0.1");
    return 0;
}
