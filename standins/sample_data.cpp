/*
 * Builds a repeatable set of made-up web traffic data: users, sites, groups, accesses, events,
 * blocking rules, alerts and scheduled reports. Generate fills the user, site and group tables
 * first and then has ExtendTo draw the traffic, which needs those tables in place. ExtendTo can be
 * called again later and carries on from endTime. Accesses refer to users and sites by index,
 * while group members and blocked-attempt events hold ids; UserIndex and SiteIndex turn an id into
 * an index. Randomness comes from fixed seeds, so the number and order of draws decide the result.
 */
#include "standins/sample_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : s_(seed) {}
    // Adds a constant to the state, then mixes a copy of it; the state itself never holds the
    // mixed value. An extra call anywhere shifts every later draw from the same object.
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. With n = 0 it returns 0 without drawing, so the sequence does not move on.
    uint32_t Below(uint32_t n) { return n ? uint32_t(Next() % n) : 0; }
    // Chance(30) is true for the draws 0 to 29 out of 0 to 99, so 0 never succeeds and 100 always
    // does.
    bool Chance(uint32_t percent) { return Below(100) < percent; }

private:
    uint64_t s_;
};

const char* const kFirstNames[] = {
    "Alice", "Bruno", "Chloe", "Dmitri", "Elena", "Farid", "Greta", "Hugo", "Ines", "Jonas",
    "Karin", "Liam", "Mona", "Nils", "Olga", "Pavel", "Quinn", "Rosa", "Sven", "Tara",
    "Ugo", "Vera", "Walt", "Xenia", "Yusuf", "Zoe", "Anton", "Bea", "Carl", "Dora",
    "Emil", "Fiona", "Gino", "Hanna", "Ivo", "Julia", "Kurt", "Lena", "Marco", "Nora",
    "Oskar", "Petra", "Rolf", "Sara", "Theo", "Ulla", "Viktor", "Wanda"};
const char* const kLastNames[] = {
    "Martin", "Keller", "Novak", "Berg", "Costa", "Lindqvist", "Moreau", "Fischer", "Rossi",
    "Jensen", "Dubois", "Horvat", "Meyer", "Silva", "Kowalski", "Brandt"};
// The first five stand in the same order as the group names in Generate, since i % 6 picks both
// the computer name and the group.
const char* const kDepartments[] = {"SAL", "ENG", "ACC", "SUP", "MGT", "LAB"};

struct CategorySeed {
    const char* name;
    uint32_t rating;
};
// The position in this table becomes the category id. The constants below, CategoryForKind and the
// literal 15 in ExtendTo all rely on these positions, so a new category belongs at the end.
const CategorySeed kCategories[] = {
    {"Uncategorized", 0}, {"Business", 3},       {"News", 1},           {"Search Engines", 3},
    {"Shopping", 2},      {"Games", 2},          {"Sports", 2},         {"Entertainment", 2},
    {"Travel", 1},        {"Finance", 3},        {"Banking", 3},        {"Education", 3},
    {"Reference", 3},     {"Technology", 3},     {"Social Networking", 2}, {"Streaming Media", 2},
    {"Webmail", 1},       {"Government", 3},     {"Health", 1},         {"Job Search", 2},
    {"Intranet", 3},      {"Software Downloads", 1}, {"Chat", 2},       {"Adult", 2}};
// These four are positions in kCategories: entry 20 is "Intranet", 23 "Adult", 5 "Games" and 16
// "Webmail".
constexpr int kIntranetCategory = 20;
constexpr int kAdultCategory = 23;
constexpr int kGamesCategory = 5;
constexpr int kWebmailCategory = 16;

const char* const kSiteWords[] = {
    "acme", "globe", "daily", "metro", "north", "swift", "bright", "cloud", "pixel", "river",
    "summit", "harbor", "maple", "orbit", "quartz", "vertex", "lumen", "cedar", "falcon", "nimbus"};
// Each word needs an entry in CategoryForKind, or its sites end up in category 0.
const char* const kSiteKinds[] = {"news", "shop", "play", "bank", "mail", "info", "media",
                                  "search", "travel", "jobs", "learn", "chat"};
