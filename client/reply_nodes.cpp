/*
 * Parses two lists, nodes and site categories, and builds the upload of changed category ratings.
 * Both Feed methods are state machines that read one element per pass and keep their place between
 * calls, so a list may span several frames; each record is filled in a member, then appended and
 * indexed in map_. map_ holds positions in the vector, so the two must be cleared and filled
 * together, and records must not be erased or reordered.
 */
#include "client/reply_nodes.h"

#include <cstring>

#include "client/reply_text.h"

int BuildNodeListPayload(uint16_t first, uint16_t second, unsigned char* payload) {
    PutU16BE(payload, REQ_GET_NODES);
    PutU16BE(payload + 2, first);
    PutU16BE(payload + 4, second);
    return 6;
}

void NodeListData::Clear() {
    entries.clear();
    map_.clear();
    state_ = 0;
    count_ = 0;
}

// User ids meet by their low 16 bits, so 0x10005 finds the node stored as 5. The pointer goes into
// entries and is invalid after the next Clear or Begin.
const NodeEntry* NodeListData::Find(int32_t id) const {
    auto it = map_.find(NodeAliasKey(id));
    return it == map_.end() ? nullptr : &entries[it->second];
}

int NodeListData::Feed(char*& cursor, int& remaining) {
    while (remaining > 0) {
        switch (state_) {
        case 0:
            if (!TakeHex32(cursor, remaining, count_))
                return RC_BAD_RESPONSE;
            if (int rc = CheckReplyCount(count_, sizeof(NodeEntry)))
                return rc;
            try {
                // Room for the whole list is taken at once, so a shortage of memory for it shows
                // here and not at a later push_back.
                entries.reserve(count_);
            } catch (...) {
                return RC_NO_MEMORY;
            }
            state_ = count_ == 0 ? 4 : 1;
            break;
        case 1: {
            uint32_t id;
            if (!TakeHex32(cursor, remaining, id))
                return RC_BAD_RESPONSE;
            entry_ = NodeEntry{};
            entry_.id = int32_t(id);
            state_ = 2;
            break;
        }
        case 2:
            if (!TakeAddress(cursor, remaining, entry_.address))
                return RC_BAD_RESPONSE;
            state_ = 3;
            break;
        case 3: {
            const char* name;
            int n;
            if (!TakeText(cursor, remaining, name, n))
                return RC_BAD_RESPONSE;
            CopyTextCut(entry_.name, sizeof entry_.name, name, size_t(n));
            entries.push_back(entry_);
            // When two nodes share a key, both stay in entries and Find gives the later one.
            map_[NodeAliasKey(entry_.id)] = entries.size() - 1;
            state_ = entries.size() == count_ ? 4 : 1;
            break;
        }
        default:
            return RC_EXTRA_DATA;
        }
    }
    return RC_OK;
}

void CategoryListData::Clear() {
    records.clear();
    map_.clear();
    state_ = 0;
    count_ = 0;
}

CategoryRecord* CategoryListData::Find(uint32_t id) {
    auto it = map_.find(id);
    return it == map_.end() ? nullptr : &records[it->second];
}

int CategoryListData::Feed(char*& cursor, int& remaining) {
    while (remaining > 0) {
        switch (state_) {
        case 0:
            if (!TakeHex32(cursor, remaining, count_))
                return RC_BAD_RESPONSE;
            if (int rc = CheckReplyCount(count_, sizeof(CategoryRecord)))
                return rc;
            try {
                records.reserve(count_);
            } catch (...) {
                return RC_NO_MEMORY;
            }
            state_ = count_ == 0 ? 4 : 1;
            break;
        case 1:
            record_ = CategoryRecord{};
            if (!TakeDecimal32(cursor, remaining, record_.id))
                return RC_BAD_RESPONSE;
            state_ = 2;
            break;
        case 2: {
            char* name;
            int n;
            // 50 bytes and the NUL fill name exactly; a longer name is refused, not cut as a
            // node's name is.
            if (!TakeToken(cursor, remaining, name, n) || n < 1 || n > 50)
                return RC_BAD_RESPONSE;
            std::memcpy(record_.name, name, size_t(n));
            record_.name[n] = 0;
            state_ = 3;
            break;
        }
        case 3:
            if (!TakeHex32(cursor, remaining, record_.rating))
                return RC_BAD_RESPONSE;
            record_.changed = 0;
            records.push_back(record_);
            map_[record_.id] = records.size() - 1;
            state_ = records.size() == count_ ? 4 : 1;
            break;
        default:
            return RC_EXTRA_DATA;
        }
    }
    return RC_OK;
}

int CategoryListData::BuildRatingsUpload(UploadFramer& framer) const {
    int changed = 0;
    for (const CategoryRecord& r : records)
        if (r.changed)
            ++changed;
    if (changed == 0)
        return 0;
    framer.Add(HexElement(uint32_t(changed), ':'));
    for (const CategoryRecord& r : records) {
        if (!r.changed)
            continue;
        // The id arrives in decimal but leaves in hexadecimal: category 26 rated 3 becomes
        // "1A=3;". Both halves form one element, so the framer is handed the pair whole.
        std::string e = HexElement(r.id, '=');
        e += HexElement(r.rating, ';');
        framer.Add(std::move(e));
    }
    return changed;
}
