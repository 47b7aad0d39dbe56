/*
 * Converts alerts between the struct and their wire form and builds the payloads that carry them.
 * Fixed offsets keep struct padding and host byte order out of the record. Each payload opens with
 * a big-endian request code, while the record's numbers are little-endian.
 */
#include "client/alert_record.h"

#include <cstring>

#include "client/protocol.h"
#include "client/reply_upload.h"

// Copies the bits with memcpy, as reading a double through an integer pointer is undefined, and
// writes the low half first.
void PutDoubleLE(unsigned char* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    PutU32LE(p, uint32_t(bits));
    PutU32LE(p + 4, uint32_t(bits >> 32));
}

double GetDoubleLE(const unsigned char* p) {
    uint64_t bits = GetU32LE(p) | (uint64_t(GetU32LE(p + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

void WriteAlertRecord(const AlertRecord& a, unsigned char* out) {
    PutU32LE(out + 0, a.id);
    PutU32LE(out + 4, a.type);
    std::memcpy(out + 8, a.text, 32);
    PutU32LE(out + 40, a.enabled);
    PutU32LE(out + 44, a.windowStart);
    PutU32LE(out + 48, a.windowEnd);
    PutU32LE(out + 52, a.interval);
    PutU32LE(out + 56, a.dailyTime);
    PutDoubleLE(out + 60, a.threshold);
    std::memcpy(out + 68, a.email, 64);
}

void ReadAlertRecord(const unsigned char* in, AlertRecord& a) {
    a.id = GetU32LE(in + 0);
    a.type = GetU32LE(in + 4);
    std::memcpy(a.text, in + 8, 32);
    // The wire bytes may fill the whole field, so the last one is given up for the terminator.
    a.text[31] = 0;
    a.enabled = GetU32LE(in + 40);
    a.windowStart = GetU32LE(in + 44);
    a.windowEnd = GetU32LE(in + 48);
    a.interval = GetU32LE(in + 52);
    a.dailyTime = GetU32LE(in + 56);
    a.threshold = GetDoubleLE(in + 60);
    std::memcpy(a.email, in + 68, 64);
    a.email[63] = 0;
}

int BuildCountAlertsPayload(unsigned char* payload) {
    PutU16BE(payload, REQ_COUNT_ALERTS);
    return 2;
}

int BuildNextAlertPayload(uint32_t previousId, unsigned char* payload) {
    PutU16BE(payload, REQ_GET_NEXT_ALERT);
    PutU32LE(payload + 2, previousId);
    return 6;
}

int BuildStoreAlertPayload(const AlertRecord& alert, unsigned char* payload) {
    PutU16BE(payload, REQ_STORE_ALERT);
    WriteAlertRecord(alert, payload + 2);
    // The code and the record make 134 bytes, which the caller's buffer must hold.
    return 2 + kAlertRecordSize;
}
