// The node list of the service (request code 7) and the site categories with their ratings
// (codes 12 and 13). Portable: the request dialogs own one of these and feed it the frames.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "client/reply_upload.h"

struct NodeEntry {
    int32_t id;        // users 0 and up, sites negative
    uint32_t address;  // IPv4, network byte order
    char name[64];
};

// Key under which ids that count as the same node meet: a user id by its low 16 bits.
inline int64_t NodeAliasKey(int32_t id) {
    return id >= 0 ? int64_t(id & 0xFFFF) : int64_t(id);
}

// Code 7 payload after the header: the code and the two parameters, big-endian. Returns 6.
int BuildNodeListPayload(uint16_t first, uint16_t second, unsigned char* payload);

// Reply: the count, then per node the id, the dotted address and the name up to its NUL.
class NodeListData : public ListReply {
public:
    void Clear();
    void Begin() { Clear(); RestartReply(); }
    int Count() const { return int(entries.size()); }
    // The entry for an id (user ids compared by their low 16 bits); null when unknown.
    const NodeEntry* Find(int32_t id) const;

    std::vector<NodeEntry> entries;

protected:
    int Feed(char*& cursor, int& remaining) override;
    bool IsComplete() const override { return state_ == 4; }

private:
    int state_ = 0;  // 0 count, 1 id, 2 address, 3 name, 4 complete
    uint32_t count_ = 0;
    NodeEntry entry_{};
    std::unordered_map<int64_t, size_t> map_;
};

struct CategoryRecord {
    uint32_t id;
    char name[51];
    uint32_t rating;   // 0 not rated, 1 neutral, 2 unproductive, 3 productive
    uint32_t changed;  // set while the rating awaits its save
};

// Reply to code 12: the count, then per category the decimal id, a name of 1 to 50 bytes and
// the rating.
class CategoryListData : public ListReply {
public:
    void Clear();
    void Begin() { Clear(); RestartReply(); }
    int Count() const { return int(records.size()); }
    CategoryRecord* Find(uint32_t id);
    // Builds the code 13 upload of the changed ratings: "%X:" count, then "%X=%X;" each,
    // records added while 15 bytes of a frame remain free. Returns the changed count.
    int BuildRatingsUpload(UploadFramer& framer) const;

    std::vector<CategoryRecord> records;

protected:
    int Feed(char*& cursor, int& remaining) override;
    bool IsComplete() const override { return state_ == 4; }

private:
    int state_ = 0;  // 0 count, 1 id, 2 name, 3 rating, 4 complete
    uint32_t count_ = 0;
    CategoryRecord record_{};
    std::unordered_map<uint32_t, size_t> map_;
};

constexpr int kRatingsMinFree = 15;