const char* const kTlds[] = {"com", "net", "org", "de", "fr", "co.uk"};
const char* const kPaths[] = {
    "/", "/index.html", "/news/today.html", "/search?q=report,2026,final", "/cart/checkout",
    "/games/play?level=3", "/mail/inbox", "/docs/manual.pdf", "/video/stream?id=42",
    "/login", "/images/logo.gif", "/api/v1/items,list", "/forum/thread/1234",
    "/downloads/setup.exe", "/weather/today", "/about.html"};

// Site category by its kind word, so names and categories agree.
int CategoryForKind(const char* kind) {
    static const struct { const char* kind; int category; } map[] = {
        {"news", 2}, {"shop", 4}, {"play", 5}, {"bank", 10}, {"mail", 16}, {"info", 12},
        {"media", 15}, {"search", 3}, {"travel", 8}, {"jobs", 19}, {"learn", 11}, {"chat", 22}};
    for (auto& m : map)
        if (std::strcmp(m.kind, kind) == 0)
            return m.category;
    // An unknown word counts as "Uncategorized".
    return 0;
}

}  // namespace

std::string FormatIp(uint32_t ip) {
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF,
                  ip & 0xFF);
    return text;
}

std::string SampleData::HostOf(const std::string& siteName) {
    size_t cut = siteName.find(" [");
    return cut == std::string::npos ? siteName : siteName.substr(0, cut);
}

