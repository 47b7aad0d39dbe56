/*
 * Turns blocking rules into their wire form and back, and gathers a received rule list. Feed walks
 * the list reply element by element and builds each rule in rule_ and ruleUsers_; CommitRule then
 * moves the pair into rules_ and users_, which share one index. Rule texts are malloc blocks owned
 * by the record that holds the pointer, so a plain copy of a RuleRecord must be followed by a
 * handover or a fresh duplicate. The site text shares a union with the site value, so siteKind has
 * to be checked before either is used.
 */
#include "client/rule_record.h"

#include <cstdlib>
#include <cstring>

#include "client/reply_text.h"

namespace {
// Allocates with malloc to match the std::free in FreeMessage and FreeSiteText; null when memory
// runs out. The text need not end in a NUL, since one is added after its n bytes.
char* DupText(const char* text, size_t n) {
    char* p = static_cast<char*>(std::malloc(n + 1));
    if (p) {
        std::memcpy(p, text, n);
        p[n] = 0;
    }
    return p;
}

void PutU16LE(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

uint16_t GetU16LE(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

void RuleRecord::FreeMessage() {
    std::free(message);
    message = nullptr;
}

// siteKind decides whether the union holds a pointer, so call this before changing the kind; a
// kind 1 address must never reach free.
void RuleRecord::FreeSiteText() {
    if (RuleSiteHasText(siteKind)) {
        std::free(siteText);
        siteText = nullptr;
    }
}

void WriteRuleRecord(const RuleRecord& r, unsigned char* out) {
    std::memset(out, 0, kRuleRecordSize);
    PutU32LE(out + 0, r.action);
    PutU32LE(out + 4, r.allExcept);
    PutU16LE(out + 8, r.reserved);
    PutU16LE(out + 10, r.word10);
    PutU16LE(out + 12, r.port);
    PutU32LE(out + 14, r.siteKind);
    PutU32LE(out + 18, RuleSiteHasText(r.siteKind) ? 0 : r.siteValue);
    std::memcpy(out + 22, r.weekGrid, 84);
    std::memcpy(out + 106, r.name, 30);
    // Byte 135 is the last of the name (106 + 29), so a name that fills all 30 bytes goes out as
    // 29 characters and a NUL.
    out[135] = 0;
}

void ReadRuleRecord(const unsigned char* in, RuleRecord& r) {
    // The old pointers are overwritten, not freed, so texts the record owned must be freed or
    // handed over beforehand.
    r = RuleRecord{};
    r.action = GetU32LE(in + 0);
    r.allExcept = GetU32LE(in + 4);
    r.reserved = GetU16LE(in + 8);
    r.word10 = GetU16LE(in + 10);
    r.port = GetU16LE(in + 12);
    r.siteKind = GetU32LE(in + 14);
    if (RuleSiteHasText(r.siteKind))
        r.siteText = nullptr;  // set only from the text that follows
    else
        r.siteValue = GetU32LE(in + 18);
    std::memcpy(r.weekGrid, in + 22, 84);
    std::memcpy(r.name, in + 106, 30);
    r.name[29] = 0;
    r.message = nullptr;  // bytes 136 to 139 mean nothing here
}

// A day takes 12 bytes with two hours in each, the even hour in the low nibble. Day 1, hour 3 is
// the high nibble of byte 1 * 12 + 3 / 2 = 13. One set bit in the nibble is enough to count as
// covered. day must be 0 to 6 and hour 0 to 23 to stay inside the 84 bytes.
bool RuleHourCovered(const RuleRecord& r, int day, int hour) {
    unsigned char b = r.weekGrid[day * 12 + hour / 2];
    return ((hour % 2 == 0) ? (b & 0x0F) : (b >> 4)) != 0;
}

void SetRuleHour(RuleRecord& r, int day, int hour, bool covered) {
    unsigned char& b = r.weekGrid[day * 12 + hour / 2];
    unsigned char mask = hour % 2 == 0 ? 0x0F : 0xF0;
    // Changes all four bits of the hour and keeps the other hour in the same byte.
    b = static_cast<unsigned char>(covered ? (b | mask) : (b & ~mask));
}

uint32_t CountZeroTerminated(const uint32_t* ids) {
    uint32_t count = 0;
    while (ids && ids[count])
        ++count;
    return count;
}

bool BuildRuleUpload(uint16_t code, uint32_t ruleId, const RuleRecord* rule, const uint32_t* ids,
                     uint32_t idCount, UploadFramer& framer) {
    unsigned char be[4];
    PutU32BE(be, ruleId);
    framer.Add(std::string(reinterpret_cast<char*>(be), 4));
    if (code != REQ_DELETE_RULE && rule) {
        unsigned char raw[kRuleRecordSize];
        WriteRuleRecord(*rule, raw);
        framer.Add(std::string(reinterpret_cast<char*>(raw), kRuleRecordSize));
        framer.AddText(rule->message);
        framer.AddText(RuleSiteHasText(rule->siteKind) ? rule->siteText : nullptr);
        // Without a list the count must go out as 0, or it would announce ids that never follow.
        if (!ids)
            idCount = 0;
        framer.Add(HexElement(idCount, ':'));
        for (uint32_t i = 0; i < idCount; ++i)
            framer.Add(HexElement(ids[i], ','));
    }
    return framer.FitsFrames();
}

void RuleListData::Clear() {
    for (RuleRecord& r : rules_) {
        r.FreeMessage();
        r.FreeSiteText();
    }
    rules_.clear();
    users_.clear();
    rule_.FreeMessage();
    rule_.FreeSiteText();
    rule_ = RuleRecord{};
    state_ = 0;
}

bool RuleListData::GetRule(int index, RuleRecord& out) const {
    if (index < 0 || index >= GetCount())
        return false;
    const RuleRecord& r = rules_[size_t(index)];
    // The old texts are freed first, so out must come in with null or owned pointers, not
    // uninitialised ones.
    out.FreeMessage();
    out.FreeSiteText();
    // This copies the list's own pointers too; the lines below replace them with duplicates, so
    // that the two records never free the same block. For kinds without text the union holds a
    // number, which this copy has already carried over.
    out = r;
    out.message = r.message ? DupText(r.message, std::strlen(r.message)) : nullptr;
    if (RuleSiteHasText(r.siteKind))
        out.siteText = r.siteText ? DupText(r.siteText, std::strlen(r.siteText)) : nullptr;
    return true;
}

int RuleListData::GetUserCount(int index) const {
    if (index < 0 || index >= GetCount())
        return 0;
    return int(users_[size_t(index)].size());
}

// array needs room for GetUserCount(index) ids. A rule without users writes nothing and still
// returns true.
bool RuleListData::GetUsers(int index, uint32_t* array) const {
    if (index < 0 || index >= GetCount())
        return false;
    const std::vector<uint32_t>& u = users_[size_t(index)];
    if (!u.empty())
        std::memcpy(array, u.data(), u.size() * sizeof(uint32_t));
    return true;
}

int RuleListData::CommitRule() {
    // Both lists were reserved for the announced count: these do not throw.
    users_.push_back(std::move(ruleUsers_));
    ruleUsers_ = {};
    // The plain copy hands the text pointers to rules_; resetting rule_ keeps Clear from freeing
    // them a second time.
    rules_.push_back(rule_);
    rule_ = RuleRecord{};
    state_ = rules_.size() == count_ ? 6 : 1;
    return RC_OK;
}

// Runs until the frame is used up. state_ and the half-built rule outlive the call, so a rule may
// spread over several frames, but an element that cannot be taken ends the reply instead of
// waiting for more bytes.
int RuleListData::Feed(char*& cursor, int& remaining) {
    while (remaining > 0) {
        switch (state_) {
        case 0:
            if (!TakeHex32(cursor, remaining, count_))
                return RC_BAD_RESPONSE;
            // The size given per rule covers one entry in each of the two lists reserved below.
            if (int rc = CheckReplyCount(count_, sizeof(RuleRecord) + sizeof(std::vector<uint32_t>)))
                return rc;
            try {
                rules_.reserve(count_);
                users_.reserve(count_);
            } catch (...) {
                return RC_NO_MEMORY;
            }
            state_ = count_ == 0 ? 6 : 1;
            break;
        case 1: {
            const unsigned char* raw;
            if (!TakeBytes(cursor, remaining, kRuleRecordSize, raw))
                return RC_BAD_RESPONSE;
            ReadRuleRecord(raw, rule_);
            state_ = 2;
            break;
        }
        case 2:
        case 3: {
            const char* text;
            int n;
            if (!TakeText(cursor, remaining, text, n))
                return RC_BAD_RESPONSE;
            if (state_ == 2) {
                // An empty message stays null. If a later element fails, the text is still held by
                // rule_ and Clear frees it.
                if (n > 0 && !(rule_.message = DupText(text, size_t(n))))
                    return RC_NO_MEMORY;
                state_ = 3;
                break;
            }
            if (RuleSiteHasText(rule_.siteKind)) {
                if (n > 0 && !(rule_.siteText = DupText(text, size_t(n))))
                    return RC_NO_MEMORY;
            } else if (n > 0) {
                return RC_BAD_RESPONSE;
            }
            state_ = 4;
            break;
        }
        case 4: {
            uint32_t users;
            if (!TakeHex32(cursor, remaining, users))
                return RC_BAD_RESPONSE;
            if (int rc = CheckReplyCount(users, sizeof(uint32_t)))
                return rc;
            ruleUsers_.clear();
            try {
                ruleUsers_.reserve(users);
            } catch (...) {
                return RC_NO_MEMORY;
            }
            userIndex_ = users;
            state_ = 5;
            // No id will come to trigger the commit in case 5, so a rule without users is stored
            // here; otherwise a list ending in such a rule would never reach state 6.
            if (users == 0)
                if (int rc = CommitRule())
                    return rc;
            break;
        }
        case 5: {
            uint32_t id;
            if (!TakeHex32(cursor, remaining, id))
                return RC_BAD_RESPONSE;
            // The count says how many: an id of 0 is a user like any other.
            ruleUsers_.push_back(id);
            if (ruleUsers_.size() == userIndex_)
                if (int rc = CommitRule())
                    return rc;
            break;
        }
        default:
            return RC_EXTRA_DATA;
        }
    }
    return RC_OK;
}
