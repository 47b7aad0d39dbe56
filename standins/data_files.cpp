// The data set as one text file, "sample-data.txt": a line per record, fields separated by
// blanks, free texts hex-encoded so that no name can break the line structure.
#include "standins/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr const char kFileName[] = "sample-data.txt";
constexpr const char kMagic[] = "vigilox-sample-data";
constexpr size_t kMaxLine = 8192;
constexpr size_t kMaxRecords = 50000000;

// Writes two lowercase digits per byte, high half first: 0x4A becomes "4a". Empty data becomes
// "-", because the reader splits lines at blanks and an empty field would vanish and shift the
// fields after it.
std::string ToHex(const void* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    const auto* p = static_cast<const unsigned char*>(data);
    std::string s;
    s.reserve(size * 2 + 1);
    for (size_t i = 0; i < size; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s.empty() ? "-" : s;
}

std::string ToHex(const std::string& text) {
    return ToHex(text.data(), text.size());
}

// The reverse of ToHex; max counts decoded bytes, not digits. Uppercase digits and odd lengths are
// refused. After a failure out may hold the bytes decoded so far, so callers must not use it.
bool FromHex(const std::string& hex, std::string& out, size_t max) {
    out.clear();
    if (hex == "-")
        return true;
    if (hex.size() % 2 || hex.size() / 2 > max)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = hex[i + k];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0)
                return false;
            // For "4a" v goes from 0 to 4, then to 4 * 16 + 10 = 74.
            v = v * 16 + d;
        }
        out += char(v);
    }
    return true;
}

// Restores a structure from its raw memory bytes, so T must be trivially copyable. The length must
// match exactly: adding a field that changes sizeof(T) makes files written before unreadable. The
// record is untouched on failure.
template <class T>
bool FromHexRecord(const std::string& hex, T& record) {
    std::string bytes;
    if (!FromHex(hex, bytes, sizeof(T)) || bytes.size() != sizeof(T))
        return false;
    std::memcpy(&record, bytes.data(), sizeof(T));
    return true;
}

// Accepts a decimal number only when the whole text is used and it lies within min and max, both
// included. Twenty characters are enough for the longest long long with its sign. out changes only
// on success.
bool Num(const std::string& text, long long min, long long max, long long& out) {
    if (text.empty() || text.size() > 20)
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // errno catches values too large for long long, and *end catches trailing characters, as in
    // "12x".
    if (errno || *end || v < min || v > max)
        return false;
    out = v;
    return true;
}

// Joins the ids with commas and no blanks, so that the list stays one field of its line; an empty
// list becomes "-".
std::string IdList(const std::vector<int32_t>& ids) {
    if (ids.empty())
        return "-";
    std::string s;
    for (size_t i = 0; i < ids.size(); ++i)
        s += (i ? "," : "") + std::to_string(ids[i]);
    return s;
}

// The reverse of IdList. A lone "-" is the empty list, while "-1" is a list with one id.
bool ParseIdList(const std::string& text, std::vector<int32_t>& ids) {
    ids.clear();
    if (text == "-")
        return true;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        long long v;
        // The range covers both the signed and the unsigned way of writing 32 bits.
        if (!Num(item, INT32_MIN, UINT32_MAX, v) || ids.size() >= 1000000)
            return false;
        // Going through uint32_t keeps the low 32 bits, so 4294967295 and -1 both give the id -1.
        ids.push_back(int32_t(uint32_t(v)));
    }
    return true;
}

}  // namespace

