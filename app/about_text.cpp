/*
 * Builds the About texts from formats that come from resources and so may not match the arguments.
 * Each Format function reduces its format to a list of conversion kinds with FormatConversions and
 * falls back to a built-in text when the list differs from what it passes. The result goes through
 * a fixed buffer, so overlong text is cut rather than overrun.
 */
#include "app/about_text.h"

#include <cstdio>
#include <cstring>

#include "app/ip_address.h"
#include "app/settings.h"

std::string FormatConversions(const std::string& format) {
    std::string kinds;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            i = j;
            continue;
        }
        while (j < format.size() && std::strchr("-+ #0123456789.", format[j])) ++j;
        // For "%-5lu" the first scan skips "-5", modifiers marks the 'l', and "lu" is appended.
        size_t modifiers = j;
        while (j < format.size() && std::strchr("hlLqjzt", format[j])) ++j;
        // A '*' would consume an extra int that no caller passes, so "?" makes every comparison
        // fail.
        if (j >= format.size() || format[j] == '*') return "?";
        // Length modifiers belong to the kind: "%ls" takes another argument than "%s".
        kinds.append(format, modifiers, j - modifiers + 1);
        i = j;
    }
    return kinds;
}

std::string FormatVersionLine(const std::string& format, const char* version, int build) {
    // Three conversions: the first stays empty so the product name is followed by a blank
    // and the version.
    const std::string fmt = FormatConversions(format) == "ssd" ? format : "Vigilox%s %s  [Build %d]";
    char text[256];
    std::snprintf(text, sizeof text, fmt.c_str(), "", version, build);
    return text;
}

std::string FormatMemoryLine(const std::string& format, uint64_t bytes) {
    const std::string fmt = FormatConversions(format) == "u" ? format : "%u KB";
    char text[128];
    // Adding half a kilobyte rounds: 1535 bytes give 1 and 1536 give 2.
    std::snprintf(text, sizeof text, fmt.c_str(), static_cast<unsigned>((bytes + 512) / 1024));
    return text;
}

ServerLocation ServerLocationOf(int appFlags, const char* serverAddress) {
    // The stand-alone flag wins, whatever the address says.
    if (appFlags & kAppFlagStandAlone) return ServerLocation::kStandAlone;
    return IsLocalServerAddress(serverAddress ? serverAddress : "") ? ServerLocation::kThisMachine
                                                                    : ServerLocation::kRemote;
}

std::string FormatRemoteServer(const std::string& format, const char* serverAddress) {
    const std::string fmt = FormatConversions(format) == "s" ? format : "Connect to server %s";
    char text[512];
    std::snprintf(text, sizeof text, fmt.c_str(), serverAddress ? serverAddress : "");
    return text;
}
