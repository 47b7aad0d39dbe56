/*
 * Turns the sample data of a time range into the payload entries of one report reply. The request
 * is echoed as text and its times are made absolute; a Selection built from it then decides which
 * accesses count, how much they weigh and under which column numbers they fall. The report writers
 * walk the accesses, which must be sorted by time, or the events, and collect sums. A writer with
 * a node table registers its nodes first, because the table goes out before the rows that refer to
 * it. The sample data is only read, and nothing is kept between calls.
 */
#include "standins/reports.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace {

// Goes out as FFFFFFFF in a usage row that has no main destination.
constexpr uint32_t kNoRow = 0xFFFFFFFF;
// 1488 rows, which is 62 days by the hour. A longer range loses its end, not its beginning.
constexpr size_t kMaxPeriods = 24 * 62;
// 2976 quarter hours, which is 31 days.
constexpr size_t kMaxSlots = 96 * 31;
// Bounds the lists of the log, event, tree and mail reports, which are built in memory before they
// are written.
constexpr size_t kMaxLines = 200000;
// The root of the client tree: the monitor's own node, above every user.
constexpr int32_t kGatewayId = 0x7FFE0001;

// One reply field: upper-case hex without leading zeros, then ':'. 255 gives "FF:" and 0 gives
// "0:". Cast a signed id to uint32_t before the call, or a negative one would widen to sixteen
// digits.
std::string Hex(uint64_t v) {
    char t[24];
    std::snprintf(t, sizeof t, "%llX:", static_cast<unsigned long long>(v));
    return t;
}

// Group ids take the top 65536 positive int32 values. As numbers they would pass for user ids, so
// this test has to come before any test of the sign.
bool IsGroupId(uint32_t id) {
    return id >= 0x7FFF0000u && id <= 0x7FFFFFFFu;
}

// Both measures are carried side by side; Selection::Measure picks the one the request asks for.
// The sums are 64-bit because they run over a whole range of accesses.
struct Amount {
    uint64_t seconds = 0;
    uint64_t bytes = 0;
};

// Which accesses a request covers and how it measures them.
class Selection {
public:
    // Works out once what depends only on the request, so that the tests made per access are table
    // lookups. Both arguments are kept by reference and must outlive the object. The range is
    // copied here, so the request's times must be absolute already.
    Selection(const SampleData& d, const ReportRequest& r) : d_(d), r_(r) {
        volume = (r.flagsA & RQA_VOLUME) != 0;
        bySites = (r.flagsA & RQA_BY_SITES) != 0;
        byGroups = (r.flagsA & RQA_GROUPS) != 0 && !bySites;
        scheme = r.colorScheme;
        start = uint32_t(r.start);
        end = uint32_t(r.end);
        // The extent of the data replaces the requested range.
        if (r.flagsB & RQB_ALL_DATA) {
            start = d.startTime;
            end = d.endTime;
        }
        userGroup_.assign(d.users.size(), -1);
        for (size_t g = 0; g < d.groups.size(); ++g) {
            // The reserved group serves as the node filter below and must not claim users as a
            // reporting group.
            if (d.groups[g].id == kSampleReservedGroupId)
                continue;
            for (int32_t m : d.groups[g].members) {
                int u = d.UserIndex(m);
                // The first group wins: a user listed in groups 1 and 3 counts under 1 only, so an
                // access is never added to two group rows.
                if (u >= 0 && userGroup_[size_t(u)] < 0)
                    userGroup_[size_t(u)] = int(g);
            }
        }
        rating_.assign(256, 0);
        for (auto& c : d.categories)
            if (c.id < 256)
                rating_[c.id] = c.rating;
        // The listed ids, the selected node and a group filter each get their own pair of tables.
        // Ids within one pair widen the choice, while Accept demands that the pairs agree.
        for (uint32_t i = 0; i < r.idCount && r.ids; ++i)
            AddNode(r.ids[i], users_, sites_);
        if (r.selectedNode)
            AddNode(r.selectedNode, selUsers_, selSites_);
        // Filter value 4 holds either a group id or a site category; only a group needs a member
        // table, a category is compared directly in Accept.
        if (r.filterDimension == 4 && IsGroupId(r.filterValue))
            AddNode(r.filterValue, filterUsers_, filterSites_);
        // The node filter: members of the reserved group are left out of every report.
        if (const SampleGroup* filter = d.Group(kSampleReservedGroupId))
            for (int32_t m : filter->members)
                AddNode(uint32_t(m), hiddenUsers_, hiddenSites_);
    }

    bool volume, bySites, byGroups;
    uint32_t scheme;
    uint32_t start, end;

    // -1 for a user in no reporting group; group rows leave such accesses out.
    int UserGroup(uint32_t user) const { return userGroup_[user]; }
    // Indexes the table directly by category, so a site's category must be below 256. A category
    // without an entry in the data rates 0.
    uint32_t Rating(const SampleAccess& a) const { return rating_[d_.sites[a.site].category]; }

    // An access counts only when every filter lets it through. An empty table means that its
    // filter was not asked for, while a table full of zeros lets nothing through.
    bool Accept(const SampleAccess& a) const {
        if ((!hiddenUsers_.empty() && hiddenUsers_[a.user]) || (!hiddenSites_.empty() && hiddenSites_[a.site]))
            return false;
        if (!users_.empty() && !users_[a.user])
            return false;
        if (!sites_.empty() && !sites_[a.site])
            return false;
        if (!selUsers_.empty() && !selUsers_[a.user])
            return false;
        if (!selSites_.empty() && !selSites_[a.site])
            return false;
        const SampleSite& s = d_.sites[a.site];
        if ((r_.flagsB & RQB_EXCLUDE_INTRANET) && s.intranet)
            return false;
        const SampleTrafficType& t = d_.trafficTypes[a.traffic];
        // Schemes 6 and 7 split the traffic types between them: 6 drops the ipx ones and 7 keeps
        // nothing else.
        if (scheme == 6 && t.ipx)
            return false;
        if (scheme == 7 && !t.ipx)
            return false;
        // Dimension 2, the direction, falls to the default: it removes no access and instead
        // shrinks the amounts in AmountOf.
        switch (r_.filterDimension) {
        case 3:
            return r_.filterValue == 0xFFFFFFFF || t.number == r_.filterValue;
        case 4:
            // A filter group without known members accepts nothing.
            if (IsGroupId(r_.filterValue))
                return !filterUsers_.empty() && filterUsers_[a.user];
            return s.category == r_.filterValue;
        case 5:
            return Rating(a) == r_.filterValue;
        default:
            return true;
        }
    }