// The same endTime and scale give the same data. A scale below 1 counts as 1, which means 48 users
// and 240 sites; both numbers grow in step with it.
SampleData SampleData::Generate(uint32_t endTime, int scale) {
    if (scale < 1)
        scale = 1;
    SampleData d;
    Random rnd(0x5EED0001u);
    // Rounded down to a slot boundary, so that slots added by later ExtendTo calls lie on the same
    // grid.
    d.endTime = endTime - endTime % kSlotSeconds;
    d.startTime = d.endTime - kSampleDays * 86400;

    for (size_t i = 0; i < std::size(kCategories); ++i)
        d.categories.push_back({uint32_t(i), kCategories[i].name, kCategories[i].rating});

    // Traffic types: IP ports and IPX sockets.
    d.trafficTypes = {
        {0, "HTTP", false, 80},      {1, "HTTPS", false, 443},  {2, "FTP", false, 21},
        {3, "SMTP", false, 25},      {4, "POP3", false, 110},   {5, "NNTP", false, 119},
        {6, "Telnet", false, 23},    {7, "DNS", false, 53},     {8, "RealAudio", false, 7070},
        {9, "IPX NCP", true, 0x451}, {10, "IPX SAP", true, 0x452}, {11, "IPX RIP", true, 0x453}};

    // Users: names with the computer in brackets for most, a MAC address for most.
    const int userCount = 48 * scale;
    for (int i = 0; i < userCount; ++i) {
        SampleUser u;
        // Ids start at 1 and follow the index, which lets UserIndex find a user without a search.
        u.id = i + 1;
        const char* first = kFirstNames[i % std::size(kFirstNames)];
        // Adding i / 3 shifts the last names against the first names, so the two lists do not
        // simply run side by side. For i = 3 the index is 1 + 3 = 4, "Costa".
        const char* last = kLastNames[(i / 3 + i) % std::size(kLastNames)];
        char name[96];
        int dept = i % 6;
        // The same test leaves users out of the groups further down, so those without a computer
        // in their name are also those without a group.
        if (i % 7 == 6)
            std::snprintf(name, sizeof name, "%s %s", first, last);
        else
            std::snprintf(name, sizeof name, "%s %s [%s-PC%03d]", first, last, kDepartments[dept], i + 1);
        u.name = name;
        // First names repeat after 48 users, so a number goes in behind the first name. User index
        // 48 gets 48 / 48 + 1 = 2 and becomes "Alice 2 Martin".
        if (i >= int(std::size(kFirstNames))) {
            char more[16];
            std::snprintf(more, sizeof more, " %d", i / int(std::size(kFirstNames)) + 1);
            u.name.insert(std::strlen(first), more);
        }
        u.ip = (192u << 24) | (168u << 16) | (uint32_t(1 + i / 250) << 8) | uint32_t(10 + i % 240);
        // Every eleventh user keeps the default MAC address and uses up no random number.
        if (i % 11 != 10) {
            uint64_t r = rnd.Next();
            u.mac = {0x00, 0xA0, 0xC9, uint8_t(r), uint8_t(r >> 8), uint8_t(i)};
        }
        d.users.push_back(u);
    }

    // Sites: public names from word lists, a few intranet hosts, a few bare addresses.
    const int siteCount = 240 * scale;
    for (int i = 0; i < siteCount; ++i) {
        SampleSite s;
        // Site ids are negative, -1 for index 0, so they cannot be mistaken for the positive user
        // ids.
        s.id = -(i + 1);
        char name[96];
        // MakeFavourites computes the indexes 7, 47, 87 and so on by the same rule to give each
        // user an intranet host. Change both together.
        if (i % 40 == 7) {
            std::snprintf(name, sizeof name, "intranet%d.corp [10.0.%d.%d]", i / 40 + 1, i / 250, 5 + i % 200);
            s.ip = (10u << 24) | (uint32_t(i / 250) << 8) | uint32_t(5 + i % 200);
            s.category = kIntranetCategory;
            s.intranet = true;
        } else if (i % 40 == 19) {
            s.ip = (203u << 24) | (0u << 16) | (113u << 8) | uint32_t(i % 250);
            std::snprintf(name, sizeof name, "%s", FormatIp(s.ip).c_str());
            s.category = 0;
        } else {
            const char* word = kSiteWords[i % std::size(kSiteWords)];
            // Adding the number of completed rounds through the words shifts the kinds, so a word
            // does not meet the same kind in the next round: "acme" is paired with "news" at index
            // 0 and with "mail"-free "search"-style shifts only through this sum, (1 + 20) % 12 =
            // 9 at index 20, "jobs".
            const char* kind = kSiteKinds[(i / std::size(kSiteWords) + i) % std::size(kSiteKinds)];
            const char* tld = kTlds[(i / 7) % std::size(kTlds)];
            int n = i / int(std::size(kSiteWords) * std::size(kSiteKinds));
            if (n)
                std::snprintf(name, sizeof name, "www.%s%s%d.%s", word, kind, n, tld);
            else
                std::snprintf(name, sizeof name, "www.%s%s.%s", word, kind, tld);
            s.category = uint8_t(CategoryForKind(kind));
            // Overrides the category taken from the kind word. No kind word leads to the adult
            // category, so these sites (30, 83, 136 and so on) are the ones that give the "Adult
            // content" rule something to match.
            if (i % 53 == 30)
                s.category = kAdultCategory;
            s.ip = (uint32_t(64 + i % 150) << 24) | (uint32_t(i * 7 % 256) << 16) |
                   (uint32_t(i / 256) << 8) | uint32_t(1 + i % 250);
        }
        s.name = name;
        d.sites.push_back(s);
    }

    // Groups: "Sales" first; every seventh user in no group.
    const char* const groupNames[] = {"Sales", "Engineering", "Accounting", "Support", "Management"};
    // Group ids count up from kSampleFirstGroupId in the order of the names; the rules and the
    // second scheduled report below refer to groups by this offset.
    for (size_t g = 0; g < std::size(groupNames); ++g)
        d.groups.push_back({kSampleFirstGroupId + uint32_t(g), groupNames[g], uint32_t(g == 4 ? 1 : 0), {}});
    for (int i = 0; i < userCount; ++i) {
        if (i % 7 == 6)
            continue;
        int dept = i % 6;
        int g = dept == 5 ? 1 : dept;  // the lab belongs to engineering
        d.groups[size_t(g)].members.push_back(d.users[size_t(i)].id);
    }

    // Traffic, slot by slot; ExtendTo adds the slots that time brings later in the same way.
    d.endTime = d.startTime;
    // ExtendTo starts at d.endTime, which was just set back to the start, so this call fills the
    // whole period. Without that step it would find nothing to add.
    d.ExtendTo(endTime - endTime % kSlotSeconds);
    std::stable_sort(d.events.begin(), d.events.end(),
                     [](const SampleEvent& a, const SampleEvent& b) { return a.time < b.time; });

    // Blocking rules: every site kind, one reserved, one all-except, one custom message, one
    // with many ids.
    auto rule = [&](const char* name, uint32_t action, uint32_t kind) -> SampleRule& {
        // Appends a rule with the next free id and returns a reference to the stored copy. Each
        // block below finishes with its reference before the next call, because appending can move
        // the elements.
        SampleRule r;
        r.id = d.nextRuleId++;
        r.record.action = action;
        r.record.siteKind = kind;
        std::snprintf(r.record.name, sizeof r.record.name, "%s", name);
        d.rules.push_back(r);
        return d.rules.back();
    };
    {
        SampleRule& r = rule("Default permit", 1, 0);
        r.record.reserved = 1;
        for (int day = 0; day < 7; ++day)
            for (int h = 0; h < 24; ++h)
                SetRuleHour(r.record, day, h);
    }
    {
        SampleRule& r = rule("Block game server", 0, 1);
        uint32_t ip = d.sites[size_t(5 % siteCount)].ip;
        r.record.siteValue = (ip >> 24) | ((ip >> 8) & 0xFF00) | ((ip << 8) & 0xFF0000) | (ip << 24);
        r.record.port = 80;
        for (int day = 1; day <= 5; ++day)
            for (int h = 8; h < 18; ++h)
                SetRuleHour(r.record, day, h);
        // User ids and group ids share this list: here two single users and the "Engineering"
        // group.
        r.users = {uint32_t(d.users[0].id), uint32_t(d.users[1].id), kSampleFirstGroupId + 1};
    }
    {
        SampleRule& r = rule("No shopping sites", 0, 2);
        r.siteText = HostOf(d.sites[size_t(1 % siteCount)].name);
        r.message = "Shopping is not allowed during work hours.";
        for (int day = 1; day <= 5; ++day)
            for (int h = 9; h < 17; ++h)
                SetRuleHour(r.record, day, h);
        r.users = {kSampleFirstGroupId};
    }
    {
        SampleRule& r = rule("Adult content", 0, 3);
        r.record.siteValue = kAdultCategory;
        for (int day = 0; day < 7; ++day)
            for (int h = 0; h < 24; ++h)
                SetRuleHour(r.record, day, h);
        r.record.allExcept = 1;
        r.users = {uint32_t(d.users[size_t(4 % userCount)].id)};
    }
    {
        SampleRule& r = rule("Casino keyword", 0, 4);
        r.siteText = "casino";
        for (int day = 0; day < 7; ++day)
            for (int h = 0; h < 24; ++h)
                SetRuleHour(r.record, day, h);
        // Stops at 300 ids. Scale 1 gives all 48 users; scale 7 has 336 users, of whom the first
        // 300 are listed.
        for (int i = 0; i < userCount && i < 300; ++i)
            r.users.push_back(uint32_t(d.users[size_t(i)].id));
    }
    {
        SampleRule& r = rule("Games after hours", 1, 3);
        r.record.siteValue = kGamesCategory;
        r.record.port = 0;
        for (int day = 1; day <= 5; ++day)
            for (int h = 18; h < 24; ++h)
                SetRuleHour(r.record, day, h);
        r.users = {kSampleFirstGroupId + 3};
    }

    // Alerts of both types.
    {
        // The empty braces give the fields that are not set below, such as dailyTime here, a
        // defined value.
        WireAlert a{};
        a.id = d.nextAlertId++;
        a.type = 0;
        std::snprintf(a.text, sizeof a.text, "Heavy surfing");
        a.enabled = 1;
        // Times of day are in minutes after midnight, so 8:00 is 480.
        a.windowStart = 8 * 60;
        a.windowEnd = 18 * 60;
        a.interval = 2;
        a.threshold = 1.5;
        std::snprintf(a.email, sizeof a.email, "admin@corp.example");
        d.alerts.push_back(a);
        WireAlert b{};
        b.id = d.nextAlertId++;
        b.type = 1;
        std::snprintf(b.text, sizeof b.text, "Daily summary");
        b.enabled = 1;
        b.dailyTime = 17 * 60 + 30;
        b.threshold = 4.0;
        std::snprintf(b.email, sizeof b.email, "it-manager@corp.example");
        d.alerts.push_back(b);
        WireAlert c{};
        c.id = d.nextAlertId++;
        c.type = 0;
        std::snprintf(c.text, sizeof c.text, "Night traffic");
        c.enabled = 0;
        // The start, 1320, is larger than the end, 360: this window runs across midnight.
        c.windowStart = 22 * 60;
        c.windowEnd = 6 * 60;
        c.interval = 1;
        c.threshold = 0.25;
        std::snprintf(c.email, sizeof c.email, "security@corp.example");
        d.alerts.push_back(c);
    }

    // Scheduled reports.
    {
        SampleSchedule s{};
        s.head.id = d.nextScheduleId++;
        s.head.commandId = 32817;
        s.head.enabled = 1;
        std::snprintf(s.head.title, sizeof s.head.title, "Weekly top talkers");
        s.head.rhythm = 2;
        s.head.day = 1;
        s.head.time = 7 * 60;
        s.head.delivery = 1;
        std::snprintf(s.head.address, sizeof s.head.address, "it-manager@corp.example");
        // The text begins with the same number as commandId; keep the two equal.
        s.requestText = "32817 -604800:0:0 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 0";
        d.schedules.push_back(s);
        SampleSchedule t{};
        t.head.id = d.nextScheduleId++;
        t.head.commandId = 32834;
        t.head.enabled = 1;
        std::snprintf(t.head.title, sizeof t.head.title, "Sales by day");
        t.head.rhythm = 3;
        t.head.day = 1;
        t.head.time = 6 * 60;
        t.head.delivery = 2;
        // The address field holds a file path here, while the first schedule, with delivery 1,
        // holds a mail address.
        std::snprintf(t.head.address, sizeof t.head.address, "C:\\Reports\\sales.htm");
        char text[160];
        std::snprintf(text, sizeof text, "32834 -2592000:0:0 4 50000 1 0 0 4:3:5 -1 0 0 10 0 1 %u",
                      kSampleFirstGroupId);
        t.requestText = text;
        d.schedules.push_back(t);
    }
    return d;
}

