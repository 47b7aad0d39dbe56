// The blocking rules: the whole list (code 2) and the change of one rule (codes 3, 4, 5, an
// upload acknowledged frame by frame). The rules page holds the write lock meanwhile.
//
//   CRuleListRequest rules;
//   if (rules.Load()) for (int i = 0; i < rules.GetCount(); ++i) rules.GetRule(i, record);
//   int id = AddRule(record, ids);   // ids zero-terminated; -1 on failure
#pragma once
#include <memory>

#include "client/reply_request.h"
#include "client/reply_upload.h"
#include "client/rule_record.h"

class CRuleListSocket : public CFamilySocket {
public:
    using CFamilySocket::CFamilySocket;
};

class CRuleUpdateSocket : public CFamilySocket {
public:
    using CFamilySocket::CFamilySocket;
};

class CRuleListRequest : public CFamilyRequest {
public:
    bool Load();
    void ResetRequest() override;

    int GetCount() const { return m_data.GetCount(); }
    bool GetRule(int index, RuleRecord& record) const { return m_data.GetRule(index, record); }
    int GetUserCount(int index) const { return m_data.GetUserCount(index); }
    bool GetUsers(int index, uint32_t* array) const { return m_data.GetUsers(index, array); }

    int BuildPayload(unsigned char* payload, bool firstFrame) override;
    int ParseReply(char* data, int length, bool more) override;
    void BeginAttempt() override { m_data.Begin(); }

    RuleListData m_data;
};

class CRuleUpdateRequest : public CFamilyRequest {
public:
    CRuleUpdateRequest(uint16_t code, uint32_t ruleId, const RuleRecord* rule, const uint32_t* ids,
                       uint32_t idCount)
        : m_code(code), m_ruleId(ruleId), m_rule(rule), m_ids(ids), m_idCount(idCount) {}

    // False when a text of the rule could never fit a frame: nothing may be sent then.
    bool Prepare();

    int BuildPayload(unsigned char* payload, bool firstFrame) override;
    bool MoreToSend() const override { return m_upload && !m_upload->Done(); }
    bool Acknowledged() const override { return true; }
    int ParseReply(char* data, int length, bool more) override;
    void BeginAttempt() override;

    uint16_t m_code;
    uint32_t m_ruleId;
    const RuleRecord* m_rule;  // the caller's; null for code 5
    const uint32_t* m_ids;     // the caller's
    uint32_t m_idCount;
    int m_answer = -1;

private:
    std::unique_ptr<UploadFramer> m_upload;
    HexAnswerReply m_reply;
};

// The new rule's id, or -1. ids zero-terminated; the counted forms also carry a user id of 0.
int AddRule(const RuleRecord& rule, const uint32_t* ids);
int AddRule(const RuleRecord& rule, const uint32_t* ids, uint32_t idCount);
// The service's answer, or -1.
int ModifyRule(uint32_t id, const RuleRecord& rule, const uint32_t* ids);
int ModifyRule(uint32_t id, const RuleRecord& rule, const uint32_t* ids, uint32_t idCount);
bool DeleteRule(uint32_t id);
