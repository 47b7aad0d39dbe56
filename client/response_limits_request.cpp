/*
 * Fetches the service's response-time limits and copies the reply's first three words into the
 * caller's record once the reply has parsed.
 */
#include "client/response_limits_request.h"


int CResponseLimitsRequest::BuildPayload(unsigned char* payload, bool) {
    return BuildGetResponseLimitsPayload(payload);
}

int CResponseLimitsRequest::ParseReply(char* data, int length, bool more) {
    int rc = m_reply.Frame(data, length, more);
    // Any other code leaves the answer and the record as they were.
    if (rc == RC_OK) {
        m_answer = m_reply.Answer();
        m_record->reserved = m_reply.Word(0);
        m_record->upperMs = m_reply.Word(1);
        m_record->lowerMs = m_reply.Word(2);
    }
    return rc;
}

uint32_t GetResponseLimits(ResponseLimits& record) {
    CResponseLimitsRequest dlg(&record);
    return dlg.Run() == 1 ? dlg.m_answer : 0;
}
