// The fixed records of the request protocol as the service reads and writes them: raw,
// little-endian, packed exactly as on the wire. Portable (both targets are little-endian).
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct WireRule {
    uint32_t action;      // 1 permit, 0 deny
    uint32_t allExcept;   // applies to every user except the listed ones
    uint16_t reserved;    // can be neither edited nor removed
    uint16_t word10;      // kept as received
    uint16_t port;        // 0 all ports
    uint32_t siteKind;    // 0 all, 1 IP, 2 name, 3 category, 4 URL keyword
    uint32_t siteValue;   // kind 1 IPv4 (first number in the first byte), kind 3 category id
    uint8_t week[84];     // 7 days from Sunday, one nibble an hour, low nibble for even hours
    char name[30];
    uint32_t message;     // 0 on the wire; the text follows the record
};

struct WireAlert {
    uint32_t id;
    uint32_t type;        // 0 threshold at an interval, 1 daily
    char text[32];
    uint32_t enabled;
    uint32_t windowStart; // minutes after midnight
    uint32_t windowEnd;
    uint32_t interval;    // hours
    uint32_t dailyTime;   // minutes after midnight
    double threshold;     // hours
    char email[64];
};

struct WireScheduleHead {
    uint32_t id;
    uint32_t commandId;
    uint32_t enabled;
    char title[32];
    uint32_t rhythm;      // 1 daily, 2 weekly, 3 monthly
    uint32_t day;
    uint32_t time;        // minutes after midnight
    uint32_t delivery;    // 1 e-mail, 2 file
    char address[64];
};

struct WireResponseLimits {
    uint32_t unused;
    uint32_t upper;       // ms
    uint32_t lower;       // ms
};
#pragma pack(pop)

static_assert(sizeof(WireRule) == 140);
static_assert(offsetof(WireRule, reserved) == 8);
static_assert(offsetof(WireRule, port) == 12);
static_assert(offsetof(WireRule, siteKind) == 14);
static_assert(offsetof(WireRule, siteValue) == 18);
static_assert(offsetof(WireRule, week) == 22);
static_assert(offsetof(WireRule, name) == 106);
static_assert(offsetof(WireRule, message) == 136);
static_assert(sizeof(WireAlert) == 132);
static_assert(offsetof(WireAlert, enabled) == 40);
static_assert(offsetof(WireAlert, threshold) == 60);
static_assert(offsetof(WireAlert, email) == 68);
static_assert(sizeof(WireScheduleHead) == 124);
static_assert(offsetof(WireScheduleHead, rhythm) == 44);
static_assert(offsetof(WireScheduleHead, address) == 60);
static_assert(sizeof(WireResponseLimits) == 12);

// Marks hour h of day d (0 Sunday) in a rule's week grid.
inline void SetRuleHour(WireRule& r, int day, int hour) {
    uint8_t& b = r.week[day * 12 + hour / 2];
    b = static_cast<uint8_t>(hour % 2 == 0 ? (b & 0xF0) | 0x1 : (b & 0x0F) | 0x10);
}
