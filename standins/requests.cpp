// Answers of the sample service, one function per request family.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/protocol.h"
#include "client/report_request.h"
#include "standins/reply_writer.h"
#include "standins/reports.h"
#include "standins/service.h"
#include "standins/wire_cursor.h"

namespace {

// Ceiling for the counts an upload announces: ids of a rule, ratings, groups, and members summed
// over all groups. It is tested before any entry is read, so an absurd count is Malformed at once
// and not NeedMore.
constexpr size_t kMaxUploadIds = 100000;

// The request text of a report query or schedule, spread over the frames' NUL-terminated texts.
// headSize bytes of a fixed record come first in the first frame (and again in continuation
// frames that repeat it).
RequestStatus JoinRequestText(const std::vector<std::string>& bodies, size_t headSize,
                              std::string* text) {
    std::string joined;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const std::string& b = bodies[i];
        size_t start = 0;
        if (headSize) {
            if (i == 0) {
                if (b.size() < headSize)
                    return RequestStatus::Malformed;
                start = headSize;
            } else if (b.size() > headSize && b.compare(0, headSize, bodies[0], 0, headSize) == 0) {
                // A later frame that starts with the same headSize bytes as the first one repeats
                // the record, which is skipped; otherwise its text starts at byte 0.
                start = headSize;
            }
        }
        size_t nul = b.find('\0', start);
        if (nul == std::string::npos)
            return RequestStatus::Malformed;
        // The pieces are joined with nothing between them, so a blank between two ids must be part
        // of the frames' own texts. Bytes after a frame's NUL are ignored.
        joined.append(b, start, nul - start);
    }
    *text = joined;
    ReportRequest head;
    size_t used = 0;
    if (!ParseRequestHead(joined.c_str(), head, &used))
        return RequestStatus::Malformed;
    if (head.idCount > kMaxRequestIds)
        return RequestStatus::Malformed;
    size_t idUsed = 0;
    // No array is passed for the ids: this pass needs only how many could be read and where they
    // end. The ids start at offset used, behind the head.
    uint32_t read = ParseRequestIds(joined.c_str() + used, nullptr, head.idCount, &idUsed);
    // Fewer ids than the head announces means that more frames should follow. With 3 announced and
    // 2 present the answer is NeedMore, but if something other than blanks follows the second id,
    // no further frame can repair the text and it is Malformed.
    if (read < head.idCount) {
        // Only blanks may follow the ids read so far.
        for (size_t k = used + idUsed; k < joined.size(); ++k)
            if (joined[k] != ' ')
                return RequestStatus::Malformed;
        return RequestStatus::NeedMore;
    }
    // All announced ids are there, so one id too many counts as an error just like stray text.
    for (size_t k = used + idUsed; k < joined.size(); ++k)
        if (joined[k] != ' ')
            return RequestStatus::Malformed;
    return RequestStatus::Complete;
}

// Plain concatenation for the uploads that are parsed as one byte stream, where an entry may begin
// in one frame and end in the next. Unlike JoinRequestText it strips neither NULs nor repeated
// records.
std::string Join(const std::vector<std::string>& bodies) {
    std::string all;
    for (auto& b : bodies)
        all += b;
    return all;
}

// Only for results other than Ok, since Ok would come out as Malformed. Running out of bytes
// becomes NeedMore, which is how the upload parsers below ask for another frame.
RequestStatus FromCursor(WireCursor::Result r) {
    return r == WireCursor::More ? RequestStatus::NeedMore : RequestStatus::Malformed;
}

struct RuleUpload {
    uint32_t id = 0;
    WireRule record{};
    std::string message;
    std::string siteText;
    std::vector<uint32_t> ids;
};

// Reads a big-endian rule number and, with withRule, the record, two NUL-terminated strings, a
// count and that many ids. CheckRequest runs it to learn whether the upload is complete; StoreRule
// runs it again for the contents and drops the status, so it must only see bytes that passed the
// check. On any other status out may be partly filled.
RequestStatus ParseRuleUpload(const std::string& body, bool withRule, RuleUpload* out) {
    WireCursor c(body);
    std::string_view bytes;
    if (auto r = c.Bytes(4, bytes); r != WireCursor::Ok)
        return FromCursor(r);
    out->id = GetU32BE(reinterpret_cast<const unsigned char*>(bytes.data()));
    if (!withRule)
        return c.AtEnd() ? RequestStatus::Complete : RequestStatus::Malformed;
    if (auto r = c.Bytes(sizeof(WireRule), bytes); r != WireCursor::Ok)
        return FromCursor(r);
    std::memcpy(&out->record, bytes.data(), sizeof(WireRule));
    // The message text travels as a string of its own after the record, so the value the client
    // sent in this field is not kept. Rules clears it as well before sending.
    out->record.message = 0;
    if (auto r = c.CString(1024, out->message); r != WireCursor::Ok)
        return FromCursor(r);
    if (auto r = c.CString(1024, out->siteText); r != WireCursor::Ok)
        return FromCursor(r);
    uint32_t count = 0;
    if (auto r = c.Hex(':', count); r != WireCursor::Ok)
        return FromCursor(r);
    if (count > kMaxUploadIds)
        return RequestStatus::Malformed;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (auto r = c.Hex(',', id); r != WireCursor::Ok)
            return FromCursor(r);
        out->ids.push_back(id);
    }
    // Bytes left over after the last announced id make the whole upload Malformed.
    return c.AtEnd() ? RequestStatus::Complete : RequestStatus::Malformed;
}

