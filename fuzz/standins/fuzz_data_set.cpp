/*
 * Passes the raw bytes, as one string, to the data set parser and ignores its result.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "standins/data_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SampleData d;
    std::string error;
    ParseDataSet(std::string(reinterpret_cast<const char*>(data), size), d, &error);
    return 0;
}
