// Alerts on the wire (codes 19 to 21): the 132-byte record, little-endian, written and read
// byte by byte. Portable.
#pragma once
#include <cstddef>
#include <cstdint>

#include "client/reply_upload.h"

constexpr int kAlertRecordSize = 132;

#pragma pack(push, 4)
struct AlertRecord {
    uint32_t id;        // 0 for a new alert
    uint32_t type;      // 0 threshold checked at an interval, 1 daily
    char text[32];
    uint32_t enabled;
    uint32_t windowStart;  // minutes after midnight
    uint32_t windowEnd;
    uint32_t interval;     // hours
    uint32_t dailyTime;    // minutes after midnight
    double threshold;      // hours
    char email[64];
};
#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(AlertRecord) == 132, "the 32-bit record is 132 bytes");
static_assert(offsetof(AlertRecord, threshold) == 60);
static_assert(offsetof(AlertRecord, email) == 68);
#endif

void WriteAlertRecord(const AlertRecord& alert, unsigned char* out);
// Every text field of the result ends in a NUL, whatever the bytes held.
void ReadAlertRecord(const unsigned char* in, AlertRecord& alert);

// Payloads after the header; each returns its length.
int BuildCountAlertsPayload(unsigned char* payload);                         // code 19
int BuildNextAlertPayload(uint32_t previousId, unsigned char* payload);      // code 20
int BuildStoreAlertPayload(const AlertRecord& alert, unsigned char* payload);  // code 21

// Replies: 19 and 21 a raw u32 (RawAnswerReply); 20 a raw u32 and the record.
class NextAlertReply : public FixedReply {
public:
    NextAlertReply() : FixedReply(4 + kAlertRecordSize) {}
    uint32_t Answer() const { return U32LE(0); }
    // The next alert, once the reply has succeeded (else the record stays as it was).
    void Record(AlertRecord& alert) const {
        if (Succeeded())
            ReadAlertRecord(Bytes() + 4, alert);
    }
};

// Shared by the raw double fields of records.
void PutDoubleLE(unsigned char* p, double v);
double GetDoubleLE(const unsigned char* p);