    // With a direction filter the bytes are those of one direction and the seconds are shared out
    // in proportion, rounded down. An access of 10 s with 300 bytes in and 100 out, filtered on
    // value 0, gives 10 * 300 / 400 = 7 s and 300 bytes. An access without bytes gives 0 s, which
    // also avoids the division by zero.
    Amount AmountOf(const SampleAccess& a) const {
        Amount m{a.seconds, uint64_t(a.bytesIn) + a.bytesOut};
        if (r_.filterDimension == 2) {
            uint64_t part = r_.filterValue == 0 ? a.bytesIn : a.bytesOut;
            m.seconds = m.bytes ? a.seconds * part / m.bytes : 0;
            m.bytes = part;
        }
        return m;
    }
    uint64_t Measure(const Amount& m) const { return volume ? m.bytes : m.seconds; }

    // Calls fn(category number, amount) for the parts of an access by colour scheme.
    template <class F>
    void Parts(const SampleAccess& a, F fn) const {
        // Scheme 2 can call fn twice for one access, the others call it once. Callers therefore
        // count accesses outside fn and use it only to fill columns.
        Amount m = AmountOf(a);
        switch (scheme) {
        case 2: {
            uint64_t total = uint64_t(a.bytesIn) + a.bytesOut;
            // The outgoing part gets what the rounded incoming part leaves, so the two add up to
            // the access: 10 s with 300 bytes in and 100 out becomes 7 s and 3 s. Without any
            // bytes all seconds fall to the outgoing part.
            Amount in{total ? a.seconds * uint64_t(a.bytesIn) / total : 0, a.bytesIn};
            Amount out{a.seconds - in.seconds, a.bytesOut};
            // The amount is already cut down to one direction here; splitting it again would fill
            // the column that was filtered out.
            if (r_.filterDimension == 2) {
                fn(r_.filterValue == 0 ? 0u : 1u, m);
                return;
            }
            fn(0u, in);
            fn(1u, out);
            return;
        }
        case 3: fn(d_.trafficTypes[a.traffic].number, m); return;
        case 4: fn(uint32_t(d_.sites[a.site].category), m); return;
        case 5: fn(Rating(a), m); return;
        case 6:
        case 7: fn(uint32_t(d_.trafficTypes[a.traffic].port), m); return;
        default:
            if (scheme >= 8 && scheme <= 13) {
                // Spreads accesses over three columns by their incoming size in whole KB: 5120
                // bytes are 5 KB, and 5 % 3 gives column 2.
                fn((a.bytesIn >> 10) % 3, m);
                return;
            }
            fn(0u, m);
            return;
        }
    }

    // Categories from the scheme, or null when the reply names what it finds.
    std::vector<uint32_t> FixedColumns(bool timeline) const {
        // Must agree with Parts: a number that Parts reports but this list lacks has no column,
        // and its amount is dropped from the cells. An empty list makes MakeColumns search the
        // accesses.
        switch (scheme) {
        case 1: return {0};
        case 2: return {0, 1};
        case 3: {
            // A timeline writes every column for every node in each slot, so it names only the
            // traffic types that occur.
            if (timeline)
                return {};
            std::vector<uint32_t> c;
            for (auto& t : d_.trafficTypes)
                c.push_back(t.number);
            return c;
        }
        case 5: return {0, 1, 2, 3};
        default:
            if (scheme >= 8 && scheme <= 13)
                return {0, 1, 2};
            if (scheme == 4 || scheme == 6 || scheme == 7)
                return {};
            return {0};
        }
    }

    // The accesses of [from, to).
    std::pair<size_t, size_t> Range(uint32_t from, uint32_t to) const {
        // Binary search, which holds only while the accesses are sorted by ascending time. The
        // result is a pair of indexes, the second one past the end.
        auto lo = std::lower_bound(d_.accesses.begin(), d_.accesses.end(), from,
                                   [](const SampleAccess& a, uint32_t t) { return a.time < t; });
        // Searching with "less than" again leaves out accesses at exactly the end time, so
        // adjoining ranges never share an access.
        auto hi = std::lower_bound(lo, d_.accesses.end(), to,
                                   [](const SampleAccess& a, uint32_t t) { return a.time < t; });
        if (to <= from)
            hi = lo;
        return {size_t(lo - d_.accesses.begin()), size_t(hi - d_.accesses.begin())};
    }

    // For events, which are not accesses and cannot go through Accept. Only the node filters
    // apply: listed, selected and hidden.
    bool UserAllowed(size_t u) const {
        return (users_.empty() || users_[u]) && (selUsers_.empty() || selUsers_[u]) &&
               (hiddenUsers_.empty() || !hiddenUsers_[u]);
    }
    bool SiteAllowed(size_t s) const {
        return (sites_.empty() || sites_[s]) && (selSites_.empty() || selSites_[s]) &&
               (hiddenSites_.empty() || !hiddenSites_[s]);
    }

private:
    // Marks what an id stands for: the members of a group, a user when positive, a site when
    // negative; 0 marks nothing. The table is sized even when the id is unknown, since a filter
    // that finds nobody must match nothing instead of being taken for no filter.
    void AddNode(uint32_t id, std::vector<char>& users, std::vector<char>& sites) const {
        if (IsGroupId(id)) {
            if (users.empty())
                users.assign(d_.users.size(), 0);
            // Only members found among the users are marked; site members of a group have no
            // effect here.
            if (const SampleGroup* g = d_.Group(id))
                for (int32_t m : g->members)
                    if (int u = d_.UserIndex(m); u >= 0)
                        users[size_t(u)] = 1;
            return;
        }
        int32_t node = int32_t(id);
        if (node > 0) {
            if (users.empty())
                users.assign(d_.users.size(), 0);
            if (int u = d_.UserIndex(node); u >= 0)
                users[size_t(u)] = 1;
        } else if (node < 0) {
            if (sites.empty())
                sites.assign(d_.sites.size(), 0);
            if (int s = d_.SiteIndex(node); s >= 0)
                sites[size_t(s)] = 1;
        }
    }

