// Request functions on a ReportRequest used by the report commands, the Main View and the
// view's Configure, and the preparation of a request for a new report window. Portable.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "client/report_request.h"

// Command ids of the Main View's displays.
constexpr uint32_t kCmdTopTalker = 32817;   // Users display
constexpr uint32_t kCmdTopSites = 32818;    // Sites display
constexpr uint32_t kCmdClientTree = 32910;
constexpr uint32_t kCmdClientTreeView = 32914;

// Start one hour before now, end now, refresh every 300 s, the Users bar list.
void SetMainViewDefaults(ReportRequest& request);
// With a restricted login, a request that names no node and no ids gets the login group as its
// only id. False only when the id list cannot be allocated.
bool RestrictToLoginGroup(ReportRequest& request);
void SetOverviewLayout(ReportRequest& request);
void MakeBandwidthCompanion(ReportRequest& request, ReportRequest& second);
void MakePerformanceCompanion(ReportRequest& request, ReportRequest& second);

// The Main View's request from section Reports: the saved text when it reads back whole
// (read gives "" for a missing key), else the defaults on both requests; then the display
// family's fixed fields. The ids are dropped for a restricted login.
void RestoreMainViewRequest(const std::function<std::string(const std::string&)>& read,
                            ReportRequest& request, ReportRequest& second);
// Writes the request through write(key, value) when it shows the Users or Sites display; ids
// are not saved for a restricted login. False when nothing was written.
bool SaveMainViewRequest(const ReportRequest& request,
                         const std::function<void(const std::string&, const std::string&)>& write);

// A new report window's request: the Refresh preference as its interval (1 to 9 count as 10);
// a timeline's start and end rounded up to 15-minute slots. True for a timeline.
bool PrepareReportRequest(ReportRequest& request, long refreshPreference);

// The document's path name: the command's string after its first newline (the whole string
// without one); reportWord for command 0 or a command without a string; at most 259 characters.
std::string ReportPathName(uint32_t commandId, const std::string* commandString, const std::string& reportWord);
// The report name of a command: its string up to the first newline.
std::string ReportNameOf(const std::string& commandString);

// The handover between OpenReport and the document's opening: "#" and eight lower-case hex
// digits naming a request registered for the length of the call.
class ReportHandover {
public:
    explicit ReportHandover(const ReportRequest& request);
    ~ReportHandover();
    ReportHandover(const ReportHandover&) = delete;
    ReportHandover& operator=(const ReportHandover&) = delete;
    const std::string& Path() const { return path_; }

    // The registered request a path names; null for any other path.
    static const ReportRequest* Find(const char* path);

private:
    uint32_t token_;
    std::string path_;
};
