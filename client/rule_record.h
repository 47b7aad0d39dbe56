// Blocking rules on the wire: the 140-byte record, the rule list reply (code 2) and the rule
// upload (codes 3, 4, 5). Portable; records are written and read byte by byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/reply_upload.h"

constexpr int kRuleRecordSize = 140;

// Site kinds
constexpr uint32_t RULE_SITE_ALL = 0;
constexpr uint32_t RULE_SITE_ADDRESS = 1;
constexpr uint32_t RULE_SITE_NAME = 2;
constexpr uint32_t RULE_SITE_CATEGORY = 3;
constexpr uint32_t RULE_SITE_KEYWORD = 4;

inline bool RuleSiteHasText(uint32_t kind) {
    return kind == RULE_SITE_NAME || kind == RULE_SITE_KEYWORD;
}

// The 32-bit layout needs 2-byte packing; elsewhere (the native test build, 64-bit pointers)
// the record is only a memory form and keeps its fields aligned.
#if UINTPTR_MAX == 0xFFFFFFFFu
#pragma pack(push, 2)
#endif
struct RuleRecord {
    uint32_t action;     // 1 permit, 0 deny
    uint32_t allExcept;  // applies to every user except the listed ones
    uint16_t reserved;   // neither edited nor removed
    uint16_t word10;     // kept as received
    uint16_t port;       // 0 all ports
    uint32_t siteKind;
    union {
        char* siteText;      // kinds 2 and 4: owned; on the wire the text follows the record
        uint32_t siteValue;  // kind 1: IPv4 address, first number in the first byte; kind 3
    };
    unsigned char weekGrid[84];  // 7 days from Sunday, a nibble an hour
    char name[30];
    char* message;  // owned custom message or null; on the wire 0

    // Frees the owned texts (the site text only for the kinds that have one).
    void FreeMessage();
    void FreeSiteText();
};
#if UINTPTR_MAX == 0xFFFFFFFFu
#pragma pack(pop)
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(RuleRecord) == 140, "the 32-bit record is 140 bytes");
static_assert(offsetof(RuleRecord, port) == 12);
static_assert(offsetof(RuleRecord, siteKind) == 14);
static_assert(offsetof(RuleRecord, siteValue) == 18);
static_assert(offsetof(RuleRecord, weekGrid) == 22);
static_assert(offsetof(RuleRecord, name) == 106);
static_assert(offsetof(RuleRecord, message) == 136);
#endif

// The record's 140 wire bytes. The pointer words go out as 0: site value for kinds 2 and 4,
// bytes 136 to 139 always.
void WriteRuleRecord(const RuleRecord& rule, unsigned char* out);
// Reads the 140 bytes into rule: no texts (they follow on the wire), name NUL-terminated.
void ReadRuleRecord(const unsigned char* in, RuleRecord& rule);

// Hour h of day d of the week grid.
bool RuleHourCovered(const RuleRecord& rule, int day, int hour);
void SetRuleHour(RuleRecord& rule, int day, int hour, bool covered);

// Elements of a code 3, 4 or 5 upload: the big-endian rule id; for 3 and 4 the record, the
// message with its NUL, the site text with its NUL (a single NUL for other kinds), "%X:" with
// the id count and "%X," per id. The count travels with the ids, so a user id of 0 is sent like
// any other. False when a text could never fit a frame (nothing is to be sent then).
bool BuildRuleUpload(uint16_t code, uint32_t ruleId, const RuleRecord* rule, const uint32_t* ids,
                     uint32_t idCount, UploadFramer& framer);
// The number of ids before the terminating 0 of a zero-terminated list.
uint32_t CountZeroTerminated(const uint32_t* ids);

// The code 2 reply: the count, then per rule the raw record, the message, the site text, the
// user count and the user ids.
class RuleListData : public ListReply {
public:
    ~RuleListData() override { Clear(); }
    void Clear();
    void Begin() { Clear(); RestartReply(); }
    int GetCount() const { return int(rules_.size()); }
    // A copy with its own texts; the caller's old message (and old site text) is freed first.
    bool GetRule(int index, RuleRecord& out) const;
    int GetUserCount(int index) const;
    bool GetUsers(int index, uint32_t* array) const;
    const RuleRecord& Rule(int index) const { return rules_[size_t(index)]; }
    const std::vector<uint32_t>& Users(int index) const { return users_[size_t(index)]; }

protected:
    int Feed(char*& cursor, int& remaining) override;
    bool IsComplete() const override { return state_ == 6; }

private:
    int CommitRule();
    int state_ = 0;  // 0 count, 1 record, 2 message, 3 site text, 4 user count, 5 users, 6 done
    uint32_t count_ = 0, userIndex_ = 0;
    RuleRecord rule_{};
    std::vector<uint32_t> ruleUsers_;
    std::vector<RuleRecord> rules_;
    std::vector<std::vector<uint32_t>> users_;
};
