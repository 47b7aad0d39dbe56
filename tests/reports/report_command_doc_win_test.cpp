// Report commands on the document: refusals by login, and commands that are not report commands.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dvg_doc.h"
#include "app/settings.h"
#include "framework/message_box.h"

namespace {
struct Login {
    Login(int full, int restriction) : full_(g_fullAccess), restriction_(g_loginRestriction) {
        g_fullAccess = full;
        g_loginRestriction = restriction;
    }
    ~Login() {
        g_fullAccess = full_;
        g_loginRestriction = restriction_;
    }
    int full_, restriction_;
};
}  // namespace

TEST(ReportCommandDoc, RefusalsByLogin) {
    std::vector<MessageBoxCall> boxes;
    ScopedMessageBoxHandler answer([&](const MessageBoxCall& c) {
        boxes.push_back(c);
        return IDOK;
    });
    CDvgDoc doc;
    struct Case { int full, restriction; UINT command; bool refused; } cases[] = {
        {0, 0, 32920, true},   // Login needs full access
        {1, 0, 32920, false},
        {0, 3, 32833, true},   // IP Table refused to a group-restricted login
        {0, 0, 32833, false},
        {0, 3, 32914, false},  // opens without a dialog
    };
    for (const Case& c : cases) {
        boxes.clear();
        Login login(c.full, c.restriction);
        doc.RunReportCommand(c.command);  // no report template here: nothing opens
        ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u) << c.command;
        if (c.refused) {
            EXPECT_EQ(boxes[0].text, "You don't have access right to the information.");
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
        }
    }
    EXPECT_FALSE(doc.RunReportCommand(32842)) << "the wizard is not a report command";
}

TEST(ReportCommandDoc, EveryReportCommandIsRoutedToTheDocument) {
    CDvgDoc doc;
    Login login(1, 0);
    for (UINT id : {32817u, 32833u, 32848u, 32903u, 32920u})
        EXPECT_TRUE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, true)) << id;
    EXPECT_FALSE(doc.OnCmdMsg(32827, CN_COMMAND, nullptr, true)) << "Configure stays the view's";
    EXPECT_TRUE(doc.OnCmdMsg(32842, CN_COMMAND, nullptr, true)) << "the wizard has its own handler";
}
