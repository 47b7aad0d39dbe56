/*
 * Runs the count, read, store and delete requests as a dialog that picks the payload by code and
 * keeps the answer from a reply that parsed without error. The free functions at the end go
 * through RunSchedule, and BeginAttempt clears the send position and the reply parser, so an
 * attempt starts from nothing.
 */
#include "client/schedule_request.h"

#include "client/write_lock.h"

void CScheduleRequest::BeginAttempt() {
    m_idIndex = 0;
    m_sending = false;
    m_reply = ScheduleReply(m_code);
}

int CScheduleRequest::BuildPayload(unsigned char* payload, bool firstFrame) {
    switch (m_code) {
    case REQ_GET_NEXT_SCHEDULE:
    case REQ_STORE_SCHEDULE:
        // Lets MoreToSend look at m_idIndex; the count and delete codes leave the flag false, so
        // it reports nothing more for them.
        m_sending = true;
        return BuildSchedulePayload(m_code, *m_record, firstFrame, m_idIndex, payload);
    case REQ_DELETE_SCHEDULE: return BuildDeleteSchedulePayload(m_id, payload);
    default: return BuildCountSchedulesPayload(payload);
    }
}

int CScheduleRequest::ParseReply(char* data, int length, bool more) {
    int rc = m_reply.Frame(data, length, more);
    if (rc == RC_OK) {
        m_answer = m_reply.Answer();
        if (m_code == REQ_GET_NEXT_SCHEDULE || m_code == REQ_STORE_SCHEDULE)
            m_reply.TakeRecord(*m_record);
    }
    return rc;
}

namespace {
uint32_t RunSchedule(uint16_t code, ScheduleRecord* record, uint32_t id) {
    CScheduleRequest dlg(code, record, id);
    // A service answer of 0 looks the same to the caller as a failed run.
    return dlg.Run() == 1 ? dlg.m_answer : 0;
}

bool LockHeld() {
    return theWriteLock.GetMode() == WLM_LOCK_HELD;
}
}  // namespace

uint32_t CountSchedules() {
    return RunSchedule(REQ_COUNT_SCHEDULES, nullptr, 0);
}

uint32_t GetNextSchedule(ScheduleRecord& record) {
    return RunSchedule(REQ_GET_NEXT_SCHEDULE, &record, 0);
}

uint32_t StoreSchedule(ScheduleRecord& record) {
    return LockHeld() ? RunSchedule(REQ_STORE_SCHEDULE, &record, 0) : 0;
}

uint32_t DeleteSchedule(uint32_t id) {
    return LockHeld() ? RunSchedule(REQ_DELETE_SCHEDULE, nullptr, id) : 0;
}
