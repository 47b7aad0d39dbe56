// The response-time limits (code 22). The console never sets them (code 23).
#pragma once
#include "client/reply_fixed.h"
#include "client/reply_request.h"
#include "client/response_limits.h"

class CResponseLimitsRequest : public CFamilyRequest {
public:
    explicit CResponseLimitsRequest(ResponseLimits* record) : m_record(record) {}

    int BuildPayload(unsigned char* payload, bool firstFrame) override;
    int ParseReply(char* data, int length, bool more) override;
    void BeginAttempt() override { m_reply = ResponseLimitsReply(); }

    ResponseLimits* m_record;
    uint32_t m_answer = 0;

private:
    ResponseLimitsReply m_reply;
};

// The answer, 0 on failure; record is filled on success only.
uint32_t GetResponseLimits(ResponseLimits& record);
