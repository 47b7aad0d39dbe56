/*
 * Parses report reply bodies that arrive in pieces, keeping its place between frames.
 * CountedReplyBody::Feed walks a keyword, a row count and then the row fields, calling into the
 * derived class: Allocate sizes the storage and sets the tokens per row, after which TakeField
 * stores one token at a given row and field. UrlReplyBody works differently: Feed only gathers
 * lines up to an empty one, and End splits them into rows. Begin must run before the first Feed of
 * a reply, as it clears both the position and the earlier rows.
 */
#include "client/reply_events.h"

#include <cstdlib>
#include <cstring>

#include "client/protocol.h"
#include "client/reply_text.h"

void CountedReplyBody::Restart() {
    part_ = Part::Keyword;
    rowCount_ = row_ = 0;
    field_ = tokensPerRow_ = 0;
}

int CountedReplyBody::Feed(char*& cursor, int& remaining) {
    // part_, row_ and field_ outlive the call, so the next frame resumes at the token where this
    // one stopped.
    while (remaining > 0) {
        switch (part_) {
        case Part::Keyword:
            if (!TakeKeyword(cursor, remaining, keyword_))
                return RC_BAD_RESPONSE;
            part_ = Part::Count;
            break;
        case Part::Count: {
            if (!TakeHex32(cursor, remaining, rowCount_))
                return RC_BAD_RESPONSE;
            // Storage must exist before the first field, because TakeField indexes it unchecked.
            if (int rc = Allocate(rowCount_, tokensPerRow_))
                return rc;
            row_ = 0;
            field_ = 0;
            // A count of 0 completes the reply at once; otherwise Rows would index an empty
            // vector.
            part_ = rowCount_ == 0 || tokensPerRow_ == 0 ? Part::Complete : Part::Rows;
            break;
        }
        case Part::Rows:
            if (!TakeField(cursor, remaining, row_, field_))
                return RC_BAD_RESPONSE;
            // With 3 tokens per row and 2 rows, the sixth token sets row_ to 2 and completes the
            // reply.
            if (++field_ == tokensPerRow_) {
                field_ = 0;
                if (++row_ == rowCount_)
                    part_ = Part::Complete;
            }
            break;
        case Part::Complete:
            return RC_EXTRA_DATA;
        }
    }
    return RC_OK;
}

namespace {
template <class V>
int AllocateZeroed(V& v, uint32_t n, uint64_t factor = 1) {
    // The count comes from the reply, so it is checked before memory is requested for it.
    if (int rc = CheckReplyCount(n, sizeof(typename V::value_type), factor))
        return rc;
    try {
        v.assign(size_t(uint64_t(n) * factor), typename V::value_type{});
    } catch (...) {
        return RC_NO_MEMORY;
    }
    return RC_OK;
}

bool TakeU16(char*& cursor, int& remaining, uint16_t& out) {
    uint32_t v;
    // 10000 hexadecimal is refused; the cast alone would store it as 0.
    if (!TakeHex32(cursor, remaining, v) || v > 0xFFFF)
        return false;
    out = uint16_t(v);
    return true;
}

bool TakeI32(char*& cursor, int& remaining, int32_t& out) {
    uint32_t v;
    if (!TakeHex32(cursor, remaining, v))
        return false;
    // Negative numbers travel as their unsigned bit pattern: FFFFFFFF becomes -1.
    out = int32_t(v);
    return true;
}
}  // namespace

void EventReplyBody::Begin() {
    Restart();
    rows.clear();
}

int EventReplyBody::Allocate(uint32_t n, uint64_t& tokensPerRow) {
    tokensPerRow = 3;
    if (int rc = AllocateZeroed(rows, n))
        return rc;
    for (uint32_t i = 0; i < n; ++i)
        rows[i].rowIndex = i;
    return RC_OK;
}

bool EventReplyBody::TakeField(char*& cursor, int& remaining, uint32_t row, uint64_t field) {
    EventRow& r = rows[row];
    switch (field) {
    case 0: return TakeHex32(cursor, remaining, r.time);
    case 1: return TakeI32(cursor, remaining, r.firstId);
    default: return TakeI32(cursor, remaining, r.secondId);
    }
}

void PerfReplyBody::Begin(uint32_t nodeCount) {
    Restart();
    // Needed before the count token arrives, since Allocate derives the row width and the cell
    // total from it.
    nodes_ = nodeCount;
    slices.clear();
    cells.clear();
}

int PerfReplyBody::Allocate(uint32_t n, uint64_t& tokensPerRow) {
    // A time, then four values per node: 3 nodes make 13 tokens. Widening first keeps a large node
    // count from overflowing.
    tokensPerRow = 1 + uint64_t(nodes_) * 4;
    if (int rc = AllocateZeroed(slices, n))
        return rc;
    if (int rc = AllocateZeroed(cells, n, nodes_))
        return rc;
    for (uint32_t i = 0; i < n; ++i)
        slices[i].sliceIndex = i;
    return RC_OK;
}

bool PerfReplyBody::TakeField(char*& cursor, int& remaining, uint32_t row, uint64_t field) {
    if (field == 0)
        return TakeHex32(cursor, remaining, slices[row].time);
    uint64_t t = field - 1;
    // Cells lie row by row. With 3 nodes, field 7 of row 1 gives t = 6, so cell 1 * 3 + 1 = 4 and
    // value 2.
    PerfCell& c = cells[size_t(uint64_t(row) * nodes_ + t / 4)];
    return TakeHex32(cursor, remaining, c.values[t % 4]);
}

