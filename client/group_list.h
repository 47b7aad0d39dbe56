// CGroupList: the service's groups of users (code 14, after the node list), edited in memory
// and stored (code 15, an upload acknowledged frame by frame). Loaded for editing, it holds the
// write lock until it is saved, reloaded or destroyed.
//
//   CGroupList groups;
//   if (groups.Load(true)) { uint32_t id = groups.AddGroup("Sales"); ...; groups.Save(); }
#pragma once
#include <memory>

#include "client/node_list.h"
#include "client/reply_groups.h"
#include "client/reply_request.h"

class CGroupSocket : public CFamilySocket {
public:
    using CFamilySocket::CFamilySocket;
};

class CGroupList : public CFamilyRequest {
public:
    ~CGroupList() override;

    bool Load(bool takeLock);
    bool Save();
    void ResetRequest() override;

    bool GetNextGroupId(uint32_t& id) const { return m_data.GetNextGroupId(id); }
    bool GetName(uint32_t id, char* buffer, size_t size) const { return m_data.GetName(id, buffer, size); }
    int GetMembers(uint32_t id, int32_t* array, int n) const { return m_data.GetMembers(id, array, n); }
    uint32_t AddGroup(const char* name) { return m_data.AddGroup(name); }
    bool DeleteGroup(uint32_t id) { return m_data.DeleteGroup(id); }
    bool SetMembers(uint32_t id, const int32_t* ids, int n) { return m_data.SetMembers(id, ids, n); }
    uint32_t GetKind(uint32_t id) const { return m_data.GetKind(id); }
    bool SetKind(uint32_t id, uint32_t value) { return m_data.SetKind(id, value); }
    int GetGroupCount() const { return m_data.GroupCount(); }
    bool HoldsLock() const { return !m_lockNotHeld; }

    int BuildPayload(unsigned char* payload, bool firstFrame) override;
    bool MoreToSend() const override;
    bool Acknowledged() const override { return m_code == REQ_STORE_GROUPS; }
    int ParseReply(char* data, int length, bool more) override;
    void BeginAttempt() override;

    GroupListData m_data;
    CNodeList m_nodes;
    int m_ownsRecords = 1;
    int m_lockNotHeld = 1;
    uint32_t m_answer = 0;
    int m_changedCount = 0;
    uint16_t m_code = REQ_GET_GROUPS;

private:
    void ReleaseLock();
    std::unique_ptr<UploadFramer> m_upload;
    RawAnswerReply m_storeReply;
};
