/*
 * Parses the input as a fault script and, if it is accepted, asks it about connections 1 to 3 with
 * codes 0 to 24.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "standins/fault_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FaultScript s;
    std::string error;
    if (s.Parse(std::string(reinterpret_cast<const char*>(data), size), &error)) {
        for (int conn = 1; conn < 4; ++conn)
            for (int code = 0; code < 25; ++code)
                s.OnRequest(conn, code).Describe();
        s.OnAccept(1);
    }
    return 0;
}
