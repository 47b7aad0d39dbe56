/*
 * Fetches the node list and keeps it for lookups: reply frames go into m_data, which BeginAttempt
 * restarts and ResetRequest clears.
 */
#include "client/node_list.h"

bool CNodeList::Fetch(uint16_t first, uint16_t second) {
    // Clearing first means a failed fetch cannot leave the previous list behind.
    ResetRequest();
    m_first = first;
    m_second = second;
    return Run() == 1;
}

void CNodeList::ResetRequest() {
    m_data.Clear();
    CRequestDlg::ResetRequest();
}

const NodeEntry* CNodeList::GetEntry(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_data.entries[size_t(index)];
}

int CNodeList::BuildPayload(unsigned char* payload, bool) {
    return BuildNodeListPayload(m_first, m_second, payload);
}

int CNodeList::ParseReply(char* data, int length, bool more) {
    return m_data.Frame(data, length, more);
}
