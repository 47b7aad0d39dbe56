// The service's groups of users (codes 14 and 15), held in memory while a dialog edits them.
// Portable: CGroupList feeds the frames and runs the requests.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "client/reply_upload.h"

constexpr uint32_t kGroupFirstId = 0x7FFF0001;
constexpr uint32_t kGroupReservedId = 0x7FFFFFFF;  // holds the node filter; never listed
constexpr int kGroupsMinFree = 10;

struct GroupRecord {
    char name[64];
    int32_t memberCount;  // -1 once deleted
    std::vector<int32_t> members;
    uint32_t changed;
    uint32_t kind;
};

class GroupListData : public ListReply {
public:
    GroupListData() { Clear(); }
    // Frees every group; the largest id seen goes back to 0x7FFF0000.
    void Clear();
    // Clears and gets ready for a code 14 reply. The reply is parsed aside and replaces the
    // groups only when it is complete.
    void Begin();

    int GroupCount() const { return groupCount_; }
    uint32_t LargestId() const { return largestId_; }
    bool GetNextGroupId(uint32_t& id) const;
    bool GetName(uint32_t id, char* buffer, size_t size) const;
    int GetMembers(uint32_t id, int32_t* array, int n) const;
    uint32_t AddGroup(const char* name);
    bool DeleteGroup(uint32_t id);
    bool SetMembers(uint32_t id, const int32_t* ids, int n);
    uint32_t GetKind(uint32_t id) const;
    bool SetKind(uint32_t id, uint32_t value);
    int ChangedCount() const;
    void ClearChanged();
    // The code 15 upload of the changed groups, in id order. Returns the changed count.
    int BuildUpload(UploadFramer& framer) const;

    // A present group (not deleted), or null.
    const GroupRecord* Find(uint32_t id) const;

protected:
    int Feed(char*& cursor, int& remaining) override;
    bool IsComplete() const override { return state_ == 6; }
    int Complete() override;

private:
    GroupRecord* FindPresent(uint32_t id);
    int CommitRecord();

    std::map<uint32_t, GroupRecord> groups_;
    uint32_t largestId_ = 0x7FFF0000;
    int groupCount_ = 0;

    // The reply being parsed.
    int state_ = 0;  // 0 count, 1 id, 2 name, 3 kind, 4 member count, 5 members, 6 complete
    uint32_t count_ = 0, parsed_ = 0, memberIndex_ = 0, id_ = 0;
    GroupRecord record_{};
    std::map<uint32_t, GroupRecord> scratch_;
    uint32_t scratchLargest_ = 0;
};
