// Alerts, read one at a time (each request asks for the alert after a given id) and stored one
// at a time (only while the write lock is held). Each function returns the service's answer,
// 0 on any failure after the dialog has shown it.
#pragma once
#include "client/alert_record.h"
#include "client/reply_request.h"

class CAlertRequest : public CFamilyRequest {
public:
    CAlertRequest(uint16_t code, AlertRecord* record) : m_code(code), m_record(record) {}

    int BuildPayload(unsigned char* payload, bool firstFrame) override;
    int ParseReply(char* data, int length, bool more) override;
    void BeginAttempt() override;

    uint16_t m_code;
    AlertRecord* m_record;  // the caller's: sent (21), first word sent and filled (20)
    uint32_t m_answer = 0;

private:
    RawAnswerReply m_answerReply;
    NextAlertReply m_nextReply;
};

uint32_t CountAlerts();
// record.id: the previous alert (0 for the first); replaced by the next alert on success.
uint32_t GetNextAlert(AlertRecord& record);
uint32_t StoreAlert(const AlertRecord& record);
