// Scheduled reports: counted, read one at a time after a given id, stored and deleted (these
// two only while the write lock is held). Each function returns the service's answer, 0 on any
// failure after the dialog has shown it.
#pragma once
#include "client/reply_request.h"
#include "client/schedule_record.h"

class CScheduleRequest : public CFamilyRequest {
public:
    CScheduleRequest(uint16_t code, ScheduleRecord* record, uint32_t id = 0)
        : m_code(code), m_record(record), m_id(id), m_reply(code) {}

    int BuildPayload(unsigned char* payload, bool firstFrame) override;
    bool MoreToSend() const override { return m_sending && m_idIndex != 0; }
    int ParseReply(char* data, int length, bool more) override;
    void BeginAttempt() override;

    uint16_t m_code;
    ScheduleRecord* m_record;  // the caller's (codes 9 and 10)
    uint32_t m_id;             // code 11
    uint32_t m_answer = 0;

private:
    uint32_t m_idIndex = 0;
    bool m_sending = false;
    ScheduleReply m_reply;
};

uint32_t CountSchedules();
// record.id: the previous schedule (0 for the first); replaced by the next one on success.
uint32_t GetNextSchedule(ScheduleRecord& record);
// The record is replaced by the service's stored form on success.
uint32_t StoreSchedule(ScheduleRecord& record);
uint32_t DeleteSchedule(uint32_t id);