    const SampleData& d_;
    const ReportRequest& r_;
    std::vector<int> userGroup_;
    std::vector<uint32_t> rating_;
    std::vector<char> users_, sites_, selUsers_, selSites_, filterUsers_, filterSites_, hiddenUsers_, hiddenSites_;
};

// The "Sites" node table: users, sites and groups in the order they were added.
class NodeTable {
public:
    // The kind goes into the upper bits of the lookup key, so its values must be distinct. It is
    // never written to the reply.
    enum Kind : uint64_t { User = 1, Site = 2, Group = 3, Gateway = 4 };
    explicit NodeTable(const SampleData& d) : d_(d) {}

    // Returns the node's position in the table and adds the node only the first time, so it also
    // serves as a lookup. Positions never change once given, and rows may store them.
    uint32_t Add(Kind kind, size_t index) {
        // User 5 and site 5 get different keys, 0x10000000005 and 0x20000000005; the index has to
        // stay below 2^40 for that.
        uint64_t key = uint64_t(kind) << 40 | index;
        auto it = pos_.find(key);
        if (it != pos_.end())
            return it->second;
        uint32_t p = uint32_t(entries_.size());
        entries_.push_back({kind, index});
        pos_.emplace(key, p);
        return p;
    }
    uint32_t AddUser(size_t u) { return Add(User, u); }
    uint32_t AddSite(size_t s) { return Add(Site, s); }
    size_t Size() const { return entries_.size(); }
    // The id for a position, for rows that name a node by id instead of by position.
    int32_t IdAt(uint32_t p) const {
        const auto& e = entries_[p];
        return e.kind == User    ? d_.users[e.index].id
             : e.kind == Site    ? d_.sites[e.index].id
             : e.kind == Gateway ? kGatewayId
                                 : int32_t(d_.groups[e.index].id);
    }

    // Call this after the last new node has been added: the count goes out first, and a node added
    // later would have a position that the reader cannot resolve.
    void Write(ReplyWriter& w) const {
        w.Entry("Sites:" + Hex(entries_.size()));
        for (auto& e : entries_) {
            std::string name, mac;
            uint32_t ip = 0, category = 0;
            int32_t id = 0;
            if (e.kind == User) {
                const SampleUser& u = d_.users[e.index];
                name = u.name;
                id = u.id;
                ip = u.ip;
                category = u.attribute;
                bool known = false;
                for (uint8_t b : u.mac)
                    known |= b != 0;
                // An all-zero hardware address counts as unknown and leaves its field empty; the
                // ':' after it is still written.
                if (known) {
                    char t[16];
                    std::snprintf(t, sizeof t, "%02X%02X%02X%02X%02X%02X", u.mac[0], u.mac[1], u.mac[2],
                                  u.mac[3], u.mac[4], u.mac[5]);
                    mac = t;
                }
            } else if (e.kind == Site) {
                const SampleSite& s = d_.sites[e.index];
                name = s.name;
                id = s.id;
                ip = s.ip;
                category = s.category;
            } else if (e.kind == Gateway) {
                name = "Vigilox Monitor [GATEWAY]";
                id = kGatewayId;
                ip = (10u << 24) | 1u;
            } else {
                const SampleGroup& g = d_.groups[e.index];
                name = g.name;
                id = int32_t(g.id);
            }
            // The name is cut to 63 bytes and ended by NUL instead of ':', so it may hold a ':'
            // itself. The other fields follow in the same entry.
            std::string entry = name.substr(0, 63);
            entry += '\0';
            entry += Hex(uint32_t(id)) + FormatIp(ip) + ':' + mac + ':' + Hex(category);
            w.Entry(entry);
        }
    }

private:
    struct Entry {
        Kind kind;
        size_t index;
    };
    const SampleData& d_;
    std::vector<Entry> entries_;
    std::unordered_map<uint64_t, uint32_t> pos_;
};

// Columns of a reply: category numbers in column order.
struct Columns {
    std::vector<uint32_t> numbers;
    // Category numbers are below 65536 (ports, sockets, ids): a direct table, looked up per access.
    std::vector<int> position = std::vector<int>(65536, -1);

    // Replaces the columns and rebuilds the reverse table. When a number occurs twice, its first
    // column receives the amounts.
    void Set(std::vector<uint32_t> n) {
        numbers = std::move(n);
        std::fill(position.begin(), position.end(), -1);
        for (size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] < position.size() && position[numbers[i]] < 0)
                position[numbers[i]] = int(i);
    }
    // -1 means that the number has no column. Callers skip that part, though the row totals still
    // include the access.
    int Of(uint32_t number) const { return number < position.size() ? position[number] : -1; }
    void Write(ReplyWriter& w) const {
        std::string e = "TrafficTypes:" + Hex(numbers.size());
        w.Entry(e);
        for (uint32_t n : numbers)
            w.Entry(Hex(n));
    }
};

// Columns named by what the selected accesses hold (sorted), or the scheme's fixed list.
Columns MakeColumns(const SampleData& d, const Selection& sel, bool timeline, uint32_t from, uint32_t to) {
    Columns c;
    std::vector<uint32_t> fixed = sel.FixedColumns(timeline);
    // A scheme with fixed columns keeps them even when no access fills them.
    if (!fixed.empty()) {
        c.Set(fixed);
        return c;
    }
    std::vector<char> seen(65536, 0);
    // Pass the range that the rows will cover. A number found only outside it would have no
    // column.
    auto [lo, hi] = sel.Range(from, to);
    for (size_t i = lo; i < hi; ++i) {
        const SampleAccess& a = d.accesses[i];
        if (sel.Accept(a))
            sel.Parts(a, [&](uint32_t n, const Amount&) { seen[n & 0xFFFF] = 1; });
    }
    std::vector<uint32_t> numbers;
    // Walking the table from 0 upwards yields the numbers sorted and without duplicates.
    for (uint32_t n = 0; n < seen.size(); ++n)
        if (seen[n])
            numbers.push_back(n);
    c.Set(numbers);
    return c;
}

