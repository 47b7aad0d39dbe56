#include "client/response_limits_request.h"

#include "client/reply_fixed.h"

int CResponseLimitsRequest::BuildPayload(unsigned char* payload, bool) {
    return BuildGetResponseLimitsPayload(payload);
}

int CResponseLimitsRequest::ParseReply(char* data, int length, bool more) {
    uint32_t words[3];
    int rc = ParseResponseLimitsReply(data, length, more, m_answer, words);
    if (rc == RC_OK) {
        m_record->reserved = words[0];
        m_record->upperMs = words[1];
        m_record->lowerMs = words[2];
    }
    return rc;
}

uint32_t GetResponseLimits(ResponseLimits& record) {
    CResponseLimitsRequest dlg(&record);
    return dlg.Run() == 1 ? dlg.m_answer : 0;
}