// Writes everything to a ".new" file first and replaces the data file only after that has
// succeeded, so a failed write leaves the previous data set in place.
bool SaveDataSet(const std::string& dir, const SampleData& d, std::string* error) {
    std::string path = dir + "/" + kFileName;
    std::string temp = path + ".new";
    {
        // The stream lives in its own block so that it is closed before the rename; Windows does
        // not rename a file that is open this way.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (error)
                *error = "cannot write " + temp;
            return false;
        }
        // Each line starts with the word that ParseDataSet uses to choose its branch. Field order
        // and count must stay the same on both sides, as the reader checks the exact count.
        out << kMagic << " 1\n";
        out << "time " << d.startTime << ' ' << d.endTime << '\n';
        out << "next " << d.nextRuleId << ' ' << d.nextAlertId << ' ' << d.nextScheduleId << '\n';
        for (auto& t : d.trafficTypes)
            out << "traffic " << t.number << ' ' << int(t.ipx) << ' ' << t.port << ' ' << ToHex(t.name) << '\n';
        for (auto& c : d.categories)
            out << "category " << c.id << ' ' << c.rating << ' ' << ToHex(c.name) << '\n';
        // The one-byte fields are cast to int here and below; otherwise the stream would write
        // them as characters instead of numbers.
        for (auto& u : d.users)
            out << "user " << u.id << ' ' << u.ip << ' ' << ToHex(u.mac.data(), 6) << ' ' << int(u.attribute) << ' '
                << ToHex(u.name) << '\n';
        for (auto& s : d.sites)
            out << "site " << s.id << ' ' << s.ip << ' ' << int(s.category) << ' ' << int(s.intranet) << ' '
                << int(s.attribute) << ' ' << ToHex(s.name) << '\n';
        for (auto& g : d.groups)
            out << "group " << g.id << ' ' << g.kind << ' ' << IdList(g.members) << ' ' << ToHex(g.name) << '\n';
        for (auto& r : d.rules) {
            // IdList takes int32_t, so the users are copied into a vector of that type first.
            std::vector<int32_t> users(r.users.begin(), r.users.end());
            out << "rule " << r.id << ' ' << ToHex(&r.record, sizeof r.record) << ' ' << IdList(users) << ' '
                << ToHex(r.message) << ' ' << ToHex(r.siteText) << '\n';
        }
        for (auto& a : d.alerts)
            out << "alert " << ToHex(&a, sizeof a) << '\n';
        for (auto& s : d.schedules)
            out << "schedule " << ToHex(&s.head, sizeof s.head) << ' ' << ToHex(s.requestText) << '\n';
        out << "limits " << ToHex(&d.limits, sizeof d.limits) << '\n';
        for (auto& a : d.accesses)
            out << "access " << a.time << ' ' << a.user << ' ' << a.site << ' ' << a.bytesIn << ' ' << a.bytesOut
                << ' ' << a.seconds << ' ' << int(a.traffic) << ' ' << int(a.path) << '\n';
        for (auto& e : d.events)
            out << "event " << e.time << ' ' << e.kind << ' ' << e.first << ' ' << e.second << '\n';
        out << "end\n";
        // Flushing here brings out errors of buffered writes, such as a full disk, while the old
        // file still exists.
        if (!out.flush()) {
            if (error)
                *error = "cannot write " + temp;
            return false;
        }
    }
    // On Windows std::rename fails when the target exists, so the old file has to go first.
    std::remove(path.c_str());
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        if (error)
            *error = "cannot replace " + path;
        return false;
    }
    return true;
}

// A file that cannot be opened counts as no data set and gives 0. Once it is open, any parse
// failure gives -1, with the path put before the parser's message.
int LoadDataSet(const std::string& dir, SampleData& result, std::string* error) {
    std::string path = dir + "/" + kFileName;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    // The whole file is read into memory before parsing. An empty file leaves the text empty,
    // which ParseDataSet refuses, so the result is -1 and not 0.
    std::stringstream text;
    text << file.rdbuf();
    std::string why;
    if (!ParseDataSet(text.str(), result, &why)) {
        if (error)
            *error = path + " " + why;
        return -1;
    }
    return 1;
}