// Baseline range for a request's comparison period.
std::pair<uint32_t, uint32_t> BaselineRange(const ReportRequest& r, uint32_t start, uint32_t end) {
    uint32_t span = end > start ? end - start : 0;
    // Periods 0, 1 and 2 shift the range back by 1, 7 or 30 days. Any other value starts at the
    // given date and keeps the length of the range.
    switch (r.comparisonPeriod) {
    case 0: return {start - 86400, end - 86400};
    case 1: return {start - 7 * 86400, end - 7 * 86400};
    case 2: return {start - 30 * 86400, end - 30 * 86400};
    default: return {uint32_t(r.comparisonDate), uint32_t(r.comparisonDate) + span};
    }
}

// The price of the time at an hourly rate: 5400 s at 20 an hour is 1.5 * 20, written "30.00:".
std::string CostText(uint64_t seconds, double perHour) {
    char t[48];
    std::snprintf(t, sizeof t, "%.2f:", double(seconds) / 3600.0 * perHour);
    return t;
}

// Kinds 1 and 2: one row per user, site or group.
void UsageRows(const SampleData& d, const ReportRequest& r, const Selection& sel, ReplyWriter& w) {
    // Sites win over groups, in line with Selection, where byGroups is off as soon as bySites is
    // set.
    enum { UserRows, SiteRows, GroupRows } rowKind = sel.bySites ? SiteRows : sel.byGroups ? GroupRows : UserRows;
    size_t n = rowKind == SiteRows ? d.sites.size() : rowKind == GroupRows ? d.groups.size() : d.users.size();
    Columns cols = MakeColumns(d, sel, false, sel.start, sel.end);
    size_t k = cols.numbers.size();
    struct Row {
        Amount total;
        uint64_t arranged = 0;
        uint64_t baseline = 0;
        bool used = false;
    };
    std::vector<Row> rows(n);
    // One flat array, row after row with k cells each: the cell of row r and column c lies at r *
    // k + c.
    std::vector<uint64_t> cells(n * k, 0);
    // (row, counterpart) and measure of each access, summed after sorting: far cheaper than a
    // hash map of millions of pairs. Only when the request shows the main destination.
    bool mainDestination = (r.flagsB & RQB_MAIN_DESTINATION) != 0;
    std::vector<std::pair<uint64_t, uint64_t>> pairs;
    // Maps an access to its row. The baseline pass uses it too, so both periods land in the same
    // rows. -1 means a user without a group.
    auto rowOf = [&](const SampleAccess& a) -> long {
        if (rowKind == SiteRows)
            return long(a.site);
        if (rowKind == GroupRows)
            return sel.UserGroup(a.user);
        return long(a.user);
    };
    auto [lo, hi] = sel.Range(sel.start, sel.end);
    for (size_t i = lo; i < hi; ++i) {
        const SampleAccess& a = d.accesses[i];
        if (!sel.Accept(a))
            continue;
        long row = rowOf(a);
        if (row < 0)
            continue;
        Row& x = rows[size_t(row)];
        Amount m = sel.AmountOf(a);
        // Set even when the amounts are 0, so a row appears for any accepted access.
        x.used = true;
        x.total.seconds += m.seconds;
        x.total.bytes += m.bytes;
        // Arrangements 2 and 3 order the rows by their share of sites with that same rating, so
        // only accesses with this rating add to the sort key.
        if (r.arrangement == 2 || r.arrangement == 3)
            if (sel.Rating(a) == uint32_t(r.arrangement))
                x.arranged += sel.Measure(m);
        sel.Parts(a, [&](uint32_t number, const Amount& part) {
            int c = cols.Of(number);
            if (c >= 0)
                cells[size_t(row) * k + size_t(c)] += sel.Measure(part);
        });
        if (mainDestination) {
            uint64_t counterpart = rowKind == SiteRows ? a.user : a.site;
            // The row sits in the upper 32 bits and the counterpart in the lower: row 2 with site
            // 7 gives 0x200000007. Sorting by this key brings equal pairs together and keeps the
            // pairs of a row adjacent.
            pairs.push_back({uint64_t(row) << 32 | counterpart, sel.Measure(m)});
        }
    }
    // The same filters are applied to the earlier range. Rows are not marked as used here, so a
    // node active only in the comparison period does not appear.
    if (r.flagsB & RQB_COMPARISON) {
        auto [from, to] = BaselineRange(r, sel.start, sel.end);
        auto [blo, bhi] = sel.Range(from, to);
        for (size_t i = blo; i < bhi; ++i) {
            const SampleAccess& a = d.accesses[i];
            if (!sel.Accept(a))
                continue;
            long row = rowOf(a);
            if (row >= 0)
                rows[size_t(row)].baseline += sel.Measure(sel.AmountOf(a));
        }
    }
    // Main destination: the counterpart with the largest share of each row.
    std::vector<long> top(n, -1);
    std::vector<uint64_t> best(n, 0);
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The inner loop moves i past the whole run of equal keys, so the outer loop has no step of
    // its own.
    for (size_t i = 0; i < pairs.size();) {
        uint64_t key = pairs[i].first, value = 0;
        for (; i < pairs.size() && pairs[i].first == key; ++i)
            value += pairs[i].second;
        size_t row = size_t(key >> 32);
        long other = long(key & 0xFFFFFFFF);
        // Equal shares go to the lower counterpart: keys come in ascending order.
        if (value > best[row] || top[row] < 0) {
            best[row] = value;
            top[row] = other;
        }
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i)
        if (rows[i].used)
            order.push_back(i);
    auto key = [&](size_t i) {
        return (r.arrangement == 2 || r.arrangement == 3) ? rows[i].arranged : sel.Measure(rows[i].total);
    };
    // Largest first, with the lower index first on a tie. The tie rule makes the order repeatable,
    // since std::sort does not keep equal elements in place.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        uint64_t ka = key(a), kb = key(b);
        return ka != kb ? ka > kb : a < b;
    });
    NodeTable nodes(d);
    std::vector<uint32_t> position(order.size()), mainPos(order.size(), kNoRow);
    // Row nodes go in before any counterpart, so the table begins with the rows in their sorted
    // order.
    for (size_t i = 0; i < order.size(); ++i) {
        size_t row = order[i];
        position[i] = rowKind == SiteRows ? nodes.AddSite(row)
                    : rowKind == GroupRows ? nodes.Add(NodeTable::Group, row) : nodes.AddUser(row);
    }
    // Counterparts are of the other kind, users for site rows and sites otherwise. One shared by
    // several rows is stored once, and the rows repeat its position.
    for (size_t i = 0; i < order.size(); ++i) {
        long t = top[order[i]];
        if (t >= 0)
            mainPos[i] = rowKind == SiteRows ? nodes.AddUser(size_t(t)) : nodes.AddSite(size_t(t));
    }
    nodes.Write(w);
    cols.Write(w);
    w.Entry("Rows:" + Hex(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        const Row& x = rows[order[i]];
        // Field order is fixed: position, main destination, seconds, bytes, then the optional cost
        // and baseline, then the cells. Seconds are cut to 32 bits while bytes keep all 64.
        std::string e = Hex(position[i]) + Hex(mainPos[i]) + Hex(uint32_t(x.total.seconds)) + Hex(x.total.bytes);
        if (r.flagsB & RQB_COST)
            e += CostText(x.total.seconds, r.costPerHour);
        if (r.flagsB & RQB_COMPARISON)
            e += Hex(x.baseline);
        for (size_t c = 0; c < k; ++c)
            e += Hex(cells[order[i] * k + c]);
        w.Entry(e);
    }
}

