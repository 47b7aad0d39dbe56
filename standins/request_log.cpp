/*
 * Appends request lines to a log file that the object owns, flushing after each one, and turns
 * request codes into the names such lines use.
 */
#include "standins/request_log.h"

RequestLog::~RequestLog() {
    if (file_)
        std::fclose(file_);
}

bool RequestLog::Open(const std::string& path) {
    if (file_)
        std::fclose(file_);
    file_ = std::fopen(path.c_str(), "ab");
    return file_ != nullptr;
}

void RequestLog::Write(const std::string& line) {
    if (!file_)
        return;
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    // Without the flush a line could sit in the stdio buffer until the file is closed.
    std::fflush(file_);
}

const char* RequestCodeName(int code) {
    static const char* const names[] = {
        "-", "REQ_REPORT", "REQ_GET_RULES", "REQ_ADD_RULE", "REQ_MODIFY_RULE", "REQ_DELETE_RULE",
        "REQ_LOGIN", "REQ_GET_NODES", "REQ_COUNT_SCHEDULES", "REQ_GET_NEXT_SCHEDULE",
        "REQ_STORE_SCHEDULE", "REQ_DELETE_SCHEDULE", "REQ_GET_CATEGORIES", "REQ_SET_RATINGS",
        "REQ_GET_GROUPS", "REQ_STORE_GROUPS", "REQ_LOCK", "REQ_UNLOCK", "REQ_RENAME_NODE",
        "REQ_COUNT_ALERTS", "REQ_GET_NEXT_ALERT", "REQ_STORE_ALERT", "REQ_GET_RESPONSE_LIMITS",
        "REQ_SET_RESPONSE_LIMITS"};
    // Entry 0 is a filler, so the code itself is the index; the range check keeps it inside the
    // table.
    if (code >= 1 && code <= 23)
        return names[code];
    return "unknown";
}