// Reads line by line into a local data set and moves it to result at the very end. Each branch
// tests word, field count and number ranges in its condition, so a known word with a wrong count
// or number falls through to "bad record".
bool ParseDataSet(const std::string& text, SampleData& result, std::string* error) {
    std::istringstream in(text);
    SampleData d;
    std::string line;
    size_t number = 0;
    bool ended = false;
    // Returns false so that callers can write "return fail(...)". After the loop, number is still
    // that of the last line read.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > kMaxLine)
            return fail("line too long");
        if (number > kMaxRecords)
            return fail("too many records");
        std::vector<std::string> f;
        std::stringstream words(line);
        std::string w;
        // Twelve words are more than the longest record, an access with 9, so surplus words still
        // show up as a wrong count. Splitting at white space also drops a carriage return at the
        // line end.
        while (words >> w && f.size() < 12)
            f.push_back(w);
        // Blank lines are skipped before the test for text after the end, so they may follow the
        // end line.
        if (f.empty())
            continue;
        if (ended)
            return fail("text after the end");
        long long a[8] = {};
        // Reads count fields from f[from] on into a[0], a[1] and so on, each within its own range.
        // Give one range per field, and no more than the 8 that a can hold.
        auto nums = [&](size_t from, size_t count, std::initializer_list<std::pair<long long, long long>> ranges) {
            if (f.size() < from + count)
                return false;
            size_t i = 0;
            for (auto& r : ranges) {
                if (i >= count || !Num(f[from + i], r.first, r.second, a[i]))
                    return false;
                ++i;
            }
            return true;
        };
        const std::string& kind = f[0];
        const long long U = UINT32_MAX;
        if (number == 1) {
            if (kind != kMagic || f.size() != 2 || f[1] != "1")
                return fail("not a sample data file of version 1");
        } else if (kind == "time" && f.size() == 3 && nums(1, 2, {{0, U}, {0, U}})) {
            d.startTime = uint32_t(a[0]);
            d.endTime = uint32_t(a[1]);
        } else if (kind == "next" && f.size() == 4 && nums(1, 3, {{1, U}, {1, U}, {1, U}})) {
            d.nextRuleId = uint32_t(a[0]);
            d.nextAlertId = uint32_t(a[1]);
            d.nextScheduleId = uint32_t(a[2]);
        } else if (kind == "traffic" && f.size() == 5 && nums(1, 3, {{0, U}, {0, 1}, {0, 65535}})) {
            SampleTrafficType t{uint32_t(a[0]), "", a[1] != 0, uint16_t(a[2])};
            // With at most 255 types, a position in this table fits the single byte that an access
            // has for it.
            if (!FromHex(f[4], t.name, 63) || d.trafficTypes.size() >= 255)
                return fail("bad traffic type");
            d.trafficTypes.push_back(t);
        } else if (kind == "category" && f.size() == 4 && nums(1, 2, {{0, 255}, {0, 3}})) {
            SampleCategory c{uint32_t(a[0]), "", uint32_t(a[1])};
            if (!FromHex(f[3], c.name, 50))
                return fail("bad category name");
            d.categories.push_back(c);
        } else if (long long attribute = 0; kind == "user" && f.size() == 6 && Num(f[4], 0, 255, attribute) &&
                                            nums(1, 2, {{0, INT32_MAX}, {0, U}})) {
            SampleUser u;
            u.id = int32_t(a[0]);
            u.ip = uint32_t(a[1]);
            // The attribute is parsed apart from the other numbers because the hex field before it
            // interrupts the run that nums reads.
            u.attribute = uint8_t(attribute);
            std::string mac;
            // FromHex only limits the length from above, so the exact size is tested before 6
            // bytes are copied.
            if (!FromHex(f[3], mac, 6) || mac.size() != 6 || !FromHex(f[5], u.name, 63))
                return fail("bad user");
            std::memcpy(u.mac.data(), mac.data(), 6);
            d.users.push_back(u);
        } else if (kind == "site" && f.size() == 7 &&
                   nums(1, 5, {{INT32_MIN, -1}, {0, U}, {0, 255}, {0, 1}, {0, 255}})) {
            SampleSite s;
            // Site ids are negative and user ids are zero or more, so the two can never be equal.
            s.id = int32_t(a[0]);
            s.ip = uint32_t(a[1]);
            s.category = uint8_t(a[2]);
            s.intranet = a[3] != 0;
            s.attribute = uint8_t(a[4]);
            if (!FromHex(f[6], s.name, 63))
                return fail("bad site");
            d.sites.push_back(s);
        } else if (kind == "group" && f.size() == 5 && nums(1, 2, {{0, U}, {0, U}})) {
            SampleGroup g;
            g.id = uint32_t(a[0]);
            g.kind = uint32_t(a[1]);
            if (!ParseIdList(f[3], g.members) || !FromHex(f[4], g.name, 63))
                return fail("bad group");
            d.groups.push_back(g);
        } else if (kind == "rule" && f.size() == 6 && nums(1, 1, {{0, U}})) {
            SampleRule r;
            r.id = uint32_t(a[0]);
            std::vector<int32_t> users;
            // The limits of 1024 apply to decoded bytes, so each text may take up to 2048 digits
            // in the line.
            if (!FromHexRecord(f[2], r.record) || !ParseIdList(f[3], users) || !FromHex(f[4], r.message, 1024) ||
                !FromHex(f[5], r.siteText, 1024))
                return fail("bad rule");
            r.users.assign(users.begin(), users.end());
            d.rules.push_back(r);
        } else if (kind == "alert" && f.size() == 2) {
            WireAlert al;
            if (!FromHexRecord(f[1], al))
                return fail("bad alert");
            d.alerts.push_back(al);
        } else if (kind == "schedule" && f.size() == 3) {
            SampleSchedule s;
            if (!FromHexRecord(f[1], s.head) || !FromHex(f[2], s.requestText, 4096))
                return fail("bad schedule");
            d.schedules.push_back(s);
        } else if (kind == "limits" && f.size() == 2) {
            // Written straight into d: a later limits line replaces an earlier one, and without
            // such a line the initial values stay.
            if (!FromHexRecord(f[1], d.limits))
                return fail("bad limits");
        } else if (kind == "access" && f.size() == 9 &&
                   nums(1, 8, {{0, U}, {0, U}, {0, U}, {0, U}, {0, U}, {0, 65535}, {0, 255}, {0, 255}})) {
            SampleAccess x;
            x.time = uint32_t(a[0]);
            // User, site and traffic are positions in the tables, not ids: with 3 users, 0 to 2
            // are valid. They are tested after the loop, when the tables are complete.
            x.user = uint32_t(a[1]);
            x.site = uint32_t(a[2]);
            x.bytesIn = uint32_t(a[3]);
            x.bytesOut = uint32_t(a[4]);
            x.seconds = uint16_t(a[5]);
            x.traffic = uint8_t(a[6]);
            x.path = uint8_t(a[7]);
            // Equal times are accepted; only a step back in time is refused.
            if (!d.accesses.empty() && x.time < d.accesses.back().time)
                return fail("accesses out of time order");
            d.accesses.push_back(x);
        } else if (kind == "event" && f.size() == 5 &&
                   nums(1, 4, {{0, U}, {0, U}, {INT32_MIN, U}, {INT32_MIN, U}})) {
            // The last two numbers may be written signed or unsigned: 4294967291 is stored as -5.
            d.events.push_back({uint32_t(a[0]), uint32_t(a[1]), int32_t(uint32_t(a[2])), int32_t(uint32_t(a[3]))});
        } else if (kind == "end" && f.size() == 1) {
            ended = true;
        } else {
            return fail("bad record");
        }
    }
    if (number == 0)
        return fail("empty file");
    // The end line is written last, so a file that was cut short is noticed here even when its
    // last line is whole.
    if (!ended)
        return fail("the file ends before its end line");
    // References must point into the tables.
    for (auto& x : d.accesses)
        if (x.user >= d.users.size() || x.site >= d.sites.size() || x.traffic >= d.trafficTypes.size())
            return fail("an access names an unknown user, site or traffic type");
    // Tested after the loop, so a category line may come after the sites that use it.
    for (auto& s : d.sites)
        if (!d.Category(s.category))
            return fail("a site names an unknown category");
    // Nothing can fail from here on, which is why result is replaced only now.
    result = std::move(d);
    return true;
}
