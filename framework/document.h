// CDocument: the data behind one or more views, owned by its document template.
//
//   class CMyDoc : public CDocument {
//       DECLARE_DYNCREATE(CMyDoc)
//       BOOL OnNewDocument() override { ...; return CDocument::OnNewDocument(); }
//       void OnIdle() override { Poll(); }
//   };
//
// UpdateAllViews calls OnUpdate of every view but the sender. Commands offered to a document
// go to its own map, then to its template. OnCloseDocument destroys the frames of its views and
// deletes the document (m_bAutoDelete).
#pragma once
#include <string>
#include <vector>

#include "framework/cmd_target.h"
#include "framework/runtime_class.h"

class CDocTemplate;
class CView;
class CFrameWnd;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    // The path is the template's opening text; the base takes nothing.
    virtual BOOL OnOpenDocument(const char* path);
    virtual void OnCloseDocument();
    // The application's idle pass, once per burst of messages.
    virtual void OnIdle() {}
    // Asked before the frame closes the document; the base agrees.
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // A close that takes this document (of one of its frames, or of the main window) waits
    // for the nested message loops to return: nothing new should start for it.
    bool IsCloseWaiting() const;

    void UpdateAllViews(CView* sender, LPARAM hint = 0, void* hintObject = nullptr);
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title);
    const std::string& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const char* path);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    // Updates the titles of the frames that show this document.
    void UpdateFrameCounts();

    bool OnCmdMsg(UINT id, int code, void* extra, bool query = false) override;

    CDocTemplate* m_pDocTemplate = nullptr;
    bool m_bAutoDelete = true;

protected:
    std::string m_strTitle;
    std::string m_strPathName;
    std::vector<CView*> m_views;
};
