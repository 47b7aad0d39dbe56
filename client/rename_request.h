// The node rename (code 18): a user's or site's display name and one-byte attribute, only while
// the write lock is held. Returns the service's answer, 0 on any failure.
#pragma once
#include <string>

#include "client/reply_fixed.h"
#include "client/reply_request.h"

class CRenameRequest : public CFamilyRequest {
public:
    CRenameRequest(int32_t nodeId, uint32_t attribute, const char* name)
        : m_nodeId(nodeId), m_attribute(attribute), m_name(name ? name : "") {}

    int BuildPayload(unsigned char* payload, bool firstFrame) override;
    int ParseReply(char* data, int length, bool more) override;
    void BeginAttempt() override { m_reply = RenameReply(); }

    int32_t m_nodeId;
    uint32_t m_attribute;
    std::string m_name;
    uint32_t m_answer = 0;

private:
    RenameReply m_reply;
};

uint32_t RenameNode(int32_t nodeId, uint32_t attribute, const char* name);
