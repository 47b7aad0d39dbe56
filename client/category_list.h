// CCategoryList: the site categories with their ratings (code 12) and the save of the changed
// ratings (code 13). Loaded for editing, it holds the write lock until it is saved, reloaded or
// destroyed.
//
//   CCategoryList list;
//   if (list.Load(true)) { list.m_data.Find(id)->rating = 3; ...changed = 1; list.Save(); }
#pragma once
#include <memory>

#include "client/reply_nodes.h"
#include "client/reply_request.h"
#include "client/reply_upload.h"

class CCategorySocket : public CFamilySocket {
public:
    using CFamilySocket::CFamilySocket;
};

class CCategoryList : public CFamilyRequest {
public:
    ~CCategoryList() override;

    // With takeLock, the write lock first (refused: false, nothing loaded). True when the load
    // succeeded; with the lock it stays held until Save.
    bool Load(bool takeLock);
    // False at once without the lock. Sends the changed ratings (nothing when none changed);
    // on success (or nothing to send) clears the changed flags and releases the lock.
    bool Save();
    void ResetRequest() override;

    // Records in array order; a null position starts at the first.
    bool GetNext(CategoryRecord*& position);
    // The first record of the array, then by name (see the implementation).
    bool GetNextByName(CategoryRecord*& position);
    int GetCount() const { return m_data.Count(); }
    bool HoldsLock() const { return !m_lockNotHeld; }

    int BuildPayload(unsigned char* payload, bool firstFrame) override;
    bool MoreToSend() const override;
    int ParseReply(char* data, int length, bool more) override;
    void BeginAttempt() override;

    CategoryListData m_data;
    int m_ownsRecords = 1;
    int m_lockNotHeld = 1;
    int m_changedCount = 0;
    int m_answer = 0;
    uint16_t m_code = REQ_GET_CATEGORIES;

private:
    void ReleaseLock();
    std::unique_ptr<UploadFramer> m_upload;
    HexAnswerReply m_setReply;  // code 13
};
