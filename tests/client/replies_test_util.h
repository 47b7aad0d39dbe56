// Feeding reply texts to the grammars frame by frame, as the connection hands them over.
#pragma once
#include <string>
#include <vector>

#include "client/reply_body.h"

// Frames of payload text; std::string keeps embedded NULs ("..."s literals).
using Frames = std::vector<std::string>;

// Feeds each frame through its own buffer (the grammar may keep nothing pointing into it) and
// ends the reply: the result code, or the first failure.
inline int FeedBody(ReplyBody& body, const Frames& frames) {
    for (const std::string& f : frames) {
        std::vector<char> buffer(f.begin(), f.end());
        char* cursor = buffer.data();
        int remaining = int(buffer.size());
        if (int rc = body.Feed(cursor, remaining))
            return rc;
    }
    return body.End();
}

class IdTable : public NodeTableView {
public:
    explicit IdTable(std::vector<int32_t> ids) : ids_(std::move(ids)) {}
    uint32_t NodeCount() const override { return uint32_t(ids_.size()); }
    int32_t NodeIdAt(uint32_t i) const override { return ids_[i]; }

private:
    std::vector<int32_t> ids_;
};