namespace {

// Each user's favourite sites: the same for the same table sizes, whatever else happened.
std::vector<std::vector<uint32_t>> MakeFavourites(size_t userCount, size_t siteCount) {
    Random rnd(0x5EED0002u);
    std::vector<std::vector<uint32_t>> favourites(userCount);
    // One site in 40 is an intranet host, so 240 sites have 6 and user index 6 shares host 7 with
    // user index 0. The minimum of 1 keeps the remainder below from dividing by zero when there
    // are fewer than 40 sites.
    size_t intranetHosts = siteCount / 40 ? siteCount / 40 : 1;
    for (size_t i = 0; i < userCount; ++i) {
        // Repeats are allowed; a site drawn twice is simply visited more often.
        for (int k = 0; k < 12; ++k)
            favourites[i].push_back(rnd.Below(uint32_t(siteCount)));
        // One intranet host each.
        favourites[i].push_back(uint32_t(((i % intranetHosts) * 40 + 7) % siteCount));
    }
    return favourites;
}

}  // namespace

// Adds the slots from endTime up to the last slot boundary not after now. Calling it again with
// the same or an earlier time adds nothing.
void SampleData::ExtendTo(uint32_t now) {
    // Traffic numbers up to 11 are stored below, so all 12 types must exist. Empty users or sites
    // would leave nothing to draw from.
    if (users.empty() || sites.empty() || trafficTypes.size() < 12)
        return;
    // The favourites are kept between calls and hold indexes into sites, not ids.
    if (favourites_.size() != users.size())
        favourites_ = MakeFavourites(users.size(), sites.size());
    // If the gap is longer than kSampleDays, endTime jumps forward below and the skipped slots
    // stay without traffic.
    uint32_t end = now - now % kSlotSeconds;
    // A long pause adds at most the length of the data set.
    if (end > endTime + kSampleDays * 86400)
        endTime = end - kSampleDays * 86400;
    const int userCount = int(users.size());
    const int siteCount = int(sites.size());
    size_t firstEvent = events.size();
    for (uint32_t slot = endTime; slot < end; slot += kSlotSeconds) {
        // Every slot draws from its own sequence, so slots added later match a fresh start.
        Random rnd(0x5EED0001u ^ (uint64_t(slot) * 0x9E3779B97F4A7C15ull));
        // Day 0 is Sunday: 4 January 1970 is day 3, and (3 + 4) % 7 = 0.
        uint32_t dayOfWeek = (slot / 86400 + 4) % 7;  // 1970-01-01 was a Thursday
        uint32_t hour = (slot % 86400) / 3600;
        bool weekend = dayOfWeek == 0 || dayOfWeek == 6;
        bool work = hour >= 8 && hour < 18;
        // Someone is always working (shifts, servers), so every hour has some traffic.
        uint32_t percent = weekend ? (work ? 6 : 3) : (work ? 30 : (hour >= 6 && hour < 22 ? 8 : 4));
        for (int i = 0; i < userCount; ++i) {
            // On a weekday the chance is 30 percent from 8:00 to 17:59, 8 percent from 6:00 and
            // until 21:59, and 4 percent at night. A user who fails it has no blocked attempt in
            // this slot either.
            if (!rnd.Chance(percent))
                continue;
            int n = 1 + int(rnd.Below(2));
            for (int k = 0; k < n; ++k) {
                SampleAccess a;
                a.time = slot;
                // Stores the index, not the id, as does the site below.
                a.user = uint32_t(i);
                const auto& fav = favourites_[size_t(i)];
                // Four in five visits go to one of the user's 13 favourites, the rest to any site.
                a.site = rnd.Chance(80) ? fav[rnd.Below(uint32_t(fav.size()))] : rnd.Below(uint32_t(siteCount));
                const SampleSite& s = sites[a.site];
                // The numbers are positions in trafficTypes. Intranet hosts get IPX types 9 to 11
                // in 60 percent of cases and FTP otherwise.
                if (s.intranet)
                    a.traffic = uint8_t(rnd.Chance(60) ? 9 + rnd.Below(3) : 2);
                else if (s.category == kWebmailCategory)
                    a.traffic = uint8_t(rnd.Chance(50) ? 3 + rnd.Below(2) : 1);
                else if (s.category == 15)
                    a.traffic = uint8_t(rnd.Chance(50) ? 8 : 0);
                else {
                    // The steps give 55 percent HTTP, 30 HTTPS, 5 FTP, 4 DNS, 3 NNTP and 3 Telnet.
                    uint32_t r = rnd.Below(100);
                    a.traffic = uint8_t(r < 55 ? 0 : r < 85 ? 1 : r < 90 ? 2 : r < 94 ? 7 : r < 97 ? 5 : 6);
                }
                // Ranges from 5 to kSlotSeconds - 1, so an access is shorter than its slot.
                a.seconds = uint16_t(5 + rnd.Below(kSlotSeconds - 5));
                uint32_t kb = 1 + rnd.Below(400);
                // RealAudio and FTP move more data: at most 400 * 20 = 8000 KB instead of 400.
                if (a.traffic == 8 || a.traffic == 2)
                    kb *= 20;
                a.bytesIn = kb * 1024 + rnd.Below(1024);
                // Between a quarter and a fifteenth of the incoming bytes, plus 200, so it is
                // never zero.
                a.bytesOut = a.bytesIn / (4 + rnd.Below(12)) + 200;
                a.path = uint8_t(rnd.Below(uint32_t(std::size(kPaths))));
                accesses.push_back(a);
            }
            // Now and then a blocked attempt at an adult or games site.
            if (rnd.Chance(2)) {
                // Starts at a random site and walks on, wrapping at the end, to the first adult or
                // games site; from index 0 that is index 2. If there is none, the random site
                // stays.
                uint32_t site = rnd.Below(uint32_t(siteCount));
                for (uint32_t step = 0; step < uint32_t(siteCount); ++step) {
                    uint32_t c = sites[(site + step) % uint32_t(siteCount)].category;
                    if (c == kAdultCategory || c == kGamesCategory) {
                        site = (site + step) % uint32_t(siteCount);
                        break;
                    }
                }
                // Unlike accesses, events carry the ids of the user and the site.
                events.push_back({slot + rnd.Below(kSlotSeconds), 4, users[size_t(i)].id, sites[site].id});
            }
        }
        // The administrator logs in every weekday morning, a viewer now and then.
        if (!weekend && (slot % 86400) == 8 * 3600)
            events.push_back({slot + 120, 6, -1, 0});
        // An odd dayOfWeek on a weekday means Monday, Wednesday or Friday. These logins need a
        // slot that starts exactly on the hour.
        if (!weekend && (slot % 86400) == 10 * 3600 && dayOfWeek % 2)
            events.push_back({slot + 300, 6, 0, 0});
        if (!weekend && (slot % 86400) == 14 * 3600 && dayOfWeek == 3)
            events.push_back({slot + 60, 6, int32_t(kSampleFirstGroupId), 0});
    }
    // Keeps endTime from moving back when now is earlier.
    if (end > endTime)
        endTime = end;
    // Sorts just the events added by this call, since blocked attempts get a random time within
    // their slot. Earlier events keep their places.
    std::stable_sort(events.begin() + long(firstEvent), events.end(),
                     [](const SampleEvent& a, const SampleEvent& b) { return a.time < b.time; });
}

