/*
 * Takes report requests through saving and restoring, with a map in place of the real key store.
 * Save writes the key and value pairs made by SplitSavedRequest, and Restore hands
 * RestoreSavedRequest a lookup into the same map. Damaged copies of a good store must be refused
 * without changing the target request.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/saved_request.h"

namespace {
using Store = std::map<std::string, std::string>;

// The default base has ten decimal digits, so 300 ids with a space before each need 3300
// characters, far more than one value of 255 holds.
ReportRequest WithIds(uint32_t count, uint32_t base = 0x7FFF0001u) {
    ReportRequest r;
    r.commandId = 32817;
    r.start = -3600;
    r.refreshInterval = 300;
    r.flagsA = 4;
    r.flagsB = 0xD0000;
    r.reportKind = 1;
    r.subMode = 3;
    r.colorScheme = 5;
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i) ids[i] = base + i;
    r.SetIds(ids.data(), count);
    return r;
}

Store Save(const ReportRequest& r) {
    Store s;
    for (auto& [key, value] : SplitSavedRequest("MainView", r)) s[key] = value;
    return s;
}

bool Restore(const Store& s, ReportRequest& r) {
    return RestoreSavedRequest("MainView", [&](const std::string& key) {
        // A missing key reads as an empty string, so to the parser it looks the same as a key with
        // an empty value.
        auto it = s.find(key);
        return it == s.end() ? std::string() : it->second;
    }, r);
}
}  // namespace

TEST(SavedRequest, ThreeHundredIdsGoUnderContinuationKeys) {
    ReportRequest r = WithIds(300);
    Store s = Save(r);
    ASSERT_GT(s.size(), 3u);
    EXPECT_TRUE(s.count("MainView-0"));
    for (auto& [key, value] : s) {
        EXPECT_LE(value.size(), 255u) << key;
        if (key != "MainView") EXPECT_EQ(value[0], ' ') << key;  // ids never split
    }
    ReportRequest back;
    ASSERT_TRUE(Restore(s, back));
    EXPECT_EQ(FormatRequestText(back), FormatRequestText(r));
}

TEST(SavedRequest, NoIdsIsOneKey) {
    ReportRequest r = WithIds(0);
    Store s = Save(r);
    ASSERT_EQ(s.size(), 1u);
    // The last 0 is the number of ids, and flagsB is written in hexadecimal without a prefix.
    EXPECT_EQ(s["MainView"], "32817 -3600:0:300 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 0");
    s["MainView"] += " garbage after a count of 0 is ignored";
    ReportRequest back;
    EXPECT_TRUE(Restore(s, back));
}

TEST(SavedRequest, DamagedTextsCountAsNotParsed) {
    ReportRequest r = WithIds(300);
    const std::string before = FormatRequestText(r);
    Store base = Save(r);
    std::vector<Store> damaged;
    Store missing = base;
    missing.erase("MainView-1");  // a continuation key deleted by hand: defaults, no hang
    damaged.push_back(missing);
    Store empty = base;
    empty["MainView-0"] = "";
    damaged.push_back(empty);
    Store leftover = base;
    // The map sorts keys as text, so MainView-9 comes after MainView-10. The extra number still
    // makes one more than the count announces.
    leftover.rbegin()->second += " 99";  // text left after the last id
    damaged.push_back(leftover);
    Store junk = base;
    junk["MainView-0"] = " 12 x 13";
    damaged.push_back(junk);
    Store shortHead;
    // One number short: the text ends before the id count.
    shortHead["MainView"] = "32817 -3600:0:300 4 d0000 1 0 0 1:3:5 -1 0 0 10 0";
    damaged.push_back(shortHead);
    Store huge;
    // The largest 32-bit count with a single id behind it; four bytes for each would not fit a
    // 32-bit size.
    huge["MainView"] = "32817 -3600:0:300 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 4294967295 1";
    damaged.push_back(huge);
    for (const Store& s : damaged) {
        // The target already holds a full request, so a half-done restore would show in its text.
        ReportRequest kept = WithIds(300);
        EXPECT_FALSE(Restore(s, kept));
        EXPECT_EQ(FormatRequestText(kept), before);  // untouched on failure
    }
}

TEST(SavedRequest, IdsWithoutAllocationAreNotParsed) {
    Store s = Save(WithIds(3));
    // Set after WithIds and Save are done, so the failure is left for the restore.
    FailNextIdBlocks(1);
    ReportRequest back;
    EXPECT_FALSE(Restore(s, back));
}
