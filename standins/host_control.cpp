/*
 * Reads the control file's text into a HostControl and supplies the sample database contents. The
 * parser goes line by line, splits each into a key and the rest, checks the value's range and
 * fills a local copy, which reaches the caller only if no line was bad. The database part stands
 * apart and builds the same bytes on every call.
 */
#include "standins/host_control.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {
bool Number(const std::string& text, long min, long max, long* out) {
    // Eleven characters allow a sign and ten digits; what does not fit a long is caught through
    // errno.
    if (text.empty() || text.size() > 11)
        return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno || *end || v < min || v > max)
        return false;
    *out = v;
    return true;
}
}  // namespace

bool ParseHostControl(const std::string& text, HostControl& control, std::string* error) {
    HostControl c;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "control file line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > 2000)
            return fail("line too long");
        // Text read in binary mode keeps its '\r', which would otherwise end up in a path or make
        // a number fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A '#' inside a value cuts it as well, so paths and notice texts cannot contain one.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        size_t space = line.find_first_of(" \t", start);
        std::string key = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
        std::string value;
        // The value runs to the end of the line without its outer blanks, so a path may have
        // spaces inside. A key alone leaves it empty.
        if (space != std::string::npos) {
            size_t v = line.find_first_not_of(" \t", space);
            if (v != std::string::npos) {
                value = line.substr(v);
                while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                    value.pop_back();
            }
        }
        long n = 0;
        if (key == "fail-init" && value.empty()) {
            c.failInit = true;
        } else if (key == "fail-load") {
            if (!Number(value, 1, 1000000, &n))
                return fail("fail-load needs a load number from 1");
            c.failLoad = int(n);
        } else if (key == "reset-after") {
            if (!Number(value, 0, 3600000, &n))
                return fail("reset-after needs milliseconds");
            c.resetAfterMs = int(n);
        } else if (key == "notify") {
            // Only a space ends the kind, and just that one is dropped: two spaces after the kind
            // leave one at the start of the text. The text cannot be empty, because trailing
            // blanks are already gone.
            size_t sp = value.find(' ');
            if (sp == std::string::npos || !Number(value.substr(0, sp), 0, 1000000, &n))
                return fail("notify needs a kind and a text");
            c.notices.push_back({unsigned(n), value.substr(sp + 1)});
        } else if (key == "port") {
            if (!Number(value, 1, 65535, &n))
                return fail("bad port");
            c.port = int(n);
        } else if (key == "script" && !value.empty()) {
            c.script = value;
        } else if (key == "log" && !value.empty()) {
            c.log = value;
        } else if (key == "arrivals" && !value.empty()) {
            c.arrivals = value;
        } else if (key == "database" && !value.empty()) {
            c.database = value;
        } else if (key == "now") {
            // The lower limit is 2592000, 30 days in seconds, so a value set here never equals the
            // default 0.
            if (!Number(value, 86400 * 30, 0x7FFFFFFF, &n))
                return fail("bad now");
            c.now = uint32_t(n);
        } else if (key == "scale") {
            if (!Number(value, 1, 1000, &n))
                return fail("bad scale");
            c.scale = int(n);
        } else {
            return fail("unknown setting '" + key + "'");
        }
    }
    control = c;
    return true;
}

std::vector<DatabaseFile> SampleDatabaseFiles() {
    auto content = [](const char* tag) {
        std::string s = std::string("DIZUDADU ") + tag + " sample database: ";
        // Fills up to exactly 128 bytes. For VX the heading takes 29, so 99 letters follow,
        // running through the alphabet again and again and ending with U.
        for (int i = 0; s.size() < 128; ++i)
            s += char('A' + i % 26);
        return s;
    };
    return {{"DIZUDADU.VX", content("VX")}, {"DIZUDADU.VXS", content("VXS")}, {"DIZUDADU.VXX", content("VXX")}};
}
