/*
 * Keeps the list of views and ties the document's life to it: when the last view leaves, a
 * document with m_bAutoDelete set closes and deletes itself, and its destructor takes it out of
 * the template. Closing works through the same list from the other side, destroying windows until
 * no view is left. Title changes and updates also reach the windows through this list.
 */
#include "framework/document.h"

#include <algorithm>

#include "framework/app.h"
#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "framework/view.h"

CDocument::~CDocument() {
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument() {
    m_strPathName.clear();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char*) { return FALSE; }

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return TRUE; }

bool CDocument::IsCloseWaiting() const {
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); main && main->m_closeWaiting) return true;
    for (CView* v : m_views) {
        CFrameWnd* frame = v->GetParentFrame();
        if (frame && frame->m_closeWaiting) return true;
    }
    return false;
}

void CDocument::OnCloseDocument() {
    // The frames go first; the views detach themselves as their windows die.
    bool autoDelete = m_bAutoDelete;
    // Cleared so that RemoveView of the last view does not start a second close and free the
    // document inside this loop.
    m_bAutoDelete = false;
    while (!m_views.empty()) {
        CView* view = m_views.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->IsWindow())
            frame->DestroyWindow();
        else
            view->DestroyWindow();
        if (!m_views.empty() && m_views.front() == view) RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    if (m_bAutoDelete) delete this;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, void* object) {
    // The loop walks a copy and checks each view against the live list, because an OnUpdate may
    // add or remove views.
    std::vector<CView*> views = m_views;
    for (CView* v : views) {
        if (v != sender && std::find(m_views.begin(), m_views.end(), v) != m_views.end())
            v->OnUpdate(sender, hint, object);
    }
}

void CDocument::AddView(CView* view) {
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    // With no views left, the base OnCloseDocument goes straight to its delete, so a caller must
    // not touch the document afterwards.
    if (m_views.empty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::SetTitle(const char* title) {
    m_strTitle = title ? title : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(const char* path) { m_strPathName = path ? path : ""; }

void CDocument::UpdateFrameCounts() {
    for (CView* v : m_views) {
        CFrameWnd* frame = v->GetParentFrame();
        if (frame && frame->IsWindow()) frame->OnUpdateFrameTitle();
    }
}

bool CDocument::OnCmdMsg(UINT id, int code, void* extra, bool query) {
    if (CCmdTarget::OnCmdMsg(id, code, extra, query)) return true;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, query);
}
