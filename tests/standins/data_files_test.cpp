/*
 * Checks that a generated data set survives being saved as text and loaded again, that damaged
 * text is refused without touching the output, and that a change made through a running service is
 * still there after a restart. A last test grows a data set over time and compares it with one
 * generated later. The generator is given a fixed start time, so runs are repeatable, and each
 * test works in its own freshly emptied folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <algorithm>

#include "standins/data_files.h"
#include "tests/standins/service_test_client.h"

namespace {
// Wipes the folder on every call, so files from an earlier run can't satisfy a test. Call it once
// per data set: a second call with the same name deletes what was saved there.
std::string Folder(const char* name) {
    const char* base = std::getenv("DVG_BINARY_DIR");
    std::string dir = std::string(base ? base : "/tmp") + "/testrun/standins/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(DataFiles, SaveThenLoadGivesTheSameData) {
    std::string dir = Folder("data-roundtrip");
    SampleData d = SampleData::Generate(1800000000);
    // The file holds one record per line, so a raw newline in a name would split its record; the
    // round trip shows that it is encoded.
    d.users[3].name = "Name with\nnewline\tand tab";
    std::string error;
    ASSERT_TRUE(SaveDataSet(dir, d, &error)) << error;
    SampleData back;
    ASSERT_EQ(LoadDataSet(dir, back, &error), 1) << error;
    EXPECT_EQ(back.users.size(), d.users.size());
    EXPECT_EQ(back.users[3].name, d.users[3].name);
    EXPECT_EQ(back.users[0].mac, d.users[0].mac);
    EXPECT_EQ(back.sites.size(), d.sites.size());
    EXPECT_EQ(back.accesses.size(), d.accesses.size());
    EXPECT_EQ(back.rules.size(), d.rules.size());
    EXPECT_EQ(back.rules[2].message, d.rules[2].message);
    EXPECT_EQ(0, std::memcmp(&back.rules[1].record, &d.rules[1].record, sizeof(WireRule)));
    EXPECT_EQ(back.schedules[1].requestText, d.schedules[1].requestText);
    EXPECT_EQ(back.groups[0].members, d.groups[0].members);
    // Saving what was loaded gives the same file.
    std::string again = Folder("data-roundtrip-2");
    ASSERT_TRUE(SaveDataSet(again, back, &error));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both whole files.
    EXPECT_TRUE(Read(dir + "/sample-data.txt") == Read(again + "/sample-data.txt"));
    EXPECT_EQ(LoadDataSet(Folder("data-empty"), back, &error), 0) << "no data set there";
}

TEST(DataFiles, DamagedFilesAreRefusedWithTheLine) {
    SampleData d = SampleData::Generate(1800000000);
    std::string dir = Folder("data-damaged");
    std::string error;
    ASSERT_TRUE(SaveDataSet(dir, d, &error));
    std::string good = Read(dir + "/sample-data.txt");
    // Each text breaks one rule. "no end line" cuts the good file just before its end record,
    // while "unknown record" adds a line after it, so text behind the end is refused too. "access
    // to nobody" refers to entries that the text never defines. In "name too long" the 120 hex
    // digits stand for 60 bytes.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not ours", "something else 1\n"},
        {"no end line", good.substr(0, good.find("\nend\n") + 1)},
        {"unknown record", good + "frobnicate 1\n"},
        {"bad number", std::string("vigilox-sample-data 1\nuser x 1 000000000000 0 41\nend\n")},
        {"odd hex", std::string("vigilox-sample-data 1\ncategory 1 1 4\nend\n")},
        {"access to nobody", std::string("vigilox-sample-data 1\naccess 1 5 5 1 1 1 0 0\nend\n")},
        {"rating out of range", std::string("vigilox-sample-data 1\ncategory 1 9 41\nend\n")},
        {"name too long", "vigilox-sample-data 1\ncategory 1 1 " + std::string(120, 'a') + "\nend\n"},
    };
    for (auto& c : cases) {
        SampleData out;
        // One dummy user marks the output, so a parser that clears or partly fills it before
        // failing is caught.
        out.users.resize(1);
        EXPECT_FALSE(ParseDataSet(c.text, out, &error)) << c.what;
        EXPECT_NE(error.find("line "), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(out.users.size(), 1u) << "untouched on failure";
    }
}

TEST(DataFiles, StoresSurviveARestartOfTheService) {
    std::string dir = Folder("data-service");
    ServiceOptions o;
    o.fixedNow = 1800000000;
    o.dataDir = dir;
    {
        TestService svc(o, "data-1");
        // The result stays in a variable until the rename has been answered. It is declared after
        // the service, so it is destroyed first.
        auto lock = LoginAndLock(svc.Port(), "admin");
        ASSERT_TRUE(lock);
        ReplyResult r = Ask(svc.Port(), REQ_RENAME_NODE, std::string("2,3,Bruno the Second") + '\0');
        ASSERT_EQ(r.frames.size(), 1u);
        EXPECT_EQ(LE32(r.frames[0].payload), 1u);
    }
    // The first service was destroyed at the end of the block above, so this one can know the new
    // name only from the shared data folder.
    TestService svc(o, "data-2");
    ReplyResult nodes = Ask(svc.Port(), REQ_GET_NODES, U32BE(0));
    std::string all;
    for (auto& f : nodes.frames)
        all += f.payload;
    // The terminating zero is part of the search, so a longer name with the same beginning would
    // not match.
    EXPECT_NE(all.find(std::string("2:192.168.1.11:Bruno the Second") + '\0'), std::string::npos);
}

TEST(SampleDataGrowth, SlotsAddedLaterMatchAFreshStart) {
    uint32_t start = 1800000000;
    SampleData grown = SampleData::Generate(start);
    // The extra 100 seconds fall inside a slot that has begun but not ended, so the end time must
    // still equal that of a set generated at exactly three hours.
    grown.ExtendTo(start + 3 * 3600 + 100);
    SampleData fresh = SampleData::Generate(start + 3 * 3600);
    EXPECT_EQ(grown.endTime, fresh.endTime);
    // The fresh data set starts three hours later; from there on both hold the same accesses.
    auto from = [](const SampleData& d, uint32_t t) {
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>> v;
        for (auto& a : d.accesses)
            if (a.time >= t)
                v.emplace_back(a.time, a.user, a.site, a.bytesIn);
        return v;
    };
    auto a = from(grown, fresh.startTime), b = from(fresh, fresh.startTime);
    // Without this, two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(std::is_sorted(grown.accesses.begin(), grown.accesses.end(),
                               [](const SampleAccess& x, const SampleAccess& y) { return x.time < y.time; }));
    size_t before = grown.accesses.size();
    grown.ExtendTo(start + 3 * 3600 + 200);
    EXPECT_EQ(grown.accesses.size(), before) << "nothing new within the same slot";
}