// Kind 3: the nodes with traffic in the range, by address.
void IpTable(const SampleData& d, const Selection& sel, ReplyWriter& w) {
    // One flag per node is enough, as the reply carries no amounts.
    std::vector<char> used(sel.bySites ? d.sites.size() : d.users.size(), 0);
    auto [lo, hi] = sel.Range(sel.start, sel.end);
    for (size_t i = lo; i < hi; ++i) {
        const SampleAccess& a = d.accesses[i];
        if (sel.Accept(a))
            used[sel.bySites ? a.site : a.user] = 1;
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i])
            order.push_back(i);
    // Numeric order of the address value; nodes that share an address stay in index order.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        uint32_t ia = sel.bySites ? d.sites[a].ip : d.users[a].ip;
        uint32_t ib = sel.bySites ? d.sites[b].ip : d.users[b].ip;
        return ia != ib ? ia < ib : a < b;
    });
    NodeTable nodes(d);
    for (size_t i : order)
        sel.bySites ? nodes.AddSite(i) : nodes.AddUser(i);
    nodes.Write(w);
}

// Kinds 4, 5 and 9: one row per day, per hour, or one for the whole range.
void PeriodRows(const SampleData& d, const ReportRequest& r, const Selection& sel, ReplyWriter& w) {
    // A step of 0 stands for the single row of kind 9 and has to be tested before any division by
    // it.
    uint32_t step = r.reportKind == 4 ? 86400 : r.reportKind == 5 ? 3600 : 0;
    uint32_t first = sel.start, count = 1;
    if (step) {
        // Rows begin at whole multiples of the step, so the first can start before the range. For
        // hours, start 5400 and end 9000 give first 3600 and (5400 + 3599) / 3600 = 2 rows.
        // Accesses before the start are still left out.
        first = sel.start - sel.start % step;
        count = sel.end > first ? (sel.end - first + step - 1) / step : 0;
        if (count > kMaxPeriods)
            count = uint32_t(kMaxPeriods);
    }
    Columns cols = MakeColumns(d, sel, false, sel.start, sel.end);
    size_t k = cols.numbers.size();
    struct Row {
        Amount total;
        uint64_t baseline = 0;
    };
    std::vector<Row> rows(count);
    std::vector<uint64_t> cells(size_t(count) * k, 0);
    // Per period and column: the node with the most.
    std::vector<std::unordered_map<uint32_t, uint64_t>> perNode(size_t(count) * k);
    // Gives -1 for times after the last row, which happens when the row count was capped.
    auto periodOf = [&](uint32_t t) -> long {
        if (!step)
            return 0;
        long p = long((t - first) / step);
        return p < long(count) ? p : -1;
    };
    auto [lo, hi] = sel.Range(sel.start, sel.end);
    for (size_t i = lo; i < hi; ++i) {
        const SampleAccess& a = d.accesses[i];
        if (!sel.Accept(a))
            continue;
        long p = periodOf(a.time);
        if (p < 0)
            continue;
        Amount m = sel.AmountOf(a);
        rows[size_t(p)].total.seconds += m.seconds;
        rows[size_t(p)].total.bytes += m.bytes;
        uint32_t node = sel.bySites ? uint32_t(a.site) : uint32_t(a.user);
        sel.Parts(a, [&](uint32_t number, const Amount& part) {
            int c = cols.Of(number);
            if (c < 0)
                return;
            size_t cell = size_t(p) * k + size_t(c);
            cells[cell] += sel.Measure(part);
            // Sums per node are needed because the largest node is known only after the last
            // access has been added.
            perNode[cell][node] += sel.Measure(part);
        });
    }
    if (r.flagsB & RQB_COMPARISON) {
        auto [from, to] = BaselineRange(r, sel.start, sel.end);
        auto [blo, bhi] = sel.Range(from, to);
        for (size_t i = blo; i < bhi; ++i) {
            const SampleAccess& a = d.accesses[i];
            if (!sel.Accept(a))
                continue;
            // Lines the earlier range up with the rows: its start plays the part of the requested
            // start, which may lie inside the first row. With day rows and a start at 6:00, an
            // access 20 hours into the earlier range gives (20 + 6) / 24 = 1, the second row.
            long p = step ? long((a.time - from + (sel.start - first)) / step) : 0;
            if (p >= 0 && p < long(count))
                rows[size_t(p)].baseline += sel.Measure(sel.AmountOf(a));
        }
    }
    NodeTable nodes(d);
    // Stays 0 where a cell has no traffic or only amounts of 0, since the search below wants a
    // value above 0 first.
    std::vector<int32_t> topId(cells.size(), 0);
    for (size_t cell = 0; cell < cells.size(); ++cell) {
        uint64_t best = 0;
        long top = -1;
        // The map has no defined order, so equal values are settled by the lower node index to
        // keep the reply repeatable.
        for (auto& [node, value] : perNode[cell])
            if (value > best || (value == best && top >= 0 && long(node) < top)) {
                best = value;
                top = long(node);
            }
        if (top >= 0) {
            // Only nodes that lead some cell enter the table; the rows then name them by id.
            uint32_t pos = sel.bySites ? nodes.AddSite(size_t(top)) : nodes.AddUser(size_t(top));
            topId[cell] = nodes.IdAt(pos);
        }
    }
    nodes.Write(w);
    cols.Write(w);
    w.Entry("Rows:" + Hex(count));
    // Periods without traffic are written as well, so the number of rows matches the count above.
    for (uint32_t p = 0; p < count; ++p) {
        const Row& x = rows[p];
        std::string e = Hex(first + p * step) + Hex(uint32_t(x.total.seconds)) + Hex(x.total.bytes);
        if (r.flagsB & RQB_COST)
            e += CostText(x.total.seconds, r.costPerHour);
        if (r.flagsB & RQB_COMPARISON)
            e += Hex(x.baseline);
        for (size_t c = 0; c < k; ++c) {
            size_t cell = size_t(p) * k + c;
            e += Hex(cells[cell]) + Hex(uint32_t(topId[cell]));
        }
        w.Entry(e);
    }
}

