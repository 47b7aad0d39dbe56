/*
 * Converts scheduled reports between records and payloads. Outgoing, BuildSchedulePayload puts the
 * fixed head and the request text in the first frame and spreads a long id list over later ones.
 * Incoming, ScheduleReply::Frame reads the answer and head, then passes each text to Text, which
 * fills scratch_ until the announced ids are in. TakeRecord hands the result to the caller and
 * belongs after a Frame call that returned RC_OK.
 */
#include "client/schedule_record.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "client/protocol.h"
#include "client/reply_text.h"
#include "client/reply_upload.h"

void WriteScheduleHead(const ScheduleRecord& s, unsigned char* out) {
    PutU32LE(out + 0, s.id);
    PutU32LE(out + 4, s.commandId);
    PutU32LE(out + 8, s.enabled);
    std::memcpy(out + 12, s.title, 32);
    PutU32LE(out + 44, s.rhythm);
    PutU32LE(out + 48, s.day);
    PutU32LE(out + 52, s.time);
    PutU32LE(out + 56, s.delivery);
    std::memcpy(out + 60, s.target, 64);
}

void ReadScheduleHead(const unsigned char* in, ScheduleRecord& s) {
    s.id = GetU32LE(in + 0);
    s.commandId = GetU32LE(in + 4);
    s.enabled = GetU32LE(in + 8);
    std::memcpy(s.title, in + 12, 32);
    // A title that fills all 32 bytes loses its last one here, so string functions stop inside the
    // field.
    s.title[31] = 0;
    s.rhythm = GetU32LE(in + 44);
    s.day = GetU32LE(in + 48);
    s.time = GetU32LE(in + 52);
    s.delivery = GetU32LE(in + 56);
    std::memcpy(s.target, in + 60, 64);
    s.target[63] = 0;
}

int BuildCountSchedulesPayload(unsigned char* payload) {
    PutU16BE(payload, REQ_COUNT_SCHEDULES);
    return 2;
}

int BuildDeleteSchedulePayload(uint32_t id, unsigned char* payload) {
    PutU16BE(payload, REQ_DELETE_SCHEDULE);
    PutU32BE(payload + 2, id);
    return 6;
}

// The caller keeps idIndex between frames and must pass 0 with the first one, since firstFrame
// does not reset it.
int BuildSchedulePayload(uint16_t code, const ScheduleRecord& s, bool firstFrame,
                         uint32_t& idIndex, unsigned char* payload) {
    PutU16BE(payload, code);
    int offset = 2;
    int area = kRequestTextArea;  // the text, its NUL included
    if (firstFrame) {
        WriteScheduleHead(s, payload + 2);
        offset += kScheduleHeadSize;
        area -= kScheduleHeadSize;
    }
    char* text = reinterpret_cast<char*>(payload + offset);
    int length = 0;
    if (firstFrame) {
        std::string head = FormatRequestHead(s.request);
        length = int(head.size());
        if (length > area - 1)
            length = area - 1;
        std::memcpy(text, head.data(), size_t(length));
    }
    const ReportRequest& r = s.request;
    char id[16];
    while (r.ids && idIndex < r.idCount) {
        // An id goes in whole or waits for the next frame: 1234 becomes a space and four digits, 5
        // characters, and needs 6 free bytes because the closing NUL must still fit.
        int n = std::snprintf(id, sizeof id, " %u", r.ids[idIndex]);
        if (length + n + 1 > area)
            break;
        std::memcpy(text + length, id, size_t(n));
        length += n;
        ++idIndex;
    }
    if (idIndex >= r.idCount)
        idIndex = 0;
    text[length] = 0;
    return offset + length + 1;
}

int ScheduleReply::Frame(char* data, int length, bool more) {
    char* cursor = data;
    int remaining = length;
    if (state_ == 0 && remaining > 0) {
        // Only the first frame with data is tested for an error reply; later ones carry on the
        // request text.
        if (int error = ParseErrorReply(data, length); error >= 0)
            return error;
        bool withRecord = code_ == REQ_GET_NEXT_SCHEDULE || code_ == REQ_STORE_SCHEDULE;
        // With a record this is 4 + 124 = 128 bytes, which must arrive together in one frame.
        int fixed = 4 + (withRecord ? kScheduleHeadSize : 0);
        if (remaining < fixed)
            return RC_BAD_RESPONSE;
        answer_ = GetU32BE(reinterpret_cast<unsigned char*>(cursor));
        if (withRecord)
            ReadScheduleHead(reinterpret_cast<unsigned char*>(cursor) + 4, scratch_);
        cursor += fixed;
        remaining -= fixed;
        // A bare answer is whole at once, but the reply's end must still be seen.
        state_ = withRecord ? 1 : 3;
    }
    while (remaining > 0) {
        if (state_ == 3)
            return RC_EXTRA_DATA;
        const char* text;
        int n;
        if (!TakeText(cursor, remaining, text, n))
            return RC_BAD_RESPONSE;
        if (int rc = Text(text, n))
            return rc;
    }
    if (!more)
        return state_ == 3 ? RC_OK : RC_INCOMPLETE;
    return kReplyContinue;
}

// Takes one NUL-terminated text. With 5 ids announced and 3 in the first text, idsRead_ becomes 3
// and state_ stays 2; a second text with the other 2 moves it to 3.
int ScheduleReply::Text(const char* text, int /*length*/) {
    ReportRequest& r = scratch_.request;
    size_t used = 0;
    if (state_ == 1) {
        if (!ParseRequestHead(text, r, &used))
            return RC_BAD_RESPONSE;
        uint32_t count = r.idCount;
        r.FreeIds();
        // The count is set again only once a block stands behind it, so a refused count never
        // leaves idCount promising ids that are not there.
        r.idCount = 0;
        // A list that cannot be allocated makes the reply malformed.
        if (count > kMaxRequestIds)
            return RC_BAD_RESPONSE;
        if (count) {
            uint32_t* block = AllocIdBlock(count);
            if (!block)
                return RC_BAD_RESPONSE;
            r.ids = block;
            r.idCount = count;
        }
        idsRead_ = 0;
        state_ = 2;
    }
    // The text that held the head continues here, just after the head; a later text holds ids from
    // its first character.
    size_t idUsed = 0;
    idsRead_ += ParseRequestIds(text + used, r.ids + idsRead_, r.idCount - idsRead_, &idUsed);
    used += idUsed;
    if (idsRead_ < r.idCount) {
        // The ids go on in the next text; this one must hold nothing else.
        for (const char* p = text + used; *p; ++p)
            if (!std::isspace(static_cast<unsigned char>(*p)))
                return RC_BAD_RESPONSE;
        return RC_OK;
    }
    for (const char* p = text + used; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return RC_BAD_RESPONSE;
    state_ = 3;
    return RC_OK;
}

void ScheduleReply::TakeRecord(ScheduleRecord& schedule) {
    unsigned char head[kScheduleHeadSize];
    // Going through the wire form copies the head fields alone and leaves the request to the steps
    // below.
    WriteScheduleHead(scratch_, head);
    ReadScheduleHead(head, schedule);
    // The id block moves over as it is: nothing to allocate, nothing that can fail.
    uint32_t* ids = scratch_.request.ids;
    uint32_t count = scratch_.request.idCount;
    // Detached before the assignment, so that no ids are copied and scratch_ gives up the block. A
    // second call would therefore hand over no ids.
    scratch_.request.ids = nullptr;
    scratch_.request.idCount = 0;
    schedule.request = scratch_.request;
    schedule.request.ids = ids;
    schedule.request.idCount = count;
}
