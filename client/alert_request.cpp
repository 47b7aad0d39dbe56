/*
 * Runs one alert request per call through a dialog object, with m_code choosing both the payload
 * and the reply parser. Fetching uses the caller's record both ways: its id goes out, and the next
 * alert overwrites it.
 */
#include "client/alert_request.h"

#include "client/write_lock.h"

int CAlertRequest::BuildPayload(unsigned char* payload, bool) {
    switch (m_code) {
    case REQ_GET_NEXT_ALERT: return BuildNextAlertPayload(m_record->id, payload);
    case REQ_STORE_ALERT: return BuildStoreAlertPayload(*m_record, payload);
    // Counting ends here without touching m_record, which is null for that request.
    default: return BuildCountAlertsPayload(payload);
    }
}

// Fresh parsers, so that nothing left from an earlier reply mixes into the next.
void CAlertRequest::BeginAttempt() {
    m_answerReply = RawAnswerReply();
    m_nextReply = NextAlertReply();
}

int CAlertRequest::ParseReply(char* data, int length, bool more) {
    if (m_code == REQ_GET_NEXT_ALERT) {
        int rc = m_nextReply.Frame(data, length, more);
        if (rc == RC_OK) {
            m_answer = m_nextReply.Answer();
            m_nextReply.Record(*m_record);
        }
        return rc;
    }
    int rc = m_answerReply.Frame(data, length, more);
    if (rc == RC_OK)
        m_answer = m_answerReply.Answer();
    return rc;
}

namespace {
uint32_t RunAlert(uint16_t code, AlertRecord* record) {
    CAlertRequest dlg(code, record);
    return dlg.Run() == 1 ? dlg.m_answer : 0;
}
}  // namespace

uint32_t CountAlerts() {
    return RunAlert(REQ_COUNT_ALERTS, nullptr);
}

uint32_t GetNextAlert(AlertRecord& record) {
    return RunAlert(REQ_GET_NEXT_ALERT, &record);
}

uint32_t StoreAlert(const AlertRecord& record) {
    if (theWriteLock.GetMode() != WLM_LOCK_HELD)
        return 0;
    // The request takes a pointer to a modifiable record, so it gets a copy of the const one.
    AlertRecord copy = record;
    return RunAlert(REQ_STORE_ALERT, &copy);
}
