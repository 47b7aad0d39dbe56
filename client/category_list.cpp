/*
 * Loads the categories and sends back changed ratings through one request object, with m_code
 * telling the overridden steps which of the two is running. Load renews the lock, empties the
 * records and runs the request. Save counts the changed records and runs only if there are some;
 * BeginAttempt then builds the upload that BuildPayload hands out until MoreToSend is false.
 */
#include "client/category_list.h"

#include <cstring>

#include "client/reply_upload.h"
#include "client/list_lock.h"

CCategoryList::~CCategoryList() {
    ReleaseLock();
}

void CCategoryList::ReleaseLock() {
    ReleaseListLock(m_lockNotHeld);
}

bool CCategoryList::Load(bool takeLock) {
    if (!RenewListLock(m_lockNotHeld, takeLock))
        return false;
    m_ownsRecords = 1;
    m_changedCount = 0;
    m_code = REQ_GET_CATEGORIES;
    ResetRequest();
    bool ok = Run() == 1;
    // A failed load gives the lock back, so Save refuses afterwards.
    if (!ok)
        ReleaseLock();
    return ok;
}

bool CCategoryList::Save() {
    if (m_lockNotHeld)
        return false;
    m_changedCount = 0;
    for (const CategoryRecord& r : m_data.records)
        if (r.changed)
            ++m_changedCount;
    bool ok = true;
    if (m_changedCount) {
        m_code = REQ_SET_RATINGS;
        m_answer = 0;
        // Success needs both a completed run and a nonzero answer from the service.
        ok = Run() == 1 && m_answer != 0;
    }
    if (!ok)
        return false;  // the lock and the changed flags stay for another try
    for (CategoryRecord& r : m_data.records)
        r.changed = 0;
    ReleaseLock();
    return true;
}

void CCategoryList::ResetRequest() {
    // Only a load may empty the records; a save still needs their ratings to build its upload.
    if (m_ownsRecords && m_code == REQ_GET_CATEGORIES)
        m_data.Clear();
    CRequestDlg::ResetRequest();
}

bool CCategoryList::GetNext(CategoryRecord*& position) {
    if (m_data.records.empty())
        return false;
    if (!position) {
        position = &m_data.records[0];
        return true;
    }
    // The index comes from the pointer's distance to the array start, so position must point into
    // the current records.
    size_t i = size_t(position - m_data.records.data()) + 1;
    if (i >= m_data.records.size())
        return false;
    position = &m_data.records[i];
    return true;
}

// After the first record, the smallest name greater than the current one; the first record's
// own name counts as empty, so its place in the order does not matter and it is never returned
// again. Equal names are skipped.
bool CCategoryList::GetNextByName(CategoryRecord*& position) {
    if (m_data.records.empty())
        return false;
    if (!position) {
        position = &m_data.records[0];
        return true;
    }
    const char* current = position == &m_data.records[0] ? "" : position->name;
    CategoryRecord* best = nullptr;
    // Compares bytes, so capitals sort before small letters. An array of X, B, A, C is returned as
    // X, A, B, C.
    for (size_t i = 1; i < m_data.records.size(); ++i) {
        CategoryRecord& r = m_data.records[i];
        if (std::strcmp(r.name, current) > 0 && (!best || std::strcmp(r.name, best->name) < 0))
            best = &r;
    }
    if (!best)
        return false;
    position = best;
    return true;
}

int CCategoryList::BuildPayload(unsigned char* payload, bool) {
    if (m_code == REQ_SET_RATINGS)
        return m_upload->BuildNext(payload);
    PutU16BE(payload, REQ_GET_CATEGORIES);
    return 2;
}

bool CCategoryList::MoreToSend() const {
    return m_code == REQ_SET_RATINGS && m_upload && !m_upload->Done();
}

int CCategoryList::ParseReply(char* data, int length, bool more) {
    if (m_code == REQ_GET_CATEGORIES)
        return m_data.Frame(data, length, more);
    int rc = m_setReply.Frame(data, length, more);
    if (rc == RC_OK)
        m_answer = int(m_setReply.Answer());
    return rc;
}

void CCategoryList::BeginAttempt() {
    if (m_code == REQ_GET_CATEGORIES) {
        m_data.Begin();
        return;
    }
    m_setReply.Begin();
    // A new framer for each attempt makes a repeated save start again from its first frame.
    m_upload = std::make_unique<UploadFramer>(REQ_SET_RATINGS, kRatingsMinFree);
    m_data.BuildRatingsUpload(*m_upload);
}
