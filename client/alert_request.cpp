#include "client/alert_request.h"

#include "client/write_lock.h"

int CAlertRequest::BuildPayload(unsigned char* payload, bool) {
    switch (m_code) {
    case REQ_GET_NEXT_ALERT: return BuildNextAlertPayload(m_record->id, payload);
    case REQ_STORE_ALERT: return BuildStoreAlertPayload(*m_record, payload);
    default: return BuildCountAlertsPayload(payload);
    }
}

int CAlertRequest::ParseReply(char* data, int length, bool more) {
    if (m_code == REQ_GET_NEXT_ALERT)
        return ParseNextAlertReply(data, length, more, m_answer, *m_record);
    return ParseAlertAnswer(data, length, more, m_answer);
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
    AlertRecord copy = record;
    return RunAlert(REQ_STORE_ALERT, &copy);
}