// Kind 6: the range in 15-minute slots, cells per column and node.
void Timeline(const SampleData& d, const ReportRequest& r, const Selection& sel, ReplyWriter& w) {
    // Rounded down to a slot boundary. Unlike the day and hour rows, the first slot is filled from
    // its own beginning, even where that lies before the requested start.
    uint32_t first = sel.start - sel.start % kSlotSeconds;
    uint32_t count = sel.end > first ? (sel.end - first + kSlotSeconds - 1) / kSlotSeconds : 0;
    if (count > kMaxSlots)
        count = uint32_t(kMaxSlots);
    // The nodes of the timeline: the counterparts of a selected user or site, else the users
    // (or sites) themselves.
    int32_t selected = int32_t(r.selectedNode);
    // Selecting one user lists that user's sites, and selecting one site lists its users. A
    // selected group, or no selection, leaves the choice to the by-sites flag.
    bool nodeIsSite = selected > 0 && !IsGroupId(r.selectedNode) ? true
                    : selected < 0 && !IsGroupId(r.selectedNode) ? false : sel.bySites;
    Columns cols = MakeColumns(d, sel, true, first, first + count * kSlotSeconds);
    size_t k = cols.numbers.size();
    NodeTable nodes(d);
    {
        // All nodes are registered before the rows, since their number fixes the size of every
        // row.
        auto [lo, hi] = sel.Range(first, first + count * kSlotSeconds);
        for (size_t i = lo; i < hi; ++i) {
            const SampleAccess& a = d.accesses[i];
            if (sel.Accept(a))
                nodeIsSite ? nodes.AddSite(a.site) : nodes.AddUser(a.user);
        }
    }
    size_t s = nodes.Size();
    // A reply of millions of cells helps nobody: the range is cut short instead.
    while (count > 96 && uint64_t(count) * k * s > 2000000)
        count -= 96;
    nodes.Write(w);
    cols.Write(w);
    w.Entry("Rows:" + Hex(count));
    std::vector<Amount> cells(k * s);
    // Usage timelines (flags A 0x4) go from the latest slot to the earliest.
    bool latestFirst = (r.flagsA & RQA_USAGE) != 0;
    for (uint32_t step = 0; step < count; ++step) {
        // Only the order of the rows is reversed; each row carries its own slot time.
        uint32_t o = latestFirst ? count - 1 - step : step;
        uint32_t slot = first + o * kSlotSeconds;
        // The cells are reused, so they must be cleared for each slot.
        std::fill(cells.begin(), cells.end(), Amount{});
        uint64_t volume = 0;
        uint32_t accesses = 0;
        auto [from, to] = sel.Range(slot, slot + kSlotSeconds);
        for (size_t i = from; i < to; ++i) {
            const SampleAccess& a = d.accesses[i];
            if (!sel.Accept(a))
                continue;
            Amount m = sel.AmountOf(a);
            volume += m.bytes;
            ++accesses;
            // Adds nothing new: every access in these slots was registered above, so this only
            // fetches the position, which stays below s.
            uint32_t l = nodeIsSite ? nodes.AddSite(a.site) : nodes.AddUser(a.user);
            sel.Parts(a, [&](uint32_t number, const Amount& part) {
                int c = cols.Of(number);
                if (c < 0)
                    return;
                // All nodes of the first column come first, then those of the next. The row is
                // written in this order.
                Amount& cell = cells[size_t(c) * s + l];
                cell.seconds += part.seconds;
                cell.bytes += part.bytes;
            });
        }
        std::string e = Hex(slot) + Hex(accesses) + Hex(volume);
        for (auto& cell : cells)
            e += Hex(uint32_t(cell.seconds)) + Hex(cell.bytes);
        w.Entry(e);
    }
}

// Kind 7: one line per access in the order of the sub-mode.
void AccessLog(const SampleData& d, const ReportRequest& r, const Selection& sel, ReplyWriter& w) {
    std::vector<size_t> lines;
    auto [lo, hi] = sel.Range(sel.start, sel.end);
    // The limit applies before sorting, so a capped log holds the earliest accepted accesses
    // whatever the sub-mode.
    for (size_t i = lo; i < hi && lines.size() < kMaxLines; ++i)
        if (sel.Accept(d.accesses[i]))
            lines.push_back(i);
    auto category = [&](size_t i) { return d.sites[d.accesses[i].site].category; };
    auto user = [&](size_t i) { return d.accesses[i].user; };
    auto site = [&](size_t i) { return d.accesses[i].site; };
    // The sort is stable and the lines start in time order, so lines that compare equal stay in
    // time order. Sub-modes without a case here keep the plain time order.
    std::stable_sort(lines.begin(), lines.end(), [&](size_t a, size_t b) {
        switch (r.subMode) {
        case 1: return user(a) < user(b);
        case 2:
            if (user(a) != user(b)) return user(a) < user(b);
            if (category(a) != category(b)) return category(a) < category(b);
            return site(a) < site(b);
        case 3:
            if (user(a) != user(b)) return user(a) < user(b);
            return site(a) < site(b);
        case 4:
            if (site(a) != site(b)) return site(a) < site(b);
            return user(a) < user(b);
        case 5:
            if (category(a) != category(b)) return category(a) < category(b);
            if (site(a) != site(b)) return site(a) < site(b);
            return user(a) < user(b);
        default: return false;
        }
    });
    NodeTable nodes(d);
    // Added in sorted order, so the node table follows the first appearance in the log.
    for (size_t i : lines) {
        nodes.AddUser(d.accesses[i].user);
        nodes.AddSite(d.accesses[i].site);
    }
    nodes.Write(w);
    for (size_t i : lines) {
        const SampleAccess& a = d.accesses[i];
        Amount m = sel.AmountOf(a);
        char head[80];
        // Five comma-separated hex numbers: time, user id, site id, bytes and seconds. The time
        // gets an offset worked out from the path, which is the same on every run and shorter than
        // a slot: with 900-second slots, path 30 gives 1110 % 900 = 210 s.
        std::snprintf(head, sizeof head, "%X,%X,%X,%X,%X,", a.time + (a.path * 37u) % kSlotSeconds,
                      uint32_t(d.users[a.user].id), uint32_t(d.sites[a.site].id), uint32_t(m.bytes),
                      uint32_t(m.seconds));
        w.Entry(std::string(head) + d.UrlOf(a) + '\n');
    }
    // An empty line closes the log, also when there are no lines.
    w.Entry("\n");
}

