// The sample service's data set: users, sites, groups, categories, rules, alerts, schedules and
// fourteen days of traffic, generated deterministically. Portable.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "standins/records.h"

constexpr uint32_t kSlotSeconds = 900;          // 15-minute resolution
constexpr uint32_t kSampleDays = 14;
constexpr uint32_t kSampleFirstGroupId = 0x7FFF0001;
constexpr uint32_t kSampleReservedGroupId = 0x7FFFFFFF;

// Login access answers.
constexpr uint32_t kFullAccess = 0xFFFFFFFF;
constexpr uint32_t kReadOnly = 0;

struct SampleUser {
    int32_t id = 0;                 // 1 and up
    std::string name;
    uint32_t ip = 0;                // host order
    std::array<uint8_t, 6> mac{};   // all zero: not known
    uint8_t attribute = 0;
};

struct SampleSite {
    int32_t id = 0;                 // -1 and down
    std::string name;
    uint32_t ip = 0;                // host order
    uint8_t category = 0;           // category id
    bool intranet = false;
    uint8_t attribute = 0;
};

struct SampleCategory {
    uint32_t id = 0;
    std::string name;               // at most 50 characters
    uint32_t rating = 0;            // 0 not rated, 1 neutral, 2 unproductive, 3 productive
};

struct SampleGroup {
    uint32_t id = 0;
    std::string name;
    uint32_t kind = 0;
    std::vector<int32_t> members;
};

struct SampleRule {
    uint32_t id = 0;
    WireRule record{};
    std::string message;            // empty: the default message
    std::string siteText;           // kinds 2 and 4
    std::vector<uint32_t> users;
};

struct SampleSchedule {
    WireScheduleHead head{};
    std::string requestText;        // the text form with its ids
};

struct SampleTrafficType {
    uint32_t number = 0;
    std::string name;
    bool ipx = false;
    uint16_t port = 0;              // IP port or IPX socket
};

// One access in one 15-minute slot.
struct SampleAccess {
    uint32_t time = 0;              // slot start
    uint32_t user = 0;              // index into users
    uint32_t site = 0;              // index into sites
    uint32_t bytesIn = 0;
    uint32_t bytesOut = 0;
    uint16_t seconds = 0;
    uint8_t traffic = 0;            // index into trafficTypes
    uint8_t path = 0;               // which URL path
};

// Blocked access (kind 4) or login (kind 6).
struct SampleEvent {
    uint32_t time = 0;
    uint32_t kind = 4;
    int32_t first = 0;              // user id, or the access a login got
    int32_t second = 0;             // site id, or the user of the login
};

class SampleData {
public:
    // Data for the 14 days that end at endTime (rounded down to a slot); scale multiplies
    // users, sites and accesses.
    static SampleData Generate(uint32_t endTime, int scale = 1);

    uint32_t startTime = 0;         // first slot
    uint32_t endTime = 0;           // end of the last slot
    std::vector<SampleUser> users;
    std::vector<SampleSite> sites;
    std::vector<SampleCategory> categories;
    std::vector<SampleGroup> groups;        // sorted by id; no reserved group at first
    std::vector<SampleRule> rules;
    std::vector<WireAlert> alerts;
    std::vector<SampleSchedule> schedules;
    std::vector<SampleTrafficType> trafficTypes;
    std::vector<SampleAccess> accesses;           // sorted by time
    std::vector<SampleEvent> events;        // sorted by time
    WireResponseLimits limits{0, 800, 200};
    uint32_t nextRuleId = 1;
    uint32_t nextAlertId = 1;
    uint32_t nextScheduleId = 1;

    // Adds the traffic of the slots from the end of the data to now (the service keeps
    // recording while it runs); nothing for a time at or before the end.
    void ExtendTo(uint32_t now);

    // Lookups by node id; -1 when unknown.
    int UserIndex(int32_t id) const;
    int SiteIndex(int32_t id) const;
    const SampleCategory* Category(uint32_t id) const;
    SampleGroup* Group(uint32_t id);
    const SampleGroup* Group(uint32_t id) const;
    // The group a user belongs to (the first that lists it), 0 for none.
    uint32_t GroupOf(int32_t userId) const;
    uint32_t RatingOfSite(uint32_t siteIndex) const;
    // The URL of an access: "http://host/path".
    std::string UrlOf(const SampleAccess& a) const;
    // The host part of a site name (its "[...]" part dropped).
    static std::string HostOf(const std::string& siteName);

private:
    std::vector<std::vector<uint32_t>> favourites_;
};

// "a.b.c.d" of a host-order address.
std::string FormatIp(uint32_t ip);
