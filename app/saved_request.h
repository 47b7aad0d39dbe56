// The Main View's request as saved in the configuration file: the text form under one key, and
// ids that do not fit under continuation keys "<key>-0", "<key>-1", ... Portable: the caller
// reads and writes the keys.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/report_request.h"

constexpr size_t kSavedValueMax = 255;    // characters per saved value
constexpr size_t kSavedValueRead = 259;   // characters read back per value

// The key/value pairs that hold the request: the key itself, then its continuation keys.
std::vector<std::pair<std::string, std::string>> SplitSavedRequest(const std::string& key,
                                                                   const ReportRequest& request);

// Reads the request back through read(key), which gives "" for a missing key. True when the
// 18 words parse and every id was found with no text left over; request is changed only then.
bool RestoreSavedRequest(const std::string& key,
                         const std::function<std::string(const std::string&)>& read,
                         ReportRequest& request);