void ResponseReplyBody::Begin() {
    Restart();
    rows.clear();
}

int ResponseReplyBody::Allocate(uint32_t n, uint64_t& tokensPerRow) {
    tokensPerRow = 4;
    return AllocateZeroed(rows, n);
}

bool ResponseReplyBody::TakeField(char*& cursor, int& remaining, uint32_t row, uint64_t field) {
    ResponseRow& r = rows[row];
    switch (field) {
    case 0: return TakeI32(cursor, remaining, r.parentId);
    case 1: return TakeI32(cursor, remaining, r.nodeId);
    case 2: return TakeU16(cursor, remaining, r.value);
    default: return TakeU16(cursor, remaining, r.responseTime);
    }
}

void MailReplyBody::Begin() {
    Restart();
    rows.clear();
}

int MailReplyBody::Allocate(uint32_t n, uint64_t& tokensPerRow) {
    tokensPerRow = 7;
    return AllocateZeroed(rows, n);
}

bool MailReplyBody::TakeField(char*& cursor, int& remaining, uint32_t row, uint64_t field) {
    MailRow& r = rows[row];
    char* token;
    int n;
    switch (field) {
    case 0:
        // A sender must not be empty, while the recipient below may be.
        if (!TakeToken(cursor, remaining, token, n) || n == 0)
            return false;
        CopyTextCut(r.sender, sizeof r.sender, token, size_t(n));
        return true;
    case 1:
        if (!TakeToken(cursor, remaining, token, n))
            return false;
        CopyTextCut(r.recipient, sizeof r.recipient, token, size_t(n));
        return true;
    case 2: return TakeHex32(cursor, remaining, r.time);
    case 3: return TakeHex32(cursor, remaining, r.volume);
    case 4: return TakeHex32(cursor, remaining, r.duration);
    case 5: return TakeU16(cursor, remaining, r.sent);
    default: return TakeU16(cursor, remaining, r.received);
    }
}

UrlReplyBody::~UrlReplyBody() {
    FreeRows();
}

void UrlReplyBody::FreeRows() {
    // The url buffers come from malloc and the rows hold them as plain pointers, so clearing the
    // vector alone would leak them.
    for (UrlRow& r : rows)
        std::free(r.url);
    rows.clear();
}

void UrlReplyBody::Begin() {
    FreeRows();
    lines.clear();
    complete_ = false;
    bytes_ = 0;
}

int UrlReplyBody::Feed(char*& cursor, int& remaining) {
    while (remaining > 0) {
        if (complete_)
            return RC_EXTRA_DATA;
        // A line ends with its newline inside this frame.
        const char* nl = static_cast<const char*>(std::memchr(cursor, '\n', size_t(remaining)));
        if (!nl)
            return RC_BAD_RESPONSE;
        size_t length = size_t(nl - cursor);
        if (length == 0) {
            complete_ = true;
        } else {
            // Counts the string object as well as its text, so many short lines reach the limit
            // too.
            bytes_ += length + sizeof(std::string);
            if (bytes_ > kMaxReplyAllocation)
                return RC_NO_MEMORY;
            try {
                lines.emplace_back(cursor, length);
            } catch (...) {
                return RC_NO_MEMORY;
            }
        }
        cursor += length + 1;
        remaining -= int(length) + 1;
    }
    return RC_OK;
}

namespace {
// One comma-terminated hexadecimal field of a line.
bool TakeLineField(const char*& p, const char* end, uint32_t& out) {
    const char* comma = static_cast<const char*>(std::memchr(p, ',', size_t(end - p)));
    if (!comma || !HexValue32(p, int(comma - p), out))
        return false;
    p = comma + 1;
    return true;
}
}  // namespace

int UrlReplyBody::End() {
    if (!complete_)
        return RC_INCOMPLETE;
    FreeRows();
    try {
        // With the room reserved, push_back below does not reallocate, so it cannot throw and lose
        // the url just allocated.
        rows.reserve(lines.size());
    } catch (...) {
        return RC_NO_MEMORY;
    }
    for (const std::string& line : lines) {
        const char* p = line.data();
        const char* end = p + line.size();
        UrlRow r{};
        uint32_t user, site;
        // Five fields are consumed; what follows the fifth comma is the url, which may itself hold
        // commas or be empty.
        if (!TakeLineField(p, end, r.time) || !TakeLineField(p, end, user) ||
            !TakeLineField(p, end, site) || !TakeLineField(p, end, r.volume) ||
            !TakeLineField(p, end, r.duration))
            return RC_BAD_RESPONSE;
        r.userId = int32_t(user);
        r.siteId = int32_t(site);
        size_t n = size_t(end - p);
        r.url = static_cast<char*>(std::malloc(n + 1));
        // After this failure or a bad line, the rows already added keep their urls until Begin,
        // End or the destructor frees them.
        if (!r.url)
            return RC_NO_MEMORY;
        std::memcpy(r.url, p, n);
        r.url[n] = 0;
        rows.push_back(r);
    }
    return RC_OK;
}
