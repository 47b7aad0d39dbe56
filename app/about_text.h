// Texts of the About box: the version line, the installed memory and where the monitor
// service is expected. The format texts come from the dialog template and the string table;
// each is used only when its conversions are the ones the arguments fit.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>

inline constexpr char kProductVersion[] = "3.1";
inline constexpr int kProductBuild = 162;

// The printf conversions of format in order ("ssd" for "%s %s [%d]", "lu" for "%lu"); "%%" is
// no conversion. Flags, width and precision are skipped; a '*' width or an unfinished
// conversion gives "?".
std::string FormatConversions(const std::string& format);

// "Vigilox%s %s  [Build %d]": nothing after the product name, then the version and the build.
std::string FormatVersionLine(const std::string& format, const char* version = kProductVersion,
                              int build = kProductBuild);
// "%u KB" of the memory in bytes, rounded to the nearest kilobyte.
std::string FormatMemoryLine(const std::string& format, uint64_t bytes);

enum class ServerLocation { kStandAlone, kThisMachine, kRemote };
ServerLocation ServerLocationOf(int appFlags, const char* serverAddress);
// "Connect to server %s" with the address.
std::string FormatRemoteServer(const std::string& format, const char* serverAddress);
