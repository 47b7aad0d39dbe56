/*
 * Feeds fault scripts to the parser and then plays connections and requests against them, checking
 * which faults each one receives. OnAccept takes a connection number, and OnRequest a connection
 * number and a request code. Rules keep counts and random state between calls, so the order of
 * calls on one script object is part of each test. The later tests cover random rules, which must
 * repeat for a given seed and still respect their selectors.
 */
#include <gtest/gtest.h>

#include <map>

#include "standins/fault_script.h"

TEST(FaultScript, ParsesEveryAction) {
    FaultScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("# faults\n"
                        "code=7 delay=1500\n"
                        "conn=3 refuse\n"
                        "code=1 error=1F count=1   # once\n"
                        "code=2 bad-magic bad-letters bad-type long-frame\n"
                        "code=12 cut=entry\n"
                        "code=14 cut=frame extra\n"
                        "code=15 noack=2\n"
                        "code=16 drop-lock=200\n"
                        "code=6 never\n"
                        "code=8 drop after=2\n",
                        &error))
        << error;
    EXPECT_EQ(s.OnRequest(1, 7).delayMs, 1500);
    EXPECT_TRUE(s.OnAccept(3).refuse);
    EXPECT_FALSE(s.OnAccept(4).refuse);
    // Error values are hexadecimal in the script. The -1 below means no error, because 0 is itself
    // an error a rule can give.
    EXPECT_EQ(s.OnRequest(1, 1).error, 0x1F);
    EXPECT_EQ(s.OnRequest(2, 1).error, -1) << "count=1 applies once";
    FaultActions frame = s.OnRequest(1, 2);
    EXPECT_TRUE(frame.badMagic && frame.badLetters && frame.badType && frame.longFrame);
    EXPECT_TRUE(s.OnRequest(1, 12).cutEntry);
    FaultActions cut = s.OnRequest(1, 14);
    EXPECT_TRUE(cut.cutFrame && cut.extra);
    EXPECT_EQ(s.OnRequest(1, 15).noack, 2);
    EXPECT_EQ(s.OnRequest(1, 16).dropLockMs, 200);
    EXPECT_TRUE(s.OnRequest(1, 6).never);
    // The count belongs to the rule: earlier requests with other codes didn't advance it, so this
    // is its first match and the next line its second.
    EXPECT_FALSE(s.OnRequest(1, 8).drop) << "after=2: not the first";
    EXPECT_TRUE(s.OnRequest(2, 8).drop);
    EXPECT_EQ(s.OnRequest(1, 9).Describe(), "");
    EXPECT_EQ(frame.Describe(), "bad-magic,bad-letters,bad-type,long-frame");
}

// Both selectors must match. The first request has the right code on the wrong connection, the
// second the reverse, and only the third gets the error.
TEST(FaultScript, SelectorsCombine) {
    FaultScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("code=1 conn=2 error=6\n", &error));
    EXPECT_EQ(s.OnRequest(1, 1).error, -1);
    EXPECT_EQ(s.OnRequest(2, 7).error, -1);
    EXPECT_EQ(s.OnRequest(2, 1).error, 6);
}