struct RatingUpload {
    std::vector<std::pair<uint32_t, uint32_t>> ratings;
};

// The format is a count and then id=rating pairs, numbers in hex: "2:A=1;B=3;" gives the pairs
// (10,1) and (11,3). Whether an id exists or a rating is in range is not decided here but in
// SetRatings.
RequestStatus ParseRatings(const std::string& body, RatingUpload* out) {
    WireCursor c(body);
    uint32_t count = 0;
    if (auto r = c.Hex(':', count); r != WireCursor::Ok)
        return FromCursor(r);
    if (count > kMaxUploadIds)
        return RequestStatus::Malformed;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0, rating = 0;
        if (auto r = c.Hex('=', id); r != WireCursor::Ok)
            return FromCursor(r);
        if (auto r = c.Hex(';', rating); r != WireCursor::Ok)
            return FromCursor(r);
        out->ratings.push_back({id, rating});
    }
    return c.AtEnd() ? RequestStatus::Complete : RequestStatus::Malformed;
}

// One upload can carry changed, new and deleted groups side by side. For a deleted entry members
// stays empty, while an empty list with deleted false is a group that is stored without members.
struct GroupUpload {
    struct Entry {
        uint32_t id = 0;
        std::string name;
        uint32_t kind = 0;
        bool deleted = false;
        std::vector<int32_t> members;
    };
    std::vector<Entry> groups;
};

RequestStatus ParseGroups(const std::string& body, GroupUpload* out) {
    WireCursor c(body);
    uint32_t count = 0;
    if (auto r = c.Hex(':', count); r != WireCursor::Ok)
        return FromCursor(r);
    if (count > kMaxUploadIds)
        return RequestStatus::Malformed;
    size_t members = 0;
    for (uint32_t i = 0; i < count; ++i) {
        GroupUpload::Entry e;
        uint32_t memberCount = 0;
        if (auto r = c.Hex(':', e.id); r != WireCursor::Ok)
            return FromCursor(r);
        if (auto r = c.CString(1024, e.name); r != WireCursor::Ok)
            return FromCursor(r);
        if (auto r = c.Hex(':', e.kind); r != WireCursor::Ok)
            return FromCursor(r);
        if (auto r = c.Hex(':', memberCount); r != WireCursor::Ok)
            return FromCursor(r);
        // This count marks a deletion. It has to be replaced by 0 before the limit check, which
        // would otherwise reject it, and so that no members are read for the entry.
        if (memberCount == 0xFFFFFFFF) {
            e.deleted = true;
            memberCount = 0;
        }
        // The sum runs over all groups of the upload: 60000 members and then 50000 make 110000 and
        // are Malformed, though each count alone would pass. Testing the single count first means
        // that only values up to the limit are ever added.
        if (memberCount > kMaxUploadIds || (members += memberCount) > kMaxUploadIds)
            return RequestStatus::Malformed;
        for (uint32_t k = 0; k < memberCount; ++k) {
            uint32_t id = 0;
            if (auto r = c.Hex(':', id); r != WireCursor::Ok)
                return FromCursor(r);
            // Node ids are signed and travel as their 32-bit pattern, so FFFFFFFE becomes -2.
            // Groups casts the other way when it sends them.
            e.members.push_back(int32_t(id));
        }
        out->groups.push_back(std::move(e));
    }
    return c.AtEnd() ? RequestStatus::Complete : RequestStatus::Malformed;
}

