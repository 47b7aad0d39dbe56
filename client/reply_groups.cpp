/*
 * Keeps user groups in a map by id, parses the service's list into it and writes the edits back as
 * an upload. Begin empties everything, Feed carries its state across calls and collects records in
 * scratch_, and Complete swaps them into groups_. A deleted group stays in the map with
 * memberCount -1, so BuildUpload can still report it; the getters and setters by id go through
 * Find, which hides such records. Edits set changed, and those flags select what is uploaded until
 * ClearChanged resets them.
 */
#include "client/reply_groups.h"

#include <cstring>

#include "client/reply_text.h"

void GroupListData::Clear() {
    groups_.clear();
    scratch_.clear();
    // One below the first id, so a walk over an empty list finds nothing and the first added group
    // raises it.
    largestId_ = 0x7FFF0000;
    groupCount_ = 0;
    state_ = 0;
}

void GroupListData::Begin() {
    Clear();
    RestartReply();
    count_ = parsed_ = memberIndex_ = id_ = 0;
    scratchLargest_ = 0;
}

const GroupRecord* GroupListData::Find(uint32_t id) const {
    auto it = groups_.find(id);
    if (it == groups_.end() || it->second.memberCount < 0)
        return nullptr;
    return &it->second;
}

GroupRecord* GroupListData::FindPresent(uint32_t id) {
    return const_cast<GroupRecord*>(Find(id));
}

// Walks the present groups in id order: 0 starts the walk and each result is passed back in. With
// groups 0x7FFF0001 (deleted), 0x7FFF0002 and 0x7FFF0003, the calls give 0x7FFF0002, 0x7FFF0003,
// then false with id unchanged.
bool GroupListData::GetNextGroupId(uint32_t& id) const {
    uint32_t from = id == 0 ? kGroupFirstId : id + 1;
    if (id >= largestId_ && id != 0)
        return false;
    // Only ordinary ids are ever held above 0x7FFF0000 and below the reserved one, and the
    // largest id seen never counts the reserved group: the walk is bounded.
    for (auto it = groups_.lower_bound(from); it != groups_.end() && it->first <= largestId_; ++it) {
        if (it->first == kGroupReservedId)
            break;
        if (it->second.memberCount >= 0) {
            id = it->first;
            return true;
        }
    }
    return false;
}

bool GroupListData::GetName(uint32_t id, char* buffer, size_t size) const {
    const GroupRecord* g = Find(id);
    if (!g || size == 0)
        return false;
    size_t length = std::strlen(g->name);
    // Fitted means the name and its NUL; a cut copy still ends in a NUL.
    return CopyTextCut(buffer, size, g->name, length);
}

// Returns the full member count even when only n fit, so a call with n = 0 gets the size needed
// without touching array. An unknown or deleted group gives 0, as an empty one does.
int GroupListData::GetMembers(uint32_t id, int32_t* array, int n) const {
    const GroupRecord* g = Find(id);
    if (!g)
        return 0;
    for (int i = 0; i < n && i < g->memberCount; ++i)
        array[i] = g->members[size_t(i)];
    return g->memberCount;
}

uint32_t GroupListData::AddGroup(const char* name) {
    uint32_t id = kGroupFirstId;
    for (; id < kGroupReservedId; ++id) {
        auto it = groups_.find(id);
        // A deleted id is free again: the new record overwrites the deleted one, and the upload
        // then carries the new group instead of the deletion.
        if (it == groups_.end() || it->second.memberCount < 0)
            break;
    }
    if (id == kGroupReservedId)
        return 0;
    GroupRecord& g = groups_[id];
    g = GroupRecord{};
    const char* text = name ? name : "";
    CopyTextCut(g.name, sizeof g.name, text, std::strlen(text));
    g.memberCount = 0;
    g.changed = 1;
    g.kind = 0;
    if (id > largestId_)
        largestId_ = id;
    ++groupCount_;
    return id;
}

bool GroupListData::DeleteGroup(uint32_t id) {
    GroupRecord* g = FindPresent(id);
    if (!g)
        return false;
    // The record stays as a marker; erasing it would drop the deletion from what BuildUpload
    // sends.
    g->memberCount = -1;
    g->members.clear();
    g->members.shrink_to_fit();
    g->changed = 1;
    --groupCount_;
    return true;
}

bool GroupListData::SetMembers(uint32_t id, const int32_t* ids, int n) {
    GroupRecord* g = FindPresent(id);
    if (!g || n < 0)
        return false;
    try {
        // Copied before anything changes, so a failed allocation leaves the old members and count
        // in place. memberCount must match the vector's size, since GetMembers and BuildUpload
        // index by it.
        std::vector<int32_t> copy(ids, ids + n);
        g->members.swap(copy);
    } catch (...) {
        return false;
    }
    g->memberCount = n;
    g->changed = 1;
    return true;
}

uint32_t GroupListData::GetKind(uint32_t id) const {
    const GroupRecord* g = Find(id);
    return g ? g->kind : 0;
}

