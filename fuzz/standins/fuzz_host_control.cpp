/*
 * Passes the raw bytes, as one string, to the host control parser and ignores its result.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "standins/host_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HostControl c;
    std::string error;
    ParseHostControl(std::string(reinterpret_cast<const char*>(data), size), c, &error);
    return 0;
}