// Smallest first frame for the requests whose handlers read fixed offsets without checking the
// length themselves. Login needs 20 because its flag occupies bytes 16 to 19. A handler that
// starts to read more of its body needs a larger value here.
size_t MinimumBody(int code) {
    switch (code) {
    case REQ_DELETE_RULE: case REQ_GET_NODES: case REQ_DELETE_SCHEDULE: case REQ_GET_NEXT_ALERT:
        return 4;
    case REQ_LOGIN: return 20;
    case REQ_STORE_ALERT: return sizeof(WireAlert);
    case REQ_SET_RESPONSE_LIMITS: return sizeof(WireResponseLimits);
    default: return 0;
    }
}

// At least four hex digits and a NUL that belongs to the payload: 1 becomes "0001" plus NUL, five
// bytes, and 65536 becomes "10000" plus NUL.
std::string Number(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", v);
    return std::string(text) + '\0';
}

// The byte order depends on the request: the schedule replies use RawBE, while login, lock, group,
// rename, alert and limit replies use this one. The value 1 gives the bytes 01 00 00 00 here and
// 00 00 00 01 there.
std::string RawLE(uint32_t v) {
    unsigned char b[4];
    PutU32LE(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
}

std::string RawBE(uint32_t v) {
    unsigned char b[4];
    PutU32BE(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
}

// An error reply is a single frame; how carries the code in hex for the log, and summary still
// says what was asked.
ServiceReply Error(int code, std::string summary) {
    ServiceReply r;
    r.frames = {ErrorPayload(code)};
    char how[24];
    std::snprintf(how, sizeof how, "error=%X", unsigned(code));
    r.how = how;
    r.summary = std::move(summary);
    return r;
}

ServiceReply One(std::string payload, std::string summary) {
    ServiceReply r;
    r.frames = {std::move(payload)};
    r.summary = std::move(summary);
    return r;
}

std::string Hex32(uint32_t v) {
    char t[12];
    std::snprintf(t, sizeof t, "%X", v);
    return t;
}

// Finds the account by computing the digest of each known password with the service's seed and
// comparing it with the first 8 bytes of the body. Bytes 8 to 15 are not looked at, and the flag
// only goes into the summary. CheckRequest has made sure that 20 bytes are there.
ServiceReply Login(RequestContext& cx, const std::string& body) {
    PasswordDigest first{};
    std::memcpy(first.data(), body.data(), 8);
    uint32_t flag = GetU32LE(reinterpret_cast<const unsigned char*>(body.data() + 16));
    ServiceState& s = cx.state;
    uint32_t access = kNoLogin;
    const char* who = "unknown";
    if (first == DigestServicePassword("admin", s.options.seed)) {
        access = kFullAccess;
        who = "admin";
    } else if (first == DigestServicePassword("viewer", s.options.seed)) {
        access = kReadOnly;
        who = "viewer";
    } else if (first == DigestServicePassword("sales", s.options.seed)) {
        // The access value of this account is the id of the group with that name, so it follows
        // the data set; read-only is the fallback when no such group exists.
        access = kReadOnly;
        for (auto& g : s.data.groups)
            if (g.name == "Sales")
                access = g.id;
        who = "sales";
    }
    std::string summary = std::string("password=") + who + " flag=" + std::to_string(flag);
    // Stored before the result is tested, so a failed login replaces an earlier good one and Lock
    // then refuses this peer. The key is the peer and not the connection, so the login also counts
    // for the peer's other connections.
    s.lastLogin[cx.peer] = access;
    if (access == kNoLogin)
        return Error(RC_BAD_PASSWORD, summary);
    s.data.events.push_back({s.Now(), 6, int32_t(access), 0});
    return One(RawLE(access), summary + " access=" + Hex32(access));
}

// Grants the write lock if the peer's latest login gave full access and no other connection holds
// it; the holder may ask again and gets it again. The holder is not recorded here: grantLock hands
// that to the caller.
ServiceReply Lock(RequestContext& cx) {
    ServiceState& s = cx.state;
    auto login = s.lastLogin.find(cx.peer);
    if (login == s.lastLogin.end() || login->second != kFullAccess)
        return Error(RC_PERMISSION_DENIED, "no full-access login");
    if (s.lockHolder && s.lockHolder != cx.connection)
        return Error(RC_LOCKED_BY_OTHER, "held by conn " + std::to_string(s.lockHolder->Number()));
    ServiceReply r = One(RawLE(1), "lock granted");
    r.grantLock = true;
    r.how = "held";
    return r;
}

ServiceReply Unlock(RequestContext& cx) {
    ServiceState& s = cx.state;
    // Only the connection that holds the lock can release it; another connection of the same peer
    // gets the error too. Holder and peer are cleared together so that they do not disagree.
    if (s.lockHolder != cx.connection)
        return Error(RC_NO_WRITE_LOCK, "not the lock connection");
    s.lockHolder = nullptr;
    s.lockPeer.clear();
    return One(RawLE(1), "lock released");
}

ServiceReply NodeList(RequestContext& cx, const std::string& body) {
    const auto* b = reinterpret_cast<const unsigned char*>(body.data());
    uint16_t first = GetU16BE(b), second = GetU16BE(b + 2);
    const SampleData& d = cx.state.data;
    bool withSites = second != 0;
    ReplyWriter w;
    // The count goes out ahead of the entries, so it must follow the same withSites choice as the
    // loops below. The first parameter has no effect on the reply beyond the summary.
    size_t count = d.users.size() + (withSites ? d.sites.size() : 0);
    w.Hex(count);
    auto entry = [&](int32_t id, uint32_t ip, const std::string& name) {
        std::string e = Hex32(uint32_t(id)) + ':' + FormatIp(ip) + ':' + name;
        e += '\0';
        w.Entry(e);
    };
    for (auto& u : d.users)
        entry(u.id, u.ip, u.name);
    if (withSites)
        for (auto& st : d.sites)
            entry(st.id, st.ip, st.name);
    ServiceReply r;
    r.frames = w.Take();
    r.summary = "params=" + std::to_string(first) + "," + std::to_string(second) + " nodes=" + std::to_string(count);
    return r;
}

ServiceReply Rules(RequestContext& cx) {
    const SampleData& d = cx.state.data;
    ReplyWriter w;
    w.Hex(d.rules.size());
    for (auto& rule : d.rules) {
        WireRule rec = rule.record;
        rec.message = 0;
        std::string e(reinterpret_cast<const char*>(&rec), sizeof rec);
        e += rule.message;
        e += '\0';
        if (rec.siteKind == 2 || rec.siteKind == 4)
            e += rule.siteText;
        // The site text is sent only for kinds 2 and 4, but its NUL is sent for every kind, so the
        // number of strings after the record stays the same.
        e += '\0';
        e += Hex32(uint32_t(rule.users.size())) + ':';
        w.Entry(e);
        for (uint32_t id : rule.users)
            w.Hex(id);
    }
    ServiceReply r;
    r.frames = w.Take();
    r.summary = "rules=" + std::to_string(d.rules.size());
    return r;
}

ServiceReply StoreRule(RequestContext& cx, int code, const std::string& body) {
    SampleData& d = cx.state.data;
    RuleUpload up;
    ParseRuleUpload(body, code != REQ_DELETE_RULE, &up);
    // The console addresses rules by their position in the list it loaded; an added rule goes
    // last and the answer is the position a rule has after the store.
    std::string summary = "rule=" + std::to_string(up.id);
    // Comparing before adding keeps the iterator inside the vector; a number out of range becomes
    // end(), which delete and modify answer as unknown. For an added rule the number is not used.
    auto it = up.id < d.rules.size() ? d.rules.begin() + std::ptrdiff_t(up.id) : d.rules.end();
    if (code == REQ_DELETE_RULE) {
        if (it == d.rules.end())
            return Error(RC_BAD_REQUEST, summary + " unknown");
        if (it->record.reserved)
            return Error(RC_PERMISSION_DENIED, summary + " reserved");
        d.rules.erase(it);
        cx.state.SaveData();
        ServiceReply r = One(Number(1), summary + " deleted");
        return r;
    }
    // One byte more than is copied, so the name is terminated even when it fills all 30 bytes.
    char name[31] = {};
    std::memcpy(name, up.record.name, 30);
    summary += " name=\"" + std::string(name) + "\" kind=" + std::to_string(up.record.siteKind) +
               " action=" + std::to_string(up.record.action) + " ids=" + std::to_string(up.ids.size());
    if (code == REQ_MODIFY_RULE) {
        if (it == d.rules.end())
            return Error(RC_BAD_REQUEST, summary + " unknown");
        if (it->record.reserved)
            return Error(RC_PERMISSION_DENIED, summary + " reserved");
    } else {
        d.rules.push_back({});
        // push_back may move the rules and invalidate the iterator, so it is taken anew. The id
        // given next is the rule's own number and is independent of its position.
        it = d.rules.end() - 1;
        it->id = d.nextRuleId++;
    }
    it->record = up.record;
    it->message = up.message;
    // Kept only for the kinds for which Rules sends it, so a text left over from another kind is
    // dropped.
    it->siteText = (up.record.siteKind == 2 || up.record.siteKind == 4) ? up.siteText : "";
    it->users = up.ids;
    cx.state.SaveData();
    // A modified rule keeps its position. A rule added to a list of 5 gets position 5, sent as
    // "0005" plus NUL.
    uint32_t position = uint32_t(it - d.rules.begin());
    return One(Number(position), summary + " stored=" + std::to_string(position));
}

ServiceReply CountSchedules(RequestContext& cx) {
    return One(RawBE(uint32_t(cx.state.data.schedules.size())),
               "schedules=" + std::to_string(cx.state.data.schedules.size()));
}

// Builds the reply that reading and storing a schedule share: the answer in big-endian, the head,
// then the request texts. The text is parsed and written anew so that WriteRequestTexts can spread
// long id lists; if it does not parse, a default request is sent in its place.
ServiceReply ScheduleReply(uint32_t answer, const WireScheduleHead& head, const std::string& text,
                           std::string summary) {
    ReportRequest request;
    if (!ParseRequestText(text.c_str(), request))
        request = ReportRequest{};
    ReplyWriter w;
    std::string prefix = RawBE(answer);
    prefix.append(reinterpret_cast<const char*>(&head), sizeof head);
    WriteRequestTexts(w, prefix, request);
    ServiceReply r;
    r.frames = w.Take();
    r.summary = std::move(summary);
    return r;
}

ServiceReply Schedule(RequestContext& cx, const RequestFrames& req) {
    SampleData& d = cx.state.data;
    WireScheduleHead head{};
    std::memcpy(&head, req.bodies[0].data(), sizeof head);
    std::string text;
    JoinRequestText(req.bodies, sizeof head, &text);
    if (req.code == REQ_GET_NEXT_SCHEDULE) {
        std::string summary = "after=" + std::to_string(head.id);
        const SampleSchedule* next = nullptr;
        // Picks the smallest id above the one sent, whatever the order in the vector: with ids 4,
        // 2 and 7, after 2 comes 4. A client that starts at 0 and sends back each id it receives
        // walks through all schedules and ends with the answer 0.
        for (auto& s : d.schedules)
            if (s.head.id > head.id && (!next || s.head.id < next->head.id))
                next = &s;
        if (!next)
            return ScheduleReply(0, WireScheduleHead{}, "0 0:0:0 0 0 1 0 0 0:0:0 -1 0 0 10 0 0", summary + " none");
        return ScheduleReply(next->head.id, next->head, next->requestText,
                             summary + " next=" + std::to_string(next->head.id));
    }
    ReportRequest request;
    // Parsed before anything is changed, so a bad text leaves the schedules as they were.
    if (!ParseRequestText(text.c_str(), request))
        return Error(RC_BAD_REQUEST, "bad request text");
    char title[33] = {};
    std::memcpy(title, head.title, 32);
    std::string summary = "id=" + std::to_string(head.id) + " title=\"" + title + "\" ids=" + std::to_string(request.idCount);
    SampleSchedule* target = nullptr;
    // Id 0 asks for a new schedule. The new id is put into head first, because head is copied over
    // the whole target below and is also sent back.
    if (head.id == 0) {
        d.schedules.push_back({});
        target = &d.schedules.back();
        head.id = d.nextScheduleId++;
    } else {
        for (auto& s : d.schedules)
            if (s.head.id == head.id)
                target = &s;
        if (!target)
            return Error(RC_BAD_REQUEST, summary + " unknown");
    }
    target->head = head;
    // Stored as formatted from the parsed request and not as received, so the way the ids were
    // split over frames leaves no trace.
    target->requestText = FormatRequestText(request);
    cx.state.SaveData();
    return ScheduleReply(head.id, target->head, target->requestText, summary + " stored=" + std::to_string(head.id));
}

ServiceReply DeleteSchedule(RequestContext& cx, const std::string& body) {
    SampleData& d = cx.state.data;
    uint32_t id = GetU32BE(reinterpret_cast<const unsigned char*>(body.data()));
    auto it = std::find_if(d.schedules.begin(), d.schedules.end(),
                           [&](const SampleSchedule& s) { return s.head.id == id; });
    bool found = it != d.schedules.end();
    if (found) {
        d.schedules.erase(it);
        cx.state.SaveData();
    }
    // An unknown id is not an error reply: the answer is 0 instead of 1, and nothing is saved.
    return One(RawBE(found ? 1 : 0), "id=" + std::to_string(id) + (found ? " deleted" : " unknown"));
}

ServiceReply Categories(RequestContext& cx) {
    const SampleData& d = cx.state.data;
    ReplyWriter w;
    w.Hex(d.categories.size());
    // The category id is written in decimal, unlike the rating and the ids in the node and group
    // lists: id 12 with rating 2 gives "12:", the name and ":2:".
    for (auto& c : d.categories)
        w.Entry(std::to_string(c.id) + ':' + c.name + ':' + Hex32(c.rating) + ':');
    ServiceReply r;
    r.frames = w.Take();
    r.summary = "categories=" + std::to_string(d.categories.size());
    return r;
}

ServiceReply SetRatings(RequestContext& cx, const std::string& body) {
    RatingUpload up;
    ParseRatings(body, &up);
    uint32_t applied = 0;
    std::string list;
    for (auto& [id, rating] : up.ratings) {
        // Unknown ids and ratings above 3 are passed over without failing the request. They still
        // appear in the summary, and the answer counts only what was applied, with 1 as its lowest
        // value.
        for (auto& c : cx.state.data.categories)
            if (c.id == id && rating <= 3) {
                c.rating = rating;
                ++applied;
            }
        list += " " + std::to_string(id) + "=" + std::to_string(rating);
    }
    cx.state.SaveData();
    return One(Number(applied ? applied : 1), "ratings=" + std::to_string(up.ratings.size()) + list);
}

ServiceReply Groups(RequestContext& cx) {
    const SampleData& d = cx.state.data;
    ReplyWriter w;
    w.Hex(d.groups.size());
    // The fields come in the order in which ParseGroups reads them, so a client can send back what
    // it received. The members follow the entry one by one.
    for (auto& g : d.groups) {
        std::string e = Hex32(g.id) + ':' + g.name;
        e += '\0';
        e += Hex32(g.kind) + ':' + Hex32(uint32_t(g.members.size())) + ':';
        w.Entry(e);
        for (int32_t m : g.members)
            w.Hex(uint32_t(m));
    }
    ServiceReply r;
    r.frames = w.Take();
    r.summary = "groups=" + std::to_string(d.groups.size());
    return r;
}

ServiceReply StoreGroups(RequestContext& cx, const std::string& body) {
    SampleData& d = cx.state.data;
    GroupUpload up;
    ParseGroups(body, &up);
    std::string list;
    for (auto& e : up.groups) {
        list += " " + Hex32(e.id) + (e.deleted ? "=deleted" : "=" + std::to_string(e.members.size()));
        auto it = std::find_if(d.groups.begin(), d.groups.end(), [&](const SampleGroup& g) { return g.id == e.id; });
        // Deleting a group that does not exist is passed over silently, so the same upload can be
        // applied twice with the same result.
        if (e.deleted) {
            if (it != d.groups.end())
                d.groups.erase(it);
            continue;
        }
        if (it == d.groups.end()) {
            // An unknown id creates the group under the id the client chose. The iterator is taken
            // again because push_back may have moved the vector.
            d.groups.push_back({e.id, "", 0, {}});
            it = d.groups.end() - 1;
        }
        it->name = e.name.substr(0, 63);
        it->kind = e.kind;
        // The upload replaces the member list as a whole; members it does not name are gone
        // afterwards.
        it->members = e.members;
    }
    // New groups were appended at the end, so sorting restores the ascending ids in which Groups
    // sends them.
    std::sort(d.groups.begin(), d.groups.end(), [](const SampleGroup& a, const SampleGroup& b) { return a.id < b.id; });
    cx.state.SaveData();
    return One(RawLE(uint32_t(up.groups.size() ? up.groups.size() : 1)),
               "groups=" + std::to_string(up.groups.size()) + list);
}

ServiceReply RenameNode(RequestContext& cx, const std::string& body) {
    size_t nul = body.find('\0');
    // Only the text up to the first NUL counts. The NUL is put back because CString reads a
    // terminated string. The text "1F,2,Office" names node 31, attribute 2 and the name Office.
    std::string text = body.substr(0, nul) + '\0';
    WireCursor c(text);
    uint32_t id = 0, attribute = 0;
    std::string name;
    if (c.Hex(',', id) != WireCursor::Ok || c.Hex(',', attribute) != WireCursor::Ok ||
        c.CString(1024, name) != WireCursor::Ok)
        return Error(RC_BAD_REQUEST, "bad rename text");
    SampleData& d = cx.state.data;
    name = name.substr(0, 63);
    uint32_t answer = 0;
    int32_t node = int32_t(id);
    // Users are searched before sites, so a user would win if both had the id. A node found in
    // neither is answered with 0, and nothing is saved.
    if (int u = d.UserIndex(node); u >= 0) {
        d.users[size_t(u)].name = name;
        d.users[size_t(u)].attribute = uint8_t(attribute);
        answer = 1;
    } else if (int s = d.SiteIndex(node); s >= 0) {
        d.sites[size_t(s)].name = name;
        d.sites[size_t(s)].attribute = uint8_t(attribute);
        answer = 1;
    }
    if (answer)
        cx.state.SaveData();
    // The attribute is masked because only its low 8 bits are stored: 102 in hex is kept, and
    // logged, as 2.
    return One(RawLE(answer), "node=" + std::to_string(node) + " attribute=" + std::to_string(attribute & 0xFF) +
                                  " name=\"" + name + "\"" + (answer ? "" : " unknown"));
}

ServiceReply CountAlerts(RequestContext& cx) {
    return One(RawLE(uint32_t(cx.state.data.alerts.size())), "alerts=" + std::to_string(cx.state.data.alerts.size()));
}

ServiceReply NextAlert(RequestContext& cx, const std::string& body) {
    uint32_t previous = GetU32LE(reinterpret_cast<const unsigned char*>(body.data()));
    const WireAlert* next = nullptr;
    // The same walk as for schedules: the lowest id above the previous one, in whatever order the
    // alerts are stored.
    for (auto& a : cx.state.data.alerts)
        if (a.id > previous && (!next || a.id < next->id))
            next = &a;
    // At the end of the list a default record goes out behind the id 0, so the payload has the
    // same size in both cases.
    WireAlert record = next ? *next : WireAlert{};
    std::string payload = RawLE(next ? next->id : 0);
    payload.append(reinterpret_cast<const char*>(&record), sizeof record);
    return One(payload, "after=" + std::to_string(previous) + (next ? " next=" + std::to_string(next->id) : " none"));
}

ServiceReply StoreAlert(RequestContext& cx, const std::string& body) {
    WireAlert a;
    std::memcpy(&a, body.data(), sizeof a);
    auto& alerts = cx.state.data.alerts;
    char text[33] = {};
    std::memcpy(text, a.text, 32);
    std::string summary = "id=" + std::to_string(a.id) + " type=" + std::to_string(a.type) + " text=\"" + text + "\"";
    // Id 0 adds an alert under the next free number; any other id must exist, and its record is
    // replaced whole. The summary was built before, so a new alert shows id=0 and then its number
    // after stored=.
    if (a.id == 0) {
        a.id = cx.state.data.nextAlertId++;
        alerts.push_back(a);
    } else {
        auto it = std::find_if(alerts.begin(), alerts.end(), [&](const WireAlert& x) { return x.id == a.id; });
        if (it == alerts.end())
            return Error(RC_BAD_REQUEST, summary + " unknown");
        *it = a;
    }
    cx.state.SaveData();
    return One(RawLE(a.id), summary + " stored=" + std::to_string(a.id));
}

// The payload is a 1 followed by the raw structure, the same bytes that SetLimits copies from its
// body.
ServiceReply GetLimits(RequestContext& cx) {
    std::string payload = RawLE(1);
    payload.append(reinterpret_cast<const char*>(&cx.state.data.limits), sizeof(WireResponseLimits));
    return One(payload, "limits=" + std::to_string(cx.state.data.limits.upper) + "," + std::to_string(cx.state.data.limits.lower));
}

ServiceReply SetLimits(RequestContext& cx, const std::string& body) {
    std::memcpy(&cx.state.data.limits, body.data(), sizeof(WireResponseLimits));
    cx.state.SaveData();
    return One(RawLE(1), "limits=" + std::to_string(cx.state.data.limits.upper) + "," + std::to_string(cx.state.data.limits.lower));
}

ServiceReply Report(RequestContext& cx, const RequestFrames& req) {
    std::string text;
    JoinRequestText(req.bodies, 0, &text);
    ReportRequest request;
    if (!ParseRequestText(text.c_str(), request))
        return Error(RC_BAD_REQUEST, "bad request text");
    std::string summary = "kind=" + std::to_string(request.reportKind) + " ids=" + std::to_string(request.idCount) +
                          " text=\"" + text + "\"";
    ReplyWriter w;
    int code = WriteReport(cx.state.data, cx.state.Now(), request, w,
                           cx.state.options.echoPeriod == EchoPeriod::AsSent);
    // With a code set the writer holds nothing to send, so it is dropped and the code alone is
    // answered.
    if (code)
        return Error(code, summary);
    ServiceReply r;
    r.frames = w.Take();
    r.summary = summary;
    return r;
}

}  // namespace

// All four are stores as well. Rating and schedule stores can also span several frames but do not
// belong to this set.
bool IsAcknowledgedUpload(int code) {
    return code == REQ_ADD_RULE || code == REQ_MODIFY_RULE || code == REQ_DELETE_RULE || code == REQ_STORE_GROUPS;
}

// The requests that HandleRequest refuses without the write lock. The store handlers do not check
// the lock themselves, so a new request that changes the data set has to be listed here.
bool IsStore(int code) {
    switch (code) {
    case REQ_ADD_RULE: case REQ_MODIFY_RULE: case REQ_DELETE_RULE: case REQ_STORE_SCHEDULE:
    case REQ_DELETE_SCHEDULE: case REQ_SET_RATINGS: case REQ_STORE_GROUPS: case REQ_RENAME_NODE:
    case REQ_STORE_ALERT: case REQ_SET_RESPONSE_LIMITS:
        return true;
    default:
        return false;
    }
}

// Judges the frames received so far without changing any state: NeedMore asks for another frame,
// and only Complete allows HandleRequest to run, since the handlers repeat the parsing without
// looking at its status. At least one body must be present.
RequestStatus CheckRequest(const RequestFrames& req) {
    std::string text;
    switch (req.code) {
    case REQ_REPORT:
        return JoinRequestText(req.bodies, 0, &text);
    case REQ_GET_NEXT_SCHEDULE:
    case REQ_STORE_SCHEDULE:
        return JoinRequestText(req.bodies, sizeof(WireScheduleHead), &text);
    case REQ_ADD_RULE:
    case REQ_MODIFY_RULE: {
        RuleUpload up;
        return ParseRuleUpload(Join(req.bodies), true, &up);
    }
    case REQ_DELETE_RULE: {
        RuleUpload up;
        return ParseRuleUpload(Join(req.bodies), false, &up);
    }
    case REQ_SET_RATINGS: {
        RatingUpload up;
        return ParseRatings(Join(req.bodies), &up);
    }
    case REQ_STORE_GROUPS: {
        GroupUpload up;
        return ParseGroups(Join(req.bodies), &up);
    }
    case REQ_RENAME_NODE:
        return req.bodies[0].find('\0') == std::string::npos ? RequestStatus::Malformed : RequestStatus::Complete;
    default:
        if (req.code < 1 || req.code > 23)
            return RequestStatus::Malformed;
        // Only the first frame is measured, because the handlers of these codes read nothing
        // beyond it.
        return req.bodies[0].size() < MinimumBody(req.code) ? RequestStatus::Malformed : RequestStatus::Complete;
    }
}

ServiceReply HandleRequest(RequestContext& cx, const RequestFrames& req) {
    // With the real clock the traffic goes on: slots that passed since the last request are added.
    if (!cx.state.options.fixedNow)
        cx.state.data.ExtendTo(cx.state.Now());
    // Tested once here, before any handler runs, so a refused store leaves the data untouched.
    if (IsStore(req.code) && !cx.holdsLock)
        return Error(RC_NO_WRITE_LOCK, "no write lock");
    const std::string& body = req.bodies[0];
    // Uploads that may be split get the joined bytes; handlers with a fixed or short body get the
    // first frame. Report and Schedule take the frames themselves, because each frame's text ends
    // with its own NUL.
    std::string all = Join(req.bodies);
    switch (req.code) {
    case REQ_REPORT: return Report(cx, req);
    case REQ_GET_RULES: return Rules(cx);
    case REQ_ADD_RULE: case REQ_MODIFY_RULE: case REQ_DELETE_RULE: return StoreRule(cx, req.code, all);
    case REQ_LOGIN: return Login(cx, body);
    case REQ_GET_NODES: return NodeList(cx, body);
    case REQ_COUNT_SCHEDULES: return CountSchedules(cx);
    case REQ_GET_NEXT_SCHEDULE: case REQ_STORE_SCHEDULE: return Schedule(cx, req);
    case REQ_DELETE_SCHEDULE: return DeleteSchedule(cx, body);
    case REQ_GET_CATEGORIES: return Categories(cx);
    case REQ_SET_RATINGS: return SetRatings(cx, all);
    case REQ_GET_GROUPS: return Groups(cx);
    case REQ_STORE_GROUPS: return StoreGroups(cx, all);
    case REQ_LOCK: return Lock(cx);
    case REQ_UNLOCK: return Unlock(cx);
    case REQ_RENAME_NODE: return RenameNode(cx, body);
    case REQ_COUNT_ALERTS: return CountAlerts(cx);
    case REQ_GET_NEXT_ALERT: return NextAlert(cx, body);
    case REQ_STORE_ALERT: return StoreAlert(cx, body);
    case REQ_GET_RESPONSE_LIMITS: return GetLimits(cx);
    case REQ_SET_RESPONSE_LIMITS: return SetLimits(cx, body);
    default: return Error(RC_NOT_SUPPORTED, "unknown code");
    }
}