// Kind 8: blocked accesses (filter value 4) or logins (6).
void Events(const SampleData& d, const ReportRequest& r, const Selection& sel, ReplyWriter& w) {
    // Any filter value other than 6 asks for blocked accesses.
    bool logins = r.filterValue == 6;
    NodeTable nodes(d);
    std::vector<const SampleEvent*> rows;
    // Scans all events and tests each time, so the events need not be sorted.
    for (auto& e : d.events) {
        if (e.time < sel.start || e.time >= sel.end || e.kind != (logins ? 6u : 4u))
            continue;
        if (!logins) {
            // A blocked access needs both a known user and a known site, and both must pass the
            // node filters. Logins skip these filters.
            int u = d.UserIndex(e.first), s = d.SiteIndex(e.second);
            if (u < 0 || s < 0 || !sel.UserAllowed(size_t(u)) || !sel.SiteAllowed(size_t(s)))
                continue;
            nodes.AddUser(size_t(u));
            nodes.AddSite(size_t(s));
        } else if (IsGroupId(uint32_t(e.first))) {
            for (size_t g = 0; g < d.groups.size(); ++g)
                if (d.groups[g].id == uint32_t(e.first))
                    nodes.Add(NodeTable::Group, g);
        }
        rows.push_back(&e);
        if (rows.size() >= kMaxLines)
            break;
    }
    nodes.Write(w);
    w.Entry("Rows:" + Hex(rows.size()));
    for (auto* e : rows)
        w.Entry(Hex(e->time) + Hex(uint32_t(e->first)) + Hex(uint32_t(e->second)));
}

// Kinds 10 and 11: hourly slices, four numbers per user.
void Performance(const SampleData& d, const Selection& sel, ReplyWriter& w) {
    // Slices begin on whole hours, and the first is filled from its beginning even if the range
    // starts later.
    uint32_t first = sel.start - sel.start % 3600;
    uint32_t count = sel.end > first ? (sel.end - first + 3599) / 3600 : 0;
    if (count > kMaxPeriods)
        count = uint32_t(kMaxPeriods);
    NodeTable nodes(d);
    // Registers the users in a pass of its own: the table precedes the slices, and each slice has
    // one entry for every user in it.
    auto [lo, hi] = sel.Range(first, first + count * 3600);
    for (size_t i = lo; i < hi; ++i)
        if (sel.Accept(d.accesses[i]))
            nodes.AddUser(d.accesses[i].user);
    size_t s = nodes.Size();
    nodes.Write(w);
    w.Entry("Slices:" + Hex(count));
    struct Cell {
        uint32_t hits = 0, kb = 0, sum = 0, max = 0;
    };
    std::vector<Cell> cells(s);
    // Runs through the accesses once for all slices, which works because they are sorted by time
    // and the slices join without gaps.
    size_t i = lo;
    for (uint32_t o = 0; o < count; ++o) {
        uint32_t t = first + o * 3600;
        std::fill(cells.begin(), cells.end(), Cell{});
        for (; i < hi && d.accesses[i].time < t + 3600; ++i) {
            const SampleAccess& a = d.accesses[i];
            if (!sel.Accept(a))
                continue;
            // Finds the position given in the first pass. No user can be new here, so the index
            // fits the cells.
            Cell& c = cells[nodes.AddUser(a.user)];
            // The data holds no response times, so one is derived from the incoming size: 1000 KB
            // gives 20 + 1000 % 900 = 120 ms. The result lies between 20 and 919 and must match
            // the formula in ResponseTree.
            uint32_t ms = 20 + (a.bytesIn >> 10) % 900;
            ++c.hits;
            // Rounded down per access, so accesses below 1 KB add nothing.
            c.kb += (a.bytesIn + a.bytesOut) >> 10;
            c.sum += ms;
            c.max = std::max(c.max, ms);
        }
        w.Entry(Hex(t));
        // Users without hits in the hour get an entry of zeros, as entries are matched to users by
        // order alone. The mean is skipped for them to avoid dividing by 0.
        for (auto& c : cells)
            w.Entry(Hex(c.hits) + Hex(c.kb) + Hex(c.hits ? c.sum / c.hits : 0) + Hex(c.max));
    }
}

