// Document templates and the document manager.
//
//   auto* t = new CMultiDocTemplate(IDR_REPORT, RUNTIME_CLASS(CMyDoc), RUNTIME_CLASS(CChildFrame),
//                                   RUNTIME_CLASS(CMyView));
//   AfxGetDocManager()->AddDocTemplate(t);
//   AfxGetDocManager()->OnFileNew();           // a new document of the first template
//   t->OpenDocumentFile("#00010000");         // a document opened by a text it understands
//
// A template makes the document, then its frame from the template's resource (menu,
// accelerators, title) with the view inside, and shows it. Opening with a path calls the
// document's OnOpenDocument: when that refuses, the frame and document are destroyed and no
// window opens. The manager holds the templates (owned) and reaches every document.
#pragma once
#include <functional>
#include <vector>

#include "framework/document.h"
#include "framework/frame_wnd.h"

class CDocTemplate : public CCmdTarget {
public:
    CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // Null path: a new document (OnNewDocument); else OnOpenDocument(path). Null on failure.
    virtual CDocument* OpenDocumentFile(const char* path, bool makeVisible = true);
    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible = true);
    void AddDocument(CDocument* doc);
    void RemoveDocument(CDocument* doc);
    const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
    void CloseAllDocuments();

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    HMENU m_hMenuShared = nullptr;   // loaded from the resource; owned
    HACCEL m_hAccelTable = nullptr;

private:
    std::vector<CDocument*> m_docs;
};

class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};

class CDocManager {
public:
    ~CDocManager();
    void AddDocTemplate(CDocTemplate* t);  // owned
    const std::vector<CDocTemplate*>& GetTemplates() const { return m_templates; }
    // A new document of the first template only.
    CDocument* OnFileNew();
    // The first template's opening of a path (a file named on the command line).
    CDocument* OpenDocumentFile(const char* path);
    void CloseAllDocuments();
    void ForEachDocument(const std::function<void(CDocument*)>& fn);
    // Every document's idle step.
    void OnIdle();
    void DeleteTemplates();

private:
    std::vector<CDocTemplate*> m_templates;
};

CDocManager* AfxGetDocManager();
