// CNodeList: the nodes the service knows (request code 7), kept after the request ends.
//
//   CNodeList nodes;
//   if (nodes.Fetch(0, 1))
//       for (int i = 0; i < nodes.GetCount(); ++i) use(nodes.GetEntry(i));
#pragma once
#include "client/reply_nodes.h"
#include "client/reply_request.h"

class CNodeListSocket : public CFamilySocket {
public:
    using CFamilySocket::CFamilySocket;
};

class CNodeList : public CFamilyRequest {
public:
    // Frees the entries, then runs code 7 with the two parameters: true when it succeeded.
    bool Fetch(uint16_t first, uint16_t second);
    void ResetRequest() override;

    int GetCount() const { return m_data.Count(); }
    const NodeEntry* GetEntry(int index) const;
    // User ids compare by their low 16 bits; null for an unknown node.
    const NodeEntry* Find(int32_t id) const { return m_data.Find(id); }

    int BuildPayload(unsigned char* payload, bool firstFrame) override;
    int ParseReply(char* data, int length, bool more) override;
    void BeginAttempt() override { m_data.Begin(); }

    NodeListData m_data;
    uint16_t m_first = 0, m_second = 0;
};