// Tries index id - 1 first and searches the list only if another user is stored there. Returns -1
// for an unknown id.
int SampleData::UserIndex(int32_t id) const {
    if (id >= 1 && id <= int32_t(users.size()) && users[size_t(id - 1)].id == id)
        return id - 1;
    for (size_t i = 0; i < users.size(); ++i)
        if (users[i].id == id)
            return int(i);
    return -1;
}

int SampleData::SiteIndex(int32_t id) const {
    // Id -1 belongs to index 0. The 64-bit negation keeps the smallest 32-bit id from overflowing.
    if (id < 0 && -int64_t(id) <= int64_t(sites.size()) && sites[size_t(-(id + 1))].id == id)
        return -(id + 1);
    for (size_t i = 0; i < sites.size(); ++i)
        if (sites[i].id == id)
            return int(i);
    return -1;
}

// The pointer leads into categories and is null for an unknown id, which callers must check.
const SampleCategory* SampleData::Category(uint32_t id) const {
    for (auto& c : categories)
        if (c.id == id)
            return &c;
    return nullptr;
}

SampleGroup* SampleData::Group(uint32_t id) {
    for (auto& g : groups)
        if (g.id == id)
            return &g;
    return nullptr;
}

const SampleGroup* SampleData::Group(uint32_t id) const {
    // The other overload only searches, so casting away const changes nothing.
    return const_cast<SampleData*>(this)->Group(id);
}

// The first group that lists the user wins. The reserved group is passed over, and 0 means no
// group.
uint32_t SampleData::GroupOf(int32_t userId) const {
    for (auto& g : groups) {
        if (g.id == kSampleReservedGroupId)
            continue;
        for (int32_t m : g.members)
            if (m == userId)
                return g.id;
    }
    return 0;
}

// Takes an index, which must be in range, not a site id. A category that is not in the list rates
// 0.
uint32_t SampleData::RatingOfSite(uint32_t siteIndex) const {
    const SampleCategory* c = Category(sites[siteIndex].category);
    return c ? c->rating : 0;
}

std::string SampleData::UrlOf(const SampleAccess& a) const {
    std::string url = "http://";
    url += HostOf(sites[a.site].name);
    // The remainder keeps the path number inside the table of 16: 17 gives entry 1, "/index.html".
    url += kPaths[a.path % std::size(kPaths)];
    return url;
}
