/*
 * Turns the program's words into a ServiceCommandLine, taking them strictly in pairs of option and
 * value. Numbers pass a range check before they are stored, and the first bad word stops the
 * parsing with a message, leaving the values of earlier options in place. A repeated option
 * replaces the value given before.
 */
#include "standins/service_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char kServiceUsage[] =
    "usage: sample-service --port PORT [--data DIR] [--script FILE] [--log FILE] [--scale N]\n"
    "                      [--seed TEXT8|HEX16] [--now EPOCH] [--done-timeout MS]\n"
    "                      [--echo-period absolute|as-sent]\n";

namespace {
// Both limits are allowed values. errno is cleared first because strtol sets it on overflow but
// does not reset it. Empty text and trailing characters, as in "80x", are refused, and out is
// written only on success.
bool ParseLong(const char* text, long min, long max, long* out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < min || v > max)
        return false;
    *out = v;
    return true;
}
}  // namespace

// The length decides the form, so 8 hex digits are taken as 8 plain characters. A bad digit can
// leave the seed partly overwritten, so it must not be used after a false result.
bool ParseDigestSeed(const std::string& text, DigestSeed& seed) {
    if (text.size() == 8) {
        std::memcpy(seed.data(), text.data(), 8);
        return true;
    }
    if (text.size() != 16)
        return false;
    for (size_t i = 0; i < 8; ++i) {
        unsigned v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = text[i * 2 + k];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            // "4a" gives 4 * 16 + 10 = 74.
            v = v * 16 + unsigned(d);
        }
        seed[i] = static_cast<unsigned char>(v);
    }
    return true;
}

bool ParseServiceCommandLine(int argc, char** argv, ServiceCommandLine& line, std::string* error) {
    for (int i = 0; i < argc; ++i) {
        std::string word = argv[i];
        // Tested before the word itself, so an unknown option at the very end is reported as a
        // missing value.
        if (i + 1 >= argc) {
            *error = "missing value after " + word;
            return false;
        }
        const char* value = argv[++i];
        long n = 0;
        if (word == "--port") {
            if (!ParseLong(value, 0, 65535, &n)) {
                *error = "bad port";
                return false;
            }
            line.port = int(n);
        } else if (word == "--data") {
            line.options.dataDir = value;
        } else if (word == "--script") {
            line.options.scriptFile = value;
        } else if (word == "--log") {
            line.options.logFile = value;
        } else if (word == "--scale") {
            if (!ParseLong(value, 1, 1000, &n)) {
                *error = "bad scale (1 to 1000)";
                return false;
            }
            line.options.scale = int(n);
        } else if (word == "--seed") {
            if (!ParseDigestSeed(value, line.options.seed)) {
                *error = "bad seed (8 characters or 16 hex digits)";
                return false;
            }
        } else if (word == "--now") {
            // The lower limit of 30 days, 2592000 seconds, leaves room for the 14 days of data
            // before it: they start at 1382400, well above zero. It also keeps out 0, which would
            // select the real clock. The upper limit fits a 32-bit long.
            if (!ParseLong(value, 86400 * 30, 0x7FFFFFFF, &n)) {
                *error = "bad --now";
                return false;
            }
            line.options.fixedNow = uint32_t(n);
        } else if (word == "--done-timeout") {
            // Milliseconds, up to ten minutes.
            if (!ParseLong(value, 0, 600000, &n)) {
                *error = "bad --done-timeout";
                return false;
            }
            line.options.doneTimeoutMs = int(n);
        } else if (word == "--echo-period") {
            if (std::strcmp(value, "absolute") == 0) {
                line.options.echoPeriod = EchoPeriod::Absolute;
            } else if (std::strcmp(value, "as-sent") == 0) {
                line.options.echoPeriod = EchoPeriod::AsSent;
            } else {
                *error = "bad --echo-period (absolute or as-sent)";
                return false;
            }
        } else if (word == "--address") {
            // Loopback only: nothing may listen beyond this machine.
            if (std::strncmp(value, "127.", 4) != 0) {
                *error = "the address must be a loopback address (127.x.y.z)";
                return false;
            }
            line.address = value;
        } else {
            *error = "unknown option " + word;
            return false;
        }
    }
    // The default of -1 shows that no port was given; 0 is a valid request for a free port.
    if (line.port < 0) {
        *error = "--port is required";
        return false;
    }
    return true;
}