bool GroupListData::SetKind(uint32_t id, uint32_t value) {
    GroupRecord* g = FindPresent(id);
    if (!g)
        return false;
    // An equal value leaves the flag alone, so the group isn't uploaded for nothing.
    if (g->kind != value) {
        g->kind = value;
        g->changed = 1;
    }
    return true;
}

int GroupListData::ChangedCount() const {
    int n = 0;
    for (const auto& [id, g] : groups_)
        if (g.changed)
            ++n;
    return n;
}

void GroupListData::ClearChanged() {
    for (auto& [id, g] : groups_)
        g.changed = 0;
}

int GroupListData::BuildUpload(UploadFramer& framer) const {
    int changed = ChangedCount();
    if (changed == 0)
        return 0;
    framer.Add(HexElement(uint32_t(changed), ':'));
    for (const auto& [id, g] : groups_) {
        if (!g.changed)
            continue;
        framer.Add(HexElement(id, ':'));
        framer.AddText(g.name);
        framer.Add(HexElement(g.kind, ':'));
        // For a deleted group -1 goes out as 0xFFFFFFFF, and the loop below adds no members.
        framer.Add(HexElement(uint32_t(g.memberCount), ':'));
        for (int i = 0; i < g.memberCount; ++i)
            framer.Add(HexElement(uint32_t(g.members[size_t(i)]), ':'));
    }
    return changed;
}

int GroupListData::Feed(char*& cursor, int& remaining) {
    while (remaining > 0) {
        switch (state_) {
        case 0:
            if (!TakeHex32(cursor, remaining, count_))
                return RC_BAD_RESPONSE;
            if (int rc = CheckReplyCount(count_, sizeof(GroupRecord)))
                return rc;
            parsed_ = 0;
            state_ = count_ == 0 ? 6 : 1;
            break;
        case 1:
            if (!TakeHex32(cursor, remaining, id_))
                return RC_BAD_RESPONSE;
            // Only group ids: anything else could send the id walks past the reserved group.
            if (id_ < kGroupFirstId || id_ > kGroupReservedId)
                return RC_BAD_RESPONSE;
            record_ = GroupRecord{};
            state_ = 2;
            break;
        case 2: {
            const char* name;
            int n;
            if (!TakeText(cursor, remaining, name, n))
                return RC_BAD_RESPONSE;
            CopyTextCut(record_.name, sizeof record_.name, name, size_t(n));
            state_ = 3;
            break;
        }
        case 3:
            if (!TakeHex32(cursor, remaining, record_.kind))
                return RC_BAD_RESPONSE;
            state_ = 4;
            break;
        case 4: {
            uint32_t members;
            if (!TakeHex32(cursor, remaining, members))
                return RC_BAD_RESPONSE;
            if (int rc = CheckReplyCount(members, sizeof(int32_t)))
                return rc;
            try {
                record_.members.assign(members, 0);
            } catch (...) {
                return RC_NO_MEMORY;
            }
            record_.memberCount = int32_t(members);
            memberIndex_ = 0;
            // Set before the commit, which replaces 5 with the next state when there are no
            // members.
            state_ = 5;
            // A group without members is whole once its count is read.
            if (members == 0)
                if (int rc = CommitRecord())
                    return rc;
            break;
        }
        case 5: {
            uint32_t m;
            if (!TakeHex32(cursor, remaining, m))
                return RC_BAD_RESPONSE;
            // In range because CommitRecord leaves state 5 as soon as memberIndex_ reaches
            // memberCount.
            record_.members[memberIndex_++] = int32_t(m);
            if (memberIndex_ == uint32_t(record_.memberCount))
                if (int rc = CommitRecord())
                    return rc;
            break;
        }
        default:
            return RC_EXTRA_DATA;
        }
    }
    return RC_OK;
}

int GroupListData::CommitRecord() {
    record_.changed = 0;
    // A later record of the same id replaces the earlier one.
    try {
        scratch_[id_] = std::move(record_);
    } catch (...) {
        return RC_NO_MEMORY;
    }
    if (id_ != kGroupReservedId && id_ > scratchLargest_)
        scratchLargest_ = id_;
    // Counts records read, not distinct ids: with a count of 2 and the same id twice, parsing ends
    // after both though scratch_ holds one group.
    state_ = ++parsed_ == count_ ? 6 : 1;
    return RC_OK;
}

int GroupListData::Complete() {
    groups_.swap(scratch_);
    scratch_.clear();
    largestId_ = scratchLargest_ > 0x7FFF0000 ? scratchLargest_ : 0x7FFF0000;
    // The reserved group is present after a completed reply, empty if the service sent none, so
    // its members can be set without AddGroup, which stops short of that id.
    if (groups_.find(kGroupReservedId) == groups_.end()) {
        GroupRecord g{};
        g.memberCount = 0;
        groups_[kGroupReservedId] = std::move(g);
    }
    groupCount_ = 0;
    for (const auto& [id, g] : groups_)
        if (g.memberCount >= 0 && id != kGroupReservedId)
            ++groupCount_;
    return RC_OK;
}
