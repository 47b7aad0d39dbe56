/*
 * Loads the groups for editing and uploads the changed ones, with m_code telling the overridden
 * steps which request is running. Save builds its upload from the records in memory, so
 * m_ownsRecords guards them: Load sets it to let ResetRequest clear old groups, Save drops it to
 * keep them.
 */
#include "client/group_list.h"

#include "client/reply_upload.h"
#include "client/list_lock.h"

CGroupList::~CGroupList() {
    ReleaseLock();
}

void CGroupList::ReleaseLock() {
    ReleaseListLock(m_lockNotHeld);
}

bool CGroupList::Load(bool takeLock) {
    if (!RenewListLock(m_lockNotHeld, takeLock))
        return false;
    m_ownsRecords = 1;
    m_code = REQ_GET_GROUPS;
    ResetRequest();
    // The node list is fetched first; if that fails, the groups are not requested.
    bool ok = m_nodes.Fetch(0, 0) && Run() == 1;
    if (!ok) {
        ReleaseLock();
        return false;
    }
    return true;
}

bool CGroupList::Save() {
    if (m_lockNotHeld)
        return false;
    // The groups survive the reset of a retry.
    m_ownsRecords = 0;
    m_changedCount = m_data.ChangedCount();
    bool ok = true;
    if (m_changedCount) {
        m_code = REQ_STORE_GROUPS;
        m_answer = 0;
        ok = Run() == 1 && m_answer != 0;
        // The changed marks go only after the service has accepted the upload.
        if (ok)
            m_data.ClearChanged();
    }
    // The lock is given back even when storing failed, so another Save returns false until a new
    // Load(true).
    ReleaseLock();
    return ok;
}

void CGroupList::ResetRequest() {
    if (m_ownsRecords)
        m_data.Clear();
    CRequestDlg::ResetRequest();
}

int CGroupList::BuildPayload(unsigned char* payload, bool) {
    if (m_code == REQ_STORE_GROUPS)
        return m_upload->BuildNext(payload);
    PutU16BE(payload, REQ_GET_GROUPS);
    return 2;
}

bool CGroupList::MoreToSend() const {
    return m_code == REQ_STORE_GROUPS && m_upload && !m_upload->Done();
}

int CGroupList::ParseReply(char* data, int length, bool more) {
    if (m_code == REQ_GET_GROUPS)
        return m_data.Frame(data, length, more);
    int rc = m_storeReply.Frame(data, length, more);
    if (rc == RC_OK)
        m_answer = m_storeReply.Answer();
    return rc;
}

void CGroupList::BeginAttempt() {
    if (m_code == REQ_GET_GROUPS) {
        m_data.Begin();
        return;
    }
    m_storeReply = RawAnswerReply();
    // Each attempt gets a new upload, starting from the first frame.
    m_upload = std::make_unique<UploadFramer>(REQ_STORE_GROUPS, kGroupsMinFree);
    m_data.BuildUpload(*m_upload);
}
