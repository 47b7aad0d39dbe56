// Scheduled reports on the wire (codes 8 to 11): the 124-byte head, little-endian, and the
// report request that travels behind it as text. Portable.
#pragma once
#include <cstddef>
#include <cstdint>

#include "client/report_request.h"

constexpr int kScheduleHeadSize = 124;

#pragma pack(push, 4)
struct ScheduleRecord {
    uint32_t id;
    uint32_t commandId;
    uint32_t enabled;
    char title[32];
    uint32_t rhythm;    // 1 daily, 2 weekly, 3 monthly
    uint32_t day;       // weekly: 0 to 6 from Sunday; monthly: day of the month
    uint32_t time;      // minutes after midnight
    uint32_t delivery;  // 1 e-mail, 2 file
    char target[64];    // e-mail address or file name
    ReportRequest request;
};
#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(ScheduleRecord, rhythm) == 44);
static_assert(offsetof(ScheduleRecord, target) == 60);
static_assert(offsetof(ScheduleRecord, request) == 124, "the head is 124 bytes");
#endif

void WriteScheduleHead(const ScheduleRecord& schedule, unsigned char* out);
// Every text field of the result ends in a NUL.
void ReadScheduleHead(const unsigned char* in, ScheduleRecord& schedule);

// Code 8 and 11 payloads; each returns its length.
int BuildCountSchedulesPayload(unsigned char* payload);
int BuildDeleteSchedulePayload(uint32_t id, unsigned char* payload);
// Code 9 or 10: the first frame the head and the request text with as many " %u" ids as fit
// behind it, later frames an empty text and the next ids; each text ends in a NUL and no id is
// split. idIndex returns to 0 once the last id is in. Returns the payload length.
int BuildSchedulePayload(uint16_t code, const ScheduleRecord& schedule, bool firstFrame,
                         uint32_t& idIndex, unsigned char* payload);

// Replies: every code a big-endian u32 answer; codes 9 and 10 then the head and the request
// text, whose ids may go on in further NUL-terminated texts and frames. The record is replaced
// only when the reply is whole.
class ScheduleReply {
public:
    explicit ScheduleReply(uint16_t code) : code_(code) {}
    // kReplyContinue (-1) while the reply goes on, else the result code.
    int Frame(char* data, int length, bool more);
    uint32_t Answer() const { return answer_; }
    // Moves the parsed head and request into schedule (codes 9 and 10, after success).
    void TakeRecord(ScheduleRecord& schedule);

private:
    int Text(const char* text, int length);
    uint16_t code_;
    int state_ = 0;  // 0 answer, 1 request text, 2 more ids, 3 complete
    uint32_t answer_ = 0;
    uint32_t idsRead_ = 0;
    ScheduleRecord scratch_{};
};
