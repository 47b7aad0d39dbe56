/*
 * Splits a request into key/value pairs of bounded length and puts it together again. The head
 * comes first and the ids follow as blank-led decimals; a new pair begins where the next id would
 * not fit, so no id is cut in two. Restoring fills a scratch request and its own id block and
 * assigns the caller's request as the last step.
 */
#include "app/saved_request.h"

#include <cstdio>
#include <cstring>

namespace {
std::string ContinuationKey(const std::string& key, int n) {
    return key + "-" + std::to_string(n);
}

bool OnlyBlanks(const char* p) {
    for (; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    return true;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> SplitSavedRequest(const std::string& key,
                                                                   const ReportRequest& r) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string value = FormatRequestHead(r);
    int continuation = 0;
    char id[16];
    for (uint32_t i = 0; i < r.idCount && r.ids; ++i) {
        int n = std::snprintf(id, sizeof id, " %u", r.ids[i]);
        // With 250 characters in value, " 12345" would make 256, so the id opens the next piece
        // and keeps its leading blank there.
        if (value.size() + size_t(n) > kSavedValueMax) {
            out.emplace_back(out.empty() ? key : ContinuationKey(key, continuation++), value);
            value.clear();
        }
        value.append(id, size_t(n));
    }
    out.emplace_back(out.empty() ? key : ContinuationKey(key, continuation++), value);
    return out;
}

bool RestoreSavedRequest(const std::string& key,
                         const std::function<std::string(const std::string&)>& read,
                         ReportRequest& request) {
    std::string text = read(key).substr(0, kSavedValueRead);
    ReportRequest scratch;
    size_t used = 0;
    if (!ParseRequestHead(text.c_str(), scratch, &used))
        return false;
    // The head's count is only a promise until the ids have been read, so scratch holds 0 until
    // the block is complete.
    uint32_t count = scratch.idCount;
    scratch.idCount = 0;
    if (count == 0) {
        request = scratch;
        return true;
    }
    if (uint64_t(count) * 4 > 0xFFFFFFFFull || count > kMaxRequestIds)
        return false;
    uint32_t* ids = AllocIdBlock(count);
    if (!ids)
        return false;
    uint32_t have = 0;
    size_t pos = used;
    int continuation = 0;
    // Each pass reads what the current piece holds; a piece that gives no id ends the walk.
    for (;;) {
        size_t taken = 0;
        have += ParseRequestIds(text.c_str() + pos, ids + have, count - have, &taken);
        pos += taken;
        if (have == count)
            break;
        if (!OnlyBlanks(text.c_str() + pos)) {
            FreeIdBlock(ids);
            return false;
        }
        text = read(ContinuationKey(key, continuation++)).substr(0, kSavedValueRead);
        pos = 0;
        if (OnlyBlanks(text.c_str())) {  // missing or empty while ids are still wanted
            FreeIdBlock(ids);
            return false;
        }
    }
    // All ids are there, but further text after them means the saved value does not match its
    // count, and it is refused.
    if (!OnlyBlanks(text.c_str() + pos)) {
        FreeIdBlock(ids);
        return false;
    }
    scratch.ids = ids;
    scratch.idCount = count;
    request = scratch;
    return true;
}