TEST(FaultScript, BadLinesAreRefusedWithTheirNumber) {
    // Each line is parsed behind a valid comment line, so the reported number must be 2, which
    // shows that comment lines are counted.
    const char* bad[] = {
        "code=1",                 // no action
        "delay=5",                // no selector
        "code=x delay=5",         // bad number
        "code=1 delay=-5",
        "code=1 error=XYZ",
        "code=1 cut=middle",
        "code=1 refuse",          // refuse goes with conn= alone
        "code=1 noack=0",
        "code=1 frobnicate",
        "code=99999999999 drop",
    };
    for (const char* line : bad) {
        FaultScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(std::string("# ok\n") + line + "\n", &error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
    FaultScript keep;
    std::string error;
    ASSERT_TRUE(keep.Parse("code=1 drop\n", &error));
    EXPECT_FALSE(keep.Parse("code=1 nonsense\n", &error));
    EXPECT_TRUE(keep.OnRequest(1, 1).drop) << "a failed parse keeps the old rules";
}

TEST(FaultScript, RandomRulesReplayTheirSeed) {
    // Builds a text record of every outcome, such as "0" for an accepted connection followed by
    // the fault names. Codes run from 1 to 16 in turn. Both scripts go through the same calls, so
    // a difference can come only from the seed.
    auto run = [](const char* text, int requests) {
        FaultScript s;
        std::string error;
        EXPECT_TRUE(s.Parse(text, &error)) << error;
        std::string trace;
        for (int i = 0; i < requests; ++i)
            trace += std::to_string(s.OnAccept(i + 1).refuse) + s.OnRequest(i + 1, 1 + i % 16).Describe() + ";";
        return trace;
    };
    const char* script = "random seed=42 rate=60 refuse=10 delay=900\n";
    EXPECT_EQ(run(script, 500), run(script, 500)) << "the same seed gives the same faults";
    EXPECT_NE(run(script, 500), run("random seed=43 rate=60 refuse=10 delay=900\n", 500));
}

TEST(FaultScript, RandomRulesDrawEveryKindWhereItFits) {
    FaultScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("random seed=7 rate=100 refuse=20 delay=500\n", &error)) << error;
    std::map<std::string, int> kinds;
    int refused = 0, faulted = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        refused += s.OnAccept(i + 1).refuse;
        // Codes 0 to 16 come round about 1176 times each in 20000 requests, enough for rare kinds
        // to turn up. The checks below tie noack and drop-lock to the codes where they fit.
        int code = i % 17;
        FaultActions a = s.OnRequest(i + 1, code);
        faulted += a.Any();
        if (a.noack)
            EXPECT_TRUE(code == 3 || code == 4 || code == 5 || code == 15) << code;
        // Zero is a valid time for dropping the lock, so a negative value means no drop.
        if (a.dropLockMs >= 0)
            EXPECT_EQ(code, 16);
        if (a.delayMs)
            EXPECT_LE(a.delayMs, 500);
        std::string d = a.Describe();
        for (size_t start = 0; start < d.size();) {
            size_t end = d.find(',', start);
            if (end == std::string::npos)
                end = d.size();
            std::string word = d.substr(start, end - start);
            // Counts faults by kind: the value is cut off, so "delay=320" counts as "delay", but
            // cut= and error= keep theirs because each value is a kind of its own.
            kinds[word.substr(0, word.find('=') == std::string::npos || word.compare(0, 4, "cut=") == 0 ||
                                         word.compare(0, 6, "error=") == 0
                                     ? std::string::npos
                                     : word.find('='))]++;
            start = end + 1;
        }
    }
    EXPECT_EQ(faulted, n) << "rate=100: every request";
    // refuse=20 should give about 4000 of 20000; anything from 3001 to 4999 passes. The fixed seed
    // makes the count the same on each run.
    EXPECT_GT(refused, n / 5 - n / 20);
    EXPECT_LT(refused, n / 5 + n / 20);
    for (const char* kind : {"delay", "drop", "never", "bad-magic", "bad-letters", "bad-type", "long-frame",
                             "cut=entry", "cut=frame", "extra", "noack", "drop-lock", "error=0", "error=1",
                             "error=2", "error=3", "error=4", "error=5", "error=6", "error=11", "error=13",
                             "error=14", "error=15", "error=7B"})
        EXPECT_GT(kinds[kind], 0) << kind;

    FaultScript none;
    // A zero rate must never fire, even for the matching code, and with no refuse= word
    // connections are accepted too.
    ASSERT_TRUE(none.Parse("random seed=7 rate=0 code=1\n", &error)) << error;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(none.OnAccept(i + 1).refuse);
        EXPECT_FALSE(none.OnRequest(i + 1, 1).Any());
    }
    FaultScript other;
    ASSERT_TRUE(other.Parse("random seed=7 rate=100 code=7\n", &error)) << error;
    EXPECT_FALSE(other.OnRequest(1, 1).Any()) << "selectors still choose the requests";
    EXPECT_TRUE(other.OnRequest(1, 7).Any());
}

// A random line needs a seed and takes no fixed error, and its rate is a percentage up to 100. In
// the other direction, seed=, rate= and refuse= with a number are refused on ordinary lines.
TEST(FaultScript, RandomRulesRefuseBadWords) {
    for (const char* line : {"random rate=10", "random seed=1 error=6", "random seed=1 rate=101",
                             "code=1 drop seed=4", "code=1 drop rate=50", "code=1 drop refuse=5",
                             "random seed=-1", "random seed=1 refuse=x"}) {
        FaultScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(std::string("# ok\n") + line + "\n", &error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}
