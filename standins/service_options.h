// The sample service's command line, shared by the native and the Win32 programs. Portable.
#pragma once
#include <string>

#include "standins/service.h"

struct ServiceCommandLine {
    std::string address = "127.0.0.1";
    int port = -1;
    ServiceOptions options;
};

extern const char kServiceUsage[];

// Parses the words after the program name; false with a message on the first bad one.
bool ParseServiceCommandLine(int argc, char** argv, ServiceCommandLine& line, std::string* error);
// "VX31Seed" (8 characters) or 16 hexadecimal digits.
bool ParseDigestSeed(const std::string& text, DigestSeed& seed);
