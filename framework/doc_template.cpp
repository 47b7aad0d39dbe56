/*
 * Builds each document together with its frame and view. The manager owns the templates, and a
 * template closes the documents in its list when it dies. Opening has a fixed order: the document
 * is made and listed, the frame is loaded around it, the document is filled, and only then does
 * the frame get its initial update. Documents and frames can delete themselves when their windows
 * go, so m_bAutoDelete is switched off where a failure must leave the object for an explicit
 * delete.
 */
#include "framework/doc_template.h"

#include <algorithm>

#include "framework/res_string.h"
#include "framework/view.h"

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
    HINSTANCE module = AfxGetResourceHandle();
    m_hMenuShared = LoadMenuA(module, MAKEINTRESOURCEA(resourceId));
    m_hAccelTable = LoadAcceleratorsA(module, MAKEINTRESOURCEA(resourceId));
}

CDocTemplate::~CDocTemplate() {
    CloseAllDocuments();
    if (m_hMenuShared) DestroyMenu(m_hMenuShared);
}

void CDocTemplate::AddDocument(CDocument* doc) {
    m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        if (*it == doc) {
            m_docs.erase(it);
            doc->m_pDocTemplate = nullptr;
            return;
        }
    }
}

void CDocTemplate::CloseAllDocuments() {
    while (!m_docs.empty()) {
        CDocument* doc = m_docs.back();
        // With the flag set, the base OnCloseDocument ends in delete, and the destructor takes the
        // document out of m_docs.
        doc->m_bAutoDelete = true;
        doc->OnCloseDocument();
        // doc may be freed by now, so only its address is compared. A document that is still last
        // in the list is removed here, otherwise the loop would never end.
        if (!m_docs.empty() && m_docs.back() == doc) {  // no views: not deleted by its frames
            RemoveDocument(doc);
            delete doc;
        }
    }
}

CDocument* CDocTemplate::CreateNewDocument() {
    auto* doc = dynamic_cast<CDocument*>(m_pDocClass ? m_pDocClass->CreateObject() : nullptr);
    if (doc) AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd*) {
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr);
    if (!frame) return nullptr;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    // A window that fails in its creation is destroyed before LoadFrame returns; the frame must
    // not delete itself then, or nobody could tell whether it still exists.
    frame->m_bAutoDelete = false;
    bool ok = frame->LoadFrame(m_nIDResource, 0, nullptr, &context);
    frame->m_bAutoDelete = true;
    if (!ok) {
        if (frame->IsWindow()) {
            // A window that outlived the failed load is destroyed with the flag off, so the frame
            // object survives for the delete below.
            frame->m_bAutoDelete = false;
            frame->DestroyWindow();
        }
        delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, bool makeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) return nullptr;
    bool autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = false;  // a failing frame must not take the document with it
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        delete doc;
        return nullptr;
    }
    BOOL ok = path ? doc->OnOpenDocument(path) : doc->OnNewDocument();
    if (!ok) {
        // Destroying the frame takes its view along, and RemoveView of the last view would
        // otherwise close and free the document before the delete below.
        doc->m_bAutoDelete = false;
        frame->DestroyWindow();
        delete doc;
        return nullptr;
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

CDocManager::~CDocManager() { DeleteTemplates(); }

void CDocManager::DeleteTemplates() {
    std::vector<CDocTemplate*> templates;
    // The list is emptied first, so code that runs while documents close finds no half-deleted
    // templates in the manager.
    templates.swap(m_templates);
    for (CDocTemplate* t : templates) delete t;
}

void CDocManager::AddDocTemplate(CDocTemplate* t) { m_templates.push_back(t); }

CDocument* CDocManager::OnFileNew() {
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(nullptr);
}

CDocument* CDocManager::OpenDocumentFile(const char* path) {
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

void CDocManager::CloseAllDocuments() {
    for (CDocTemplate* t : m_templates) t->CloseAllDocuments();
}

void CDocManager::ForEachDocument(const std::function<void(CDocument*)>& fn) {
    for (CDocTemplate* t : m_templates) {
        // A copy, since fn may change the template's list: with A, B and C listed and B closed
        // during A's turn, B is skipped and C still gets its call.
        std::vector<CDocument*> docs = t->GetDocuments();
        for (CDocument* d : docs) {
            // fn may run a nested message loop in which documents are closed and freed.
            const std::vector<CDocument*>& live = t->GetDocuments();
            if (std::find(live.begin(), live.end(), d) != live.end()) fn(d);
        }
    }
}

void CDocManager::OnIdle() {
    ForEachDocument([](CDocument* d) { d->OnIdle(); });
}

CDocManager* AfxGetDocManager() {
    static CDocManager manager;
    return &manager;
}
