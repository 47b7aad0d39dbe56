// CReportSocket: the connection of one report query (request code 1). It sends the request
// text and its ids over as many frames as they need, hands every reply frame to its report data
// and closes right after the result, so a report query never sends "DONE".
#pragma once
#include "client/report_data.h"
#include "client/request_socket.h"

class CReportSocket : public CRequestSocket, public ReportConnection {
public:
    explicit CReportSocket(DVGReportData* owner) : m_owner(owner) {}

    // Creates the connection and connects; null (after the failure went to the report data's
    // Finish) when that fails at once.
    static CReportSocket* Open(DVGReportData* owner);

    void BuildRequest(unsigned char* frame) override;
    int HandleReply(char* data, unsigned length, int more) override;
    void SendPending(int error) override;
    void Finish(int code) override;
    void Reset() override;
    void Drain() override { CRequestSocket::Drain(); }

    DVGReportData* m_owner;  // not owned
    uint32_t m_idIndex = 0;  // next id to send; 0 when all are sent
    bool m_firstFrame = true;
    int m_done = 0;
};

// Makes report queries open CReportSocket connections (g_openReportConnection).
void UseReportSockets();
