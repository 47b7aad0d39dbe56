// A report view in a top-level window with its own document, against the sample service on
// 127.0.0.1 (in this process, on its own thread). Pictures of the view and of its window.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/dvg_doc.h"
#include "app/dvg_view.h"
#include "client/report_request.h"

class SampleServiceServer;

constexpr uint32_t kNow = 1700000000;

// A command's default request over the last week of the sample data.
ReportRequest CommandRequest(uint32_t command, ReportRequest* second = nullptr, bool* hasSecond = nullptr);

struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    int Count(COLORREF c) const;
};

class ViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    virtual CDvgView* NewView() { return new CDvgView; }

    // Sets the service's fault script (empty: none).
    static void SetScript(const std::string& text);
    // Runs the request in the document and waits for its completion (or failure); true when
    // a complete result came.
    bool Run(const ReportRequest& request, const ReportRequest* second = nullptr);
    // Starts the request without waiting.
    void Start(const ReportRequest& request, const ReportRequest* second = nullptr);
    bool WaitDone(unsigned ms = 20000);
    // The view's own drawing (OnDraw) over a white page of its client size.
    Picture DrawView();
    // The window as it is on screen, children included, saved as a PNG under screens/.
    void SaveScreen(const std::string& name);
    static void Pump(unsigned ms);

    CWnd m_host;
    CDvgDoc* m_doc = nullptr;
    CDvgView* m_view = nullptr;
    static std::unique_ptr<SampleServiceServer> s_server;
    static std::string s_script;
};
