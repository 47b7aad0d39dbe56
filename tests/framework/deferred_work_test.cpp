#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/deferred_work.h"

// Work asked for inside nested loops waits for the outermost one and then runs in order, once.
TEST(DeferredWorkTest, WaitsForTheOutermostLoop) {
    int wakes = 0;
    DeferredWork work([&] { ++wakes; });
    std::vector<std::string> ran;
    EXPECT_TRUE(work.RunOrDefer([&] { ran.push_back("at once"); }));
    EXPECT_EQ(ran, std::vector<std::string>{"at once"});
    EXPECT_EQ(wakes, 0);

    work.EnterLoop();
    EXPECT_FALSE(work.RunOrDefer([&] { ran.push_back("close"); }));
    work.EnterLoop();
    EXPECT_FALSE(work.RunOrDefer([&] { ran.push_back("end session"); }));
    work.LeaveLoop();
    work.RunQueued();  // an outer loop still runs: nothing yet
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(wakes, 0);
    work.LeaveLoop();
    EXPECT_EQ(wakes, 1) << "the end of the outermost loop wakes the application's loop";
    EXPECT_TRUE(work.Pending());
    work.RunQueued();
    EXPECT_EQ(ran, (std::vector<std::string>{"at once", "close", "end session"}));
    EXPECT_FALSE(work.Pending());
    work.RunQueued();
    EXPECT_EQ(ran.size(), 3u);
    // A loop without waiting work wakes nobody; an unbalanced end is ignored.
    work.EnterLoop();
    work.LeaveLoop();
    work.LeaveLoop();
    EXPECT_EQ(wakes, 1);
    EXPECT_FALSE(work.InLoop());
}

// Work that runs a loop of its own, and asks for more inside it, sees that work run after it
// has returned; a piece never runs under another one.
TEST(DeferredWorkTest, WorkThatRunsALoopOfItsOwn) {
    DeferredWork work;
    std::vector<std::string> ran;
    work.EnterLoop();
    work.RunOrDefer([&] {
        ran.push_back("first");
        work.EnterLoop();
        work.RunOrDefer([&] { ran.push_back("inner"); });
        work.LeaveLoop();
        // A pump outside any loop, called from inside the piece, starts nothing under it.
        work.RunQueued();
        EXPECT_EQ(ran.back(), "first");
        EXPECT_FALSE(work.RunOrDefer([&] { ran.push_back("asked while running"); }));
        ran.push_back("first done");
    });
    work.RunOrDefer([&] { ran.push_back("second"); });
    work.LeaveLoop();
    work.RunQueued();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first done", "second", "inner", "asked while running"}));
    EXPECT_FALSE(work.Pending());
}
