// The parsed rows of report replies, as the views read them. Portable.
#pragma once
#include <cstdint>

// A volume in 32 bits: 0 and up counts bytes (or seconds), a negative value n stands for
// (-n) MiB. The service sends 64-bit numbers; large ones lose their low 20 bits.
using VolumeCount = int32_t;

constexpr VolumeCount MakeVolumeCount(uint64_t v) {
    if (v < 0x80000000ull)
        return VolumeCount(v);
    uint64_t mib = v >> 20;
    if (mib > 0x7FFFFFFFull)
        return -0x7FFFFFFF;
    return -VolumeCount(mib);
}

constexpr uint64_t DecodeVolume(VolumeCount n) {
    return n >= 0 ? uint64_t(n) : uint64_t(-int64_t(n)) << 20;
}

// Kinds 1 and 2: usage by user or by site.
struct TrafficRow {
    uint32_t rowIndex;
    int32_t nodeId;
    int32_t mainDestId;
    uint32_t time;
    VolumeCount volume;
    double cost;
    VolumeCount baseline;
};

// Kinds 4, 5 and 9: one row per day or hour.
struct PeriodRow {
    uint32_t rowIndex;
    uint32_t periodStart;
    uint32_t time;
    VolumeCount volume;
    double cost;
    VolumeCount baseline;
};

// A period row's cell: the column's value and its top node.
struct PeriodCell {
    VolumeCount value;
    int32_t nodeId;
};

// Kind 6: one slot of the day.
struct TimelineRow {
    uint32_t rowIndex;
    uint32_t slotTime;
    uint32_t second;
    VolumeCount volume;
};

// A timeline cell: slot o, column c, node l is cell (o * k + c) * S + l.
struct TimelineCell {
    uint32_t seconds;
    VolumeCount volume;
};

// Kind 8: a blocked access (user and site ids) or a login (access granted in firstId).
struct EventRow {
    uint32_t rowIndex;
    uint32_t time;
    int32_t firstId;
    int32_t secondId;
};

// Kind 7: one access-log line.
struct UrlRow {
    uint32_t time;
    int32_t userId;
    int32_t siteId;
    uint32_t volume;
    uint32_t duration;
    char* url;  // owned by the report data
};

// Kinds 10 and 11.
struct PerfSlice {
    uint32_t sliceIndex;
    uint32_t time;
};

struct PerfCell {
    uint32_t values[4];
};

// Kinds 12 and 13.
struct ResponseRow {
    int32_t parentId;
    int32_t nodeId;
    uint16_t value;
    uint16_t responseTime;
};

// Kind 14.
struct MailRow {
    char sender[32];
    char recipient[32];
    uint32_t time;
    uint32_t volume;
    uint32_t duration;
    uint16_t sent;
    uint16_t received;
};
