// Documents, views and frames shared by the document/view and MDI tests.
#pragma once
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/frame_wnd.h"
#include "framework/view.h"

// Small document, view, frame and application classes that report what reaches them. Command
// handlers append to the shared g_log, naming the class that ran and often the document's path, so
// one list shows both routing order and target. Nothing here clears the log, so a test does that
// before it compares.
extern std::vector<std::string> g_log;

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)

public:
    // Counts live instances across tests, so compare it with a value taken at the start of the
    // test.
    static int alive;
    int idles = 0;
    TestDoc() { ++alive; }
    ~TestDoc() override { --alive; }
    BOOL OnOpenDocument(const char* path) override {
        // "#0001" opens and "plain.txt" is refused; an empty path is refused too, since its first
        // character is the terminator.
        if (path[0] != '#') return FALSE;
        SetPathName(path);  // the document names itself from what it was handed
        SetTitle(path);
        return TRUE;
    }
    void OnIdle() override { ++idles; }
    void OnDocCmd() { g_log.push_back("doc cmd " + GetPathName()); }
    void OnBoth() { g_log.push_back("doc both"); }
    DECLARE_MESSAGE_MAP()
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)

public:
    int updates = 0;
    void OnUpdate(CView*, LPARAM, void*) override { ++updates; }
    void OnRefresh() { g_log.push_back("view refresh " + GetDocument()->GetPathName()); }
    void OnBoth() { g_log.push_back("view both " + GetDocument()->GetPathName()); }
    void OnChildKey() { g_log.push_back("child key " + GetDocument()->GetPathName()); }
    DECLARE_MESSAGE_MAP()
};

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)

public:
    static int alive;
    TestFrame() { ++alive; }
    ~TestFrame() override { --alive; }
    void OnFrameCmd() { g_log.push_back("frame cmd"); }
    void OnDisabled() { g_log.push_back("disabled ran"); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(false); }
    DECLARE_MESSAGE_MAP()
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("Doc Test") {}
    // Closes the remaining documents before deleting the templates that created them.
    ~TestApp() override;
    void OnAppCmd() { g_log.push_back("app cmd"); }
    DECLARE_MESSAGE_MAP()
};

int OpenDocumentCount();

// Removes the WM_QUIT that closing a main window posts; true when there was one.
bool TakeQuit();
