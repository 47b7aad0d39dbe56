/*
 * Loads the list of blocking rules, and adds, changes or deletes a single rule. The list reply is
 * collected frame by frame in m_data. The three kinds of change share RunRuleUpdate, which has the
 * upload built once as a check and starts the exchange only if that succeeded.
 */
#include "client/rule_requests.h"

#include "client/reply_upload.h"

bool CRuleListRequest::Load() {
    ResetRequest();
    return Run() == 1;
}

void CRuleListRequest::ResetRequest() {
    m_data.Clear();
    CRequestDlg::ResetRequest();
}

int CRuleListRequest::BuildPayload(unsigned char* payload, bool) {
    PutU16BE(payload, REQ_GET_RULES);
    return 2;
}

int CRuleListRequest::ParseReply(char* data, int length, bool more) {
    return m_data.Frame(data, length, more);
}

bool CRuleUpdateRequest::Prepare() {
    BeginAttempt();
    return m_upload != nullptr;
}

// Builds a new framer on each call, so a repeated attempt starts again from the first frame. The
// rule and ids are read through the caller's pointers, which must stay valid until the run ends.
void CRuleUpdateRequest::BeginAttempt() {
    m_reply.Begin();
    auto upload = std::make_unique<UploadFramer>(m_code, 0);
    if (BuildRuleUpload(m_code, m_ruleId, m_rule, m_ids, m_idCount, *upload))
        m_upload = std::move(upload);
    else
        m_upload.reset();
}

int CRuleUpdateRequest::BuildPayload(unsigned char* payload, bool) {
    // Needs the framer that a successful BeginAttempt left in m_upload.
    return m_upload->BuildNext(payload);
}

int CRuleUpdateRequest::ParseReply(char* data, int length, bool more) {
    int rc = m_reply.Frame(data, length, more);
    if (rc == RC_OK)
        m_answer = int(m_reply.Answer());
    return rc;
}

namespace {
bool RunRuleUpdate(uint16_t code, uint32_t id, const RuleRecord* rule, const uint32_t* ids,
                   uint32_t idCount, int& answer) {
    answer = -1;
    CRuleUpdateRequest dlg(code, id, rule, ids, idCount);
    if (!dlg.Prepare())
        return false;  // a message or site text too long for any frame: nothing is sent
    if (dlg.Run() != 1)
        return false;
    answer = dlg.m_answer;
    return true;
}
}  // namespace

int AddRule(const RuleRecord& rule, const uint32_t* ids, uint32_t idCount) {
    int answer;
    // A new rule has no id yet, so 0 goes out in its place.
    return RunRuleUpdate(REQ_ADD_RULE, 0, &rule, ids, idCount, answer) ? answer : -1;
}

int AddRule(const RuleRecord& rule, const uint32_t* ids) {
    return AddRule(rule, ids, CountZeroTerminated(ids));
}

int ModifyRule(uint32_t id, const RuleRecord& rule, const uint32_t* ids, uint32_t idCount) {
    int answer;
    return RunRuleUpdate(REQ_MODIFY_RULE, id, &rule, ids, idCount, answer) ? answer : -1;
}

int ModifyRule(uint32_t id, const RuleRecord& rule, const uint32_t* ids) {
    return ModifyRule(id, rule, ids, CountZeroTerminated(ids));
}

bool DeleteRule(uint32_t id) {
    int answer;
    // The service's answer is dropped; true says only that Run succeeded.
    return RunRuleUpdate(REQ_DELETE_RULE, id, nullptr, nullptr, 0, answer);
}
