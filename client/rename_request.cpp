/*
 * Renames a node in one request, after RenameNode has checked the lock and tried the payload in a
 * scratch buffer; a zero result covers refusal, failure and a zero answer alike.
 */
#include "client/rename_request.h"

#include "client/write_lock.h"

int CRenameRequest::BuildPayload(unsigned char* payload, bool) {
    return BuildRenamePayload(m_nodeId, m_attribute, m_name.c_str(), payload);
}

int CRenameRequest::ParseReply(char* data, int length, bool more) {
    int rc = m_reply.Frame(data, length, more);
    // On any other code m_answer keeps its earlier value.
    if (rc == RC_OK)
        m_answer = m_reply.Answer();
    return rc;
}

uint32_t RenameNode(int32_t nodeId, uint32_t attribute, const char* name) {
    if (theWriteLock.GetMode() != WLM_LOCK_HELD)
        return 0;
    // A name that could never fit a frame is refused before anything is sent.
    unsigned char probe[kMaxPayload];
    if (BuildRenamePayload(nodeId, attribute, name, probe) < 0)
        return 0;
    CRenameRequest dlg(nodeId, attribute, name);
    return dlg.Run() == 1 ? dlg.m_answer : 0;
}