// Kinds 12 and 13: users under the root, their sites under them.
void ResponseTree(const SampleData& d, const Selection& sel, ReplyWriter& w) {
    // Ordered by user and then site, so the sites of a user lie together and the output order is
    // repeatable.
    std::map<std::pair<uint32_t, uint32_t>, std::pair<uint32_t, uint32_t>> pairs;  // hits, ms sum
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> users;
    auto [lo, hi] = sel.Range(sel.start, sel.end);
    for (size_t i = lo; i < hi; ++i) {
        const SampleAccess& a = d.accesses[i];
        if (!sel.Accept(a))
            continue;
        uint32_t ms = 20 + (a.bytesIn >> 10) % 900;
        auto& p = pairs[{a.user, a.site}];
        ++p.first;
        p.second += ms;
        auto& u = users[a.user];
        ++u.first;
        u.second += ms;
    }
    NodeTable nodes(d);
    std::vector<std::string> rows;
    // The root enters the table only when something hangs under it.
    if (!users.empty())
        nodes.Add(NodeTable::Gateway, 0);
    for (auto& [u, v] : users) {
        nodes.AddUser(u);
        // Each row gives the parent id, the node's id, the hits and the mean time. The last two
        // are held to 16 bits. The division is sound because a user is in the map only after a
        // hit.
        rows.push_back(Hex(uint32_t(kGatewayId)) + Hex(uint32_t(d.users[u].id)) + Hex(std::min(v.first, 0xFFFFu)) +
                       Hex(std::min(v.second / v.first, 0xFFFFu)));
        // Site 0 is the lowest possible second key, so this finds the first pair of the user; the
        // loop ends at the next user.
        for (auto it = pairs.lower_bound({u, 0}); it != pairs.end() && it->first.first == u; ++it) {
            nodes.AddSite(it->first.second);
            rows.push_back(Hex(uint32_t(d.users[u].id)) + Hex(uint32_t(d.sites[it->first.second].id)) +
                           Hex(std::min(it->second.first, 0xFFFFu)) +
                           Hex(std::min(it->second.second / it->second.first, 0xFFFFu)));
        }
        // Tested after a whole user, so no user loses sites; the list can exceed the limit by the
        // rows of the last one.
        if (rows.size() >= kMaxLines)
            break;
    }
    nodes.Write(w);
    w.Entry("Count:" + Hex(rows.size()));
    for (auto& row : rows)
        w.Entry(row);
}

std::string MailName(const SampleUser& u) {
    std::string name = SampleData::HostOf(u.name), out;
    for (char c : name) {
        if (c == ' ')
            out += '.';
        else if (c >= 'A' && c <= 'Z')
            out += char(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    }
    return out.substr(0, 18) + "@corp.example";
}

// Kind 14: mail messages from the SMTP and POP3 traffic; no node table.
void Mail(const SampleData& d, const Selection& sel, ReplyWriter& w) {
    std::vector<std::string> rows;
    auto [lo, hi] = sel.Range(sel.start, sel.end);
    for (size_t i = lo; i < hi && rows.size() < kMaxLines; ++i) {
        const SampleAccess& a = d.accesses[i];
        uint32_t number = d.trafficTypes[a.traffic].number;
        // The cheap test on the traffic type comes before the full selection, as it rules out
        // whatever is not mail.
        if ((number != 3 && number != 4) || !sel.Accept(a))
            continue;
        std::string user = MailName(d.users[a.user]);
        std::string other = "info@" + SampleData::HostOf(d.sites[a.site].name).substr(0, 20);
        if (other.size() > 31)
            other.resize(31);
        // Traffic type 3 is sent mail, with the user first and the bytes out as its size. Type 4
        // is received mail, with the two addresses swapped and the bytes in.
        bool sent = number == 3;
        rows.push_back((sent ? user : other) + ':' + (sent ? other : user) + ':' + Hex(a.time) +
                       Hex(sent ? a.bytesOut : a.bytesIn) + Hex(a.seconds) + Hex(sent ? 1 : 0) + Hex(sent ? 0 : 1));
    }
    // The count precedes the rows, so they are collected first.
    w.Entry("Count:" + Hex(rows.size()));
    for (auto& row : rows)
        w.Entry(row);
}

}  // namespace

// Makes the field format available outside this unit, where Hex cannot be reached.
std::string HexVolume(uint64_t v) {
    return Hex(v);
}

// A start of 0 or less is an offset from now: -3600 means an hour ago and 0 means now. Only an end
// of 0 is replaced. Times that are already absolute pass through unchanged, so a second call does
// no harm.
void MakeRequestAbsolute(ReportRequest& r, uint32_t now) {
    if (r.start <= 0)
        r.start = int32_t(int64_t(now) + r.start);
    if (r.end == 0)
        r.end = int32_t(now);
}

// Writes the request as one or more NUL-ended texts, each at most 2030 bytes with its NUL, so that
// it fits one frame. Ids that do not fit go on in further texts, and an id is never split. A null
// id list writes the head alone.
void WriteRequestTexts(ReplyWriter& w, const std::string& prefix, const ReportRequest& request) {
    std::string first = prefix + FormatRequestHead(request);
    uint32_t i = 0;
    char id[16];
    while (request.ids && i < request.idCount) {
        int n = std::snprintf(id, sizeof id, " %u", request.ids[i]);
        // The 1 is for the NUL that Text appends.
        if (first.size() + size_t(n) + 1 > 2030)
            break;
        first += id;
        ++i;
    }
    w.Text(first);
    // Each round takes at least one id, because a single id always fits an empty text; the loop
    // therefore ends.
    while (request.ids && i < request.idCount) {
        std::string more;
        while (i < request.idCount) {
            int n = std::snprintf(id, sizeof id, " %u", request.ids[i]);
            if (more.size() + size_t(n) + 1 > 2030)
                break;
            more += id;
            ++i;
        }
        w.Text(more);
    }
}

// Returns 0 once the reply is written, or 3 for an unknown kind, before anything has been written.
// The request is taken by value, so making its times absolute does not change the caller's copy.
int WriteReport(const SampleData& d, uint32_t now, ReportRequest r, ReplyWriter& w, bool echoAsSent) {
    if (r.reportKind < 1 || r.reportKind > 14)
        return 3;  // not supported
    // The echo shows the times either as they were sent or as they were resolved, so it is written
    // before or after the conversion, but only once.
    if (echoAsSent)
        WriteRequestTexts(w, "", r);
    MakeRequestAbsolute(r, now);
    if (!echoAsSent)
        WriteRequestTexts(w, "", r);
    // Must follow the conversion: the Selection copies the start and end and would otherwise
    // search with relative times.
    Selection sel(d, r);
    switch (r.reportKind) {
    case 1: case 2: UsageRows(d, r, sel, w); break;
    case 3: IpTable(d, sel, w); break;
    case 4: case 5: case 9: PeriodRows(d, r, sel, w); break;
    case 6: Timeline(d, r, sel, w); break;
    case 7: AccessLog(d, r, sel, w); break;
    case 8: Events(d, r, sel, w); break;
    case 10: case 11: Performance(d, sel, w); break;
    case 12: case 13: ResponseTree(d, sel, w); break;
    case 14: Mail(d, sel, w); break;
    }
    return 0;
}
