#include "standins/fault_script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

bool ParseNumber(const std::string& text, int base, long max, int* out) {
    if (text.empty() || text.size() > 10)
        return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, base);
    if (errno || *end || v < 0 || v > max)
        return false;
    *out = int(v);
    return true;
}

}  // namespace

bool FaultActions::Any() const {
    return delayMs || refuse || drop || never || error >= 0 || badMagic || badLetters || badType ||
           longFrame || cutEntry || cutFrame || extra || noack || dropLockMs >= 0;
}

void FaultActions::Merge(const FaultActions& o) {
    if (o.delayMs)
        delayMs = o.delayMs;
    refuse |= o.refuse;
    drop |= o.drop;
    never |= o.never;
    if (o.error >= 0)
        error = o.error;
    badMagic |= o.badMagic;
    badLetters |= o.badLetters;
    badType |= o.badType;
    longFrame |= o.longFrame;
    cutEntry |= o.cutEntry;
    cutFrame |= o.cutFrame;
    extra |= o.extra;
    if (o.noack)
        noack = o.noack;
    if (o.dropLockMs >= 0)
        dropLockMs = o.dropLockMs;
}

std::string FaultActions::Describe() const {
    std::ostringstream s;
    auto add = [&](const std::string& word) {
        if (s.tellp() > 0)
            s << ',';
        s << word;
    };
    if (delayMs)
        add("delay=" + std::to_string(delayMs));
    if (refuse)
        add("refuse");
    if (drop)
        add("drop");
    if (never)
        add("never");
    if (error >= 0) {
        std::ostringstream e;
        e << "error=" << std::hex << std::uppercase << error;
        add(e.str());
    }
    if (badMagic)
        add("bad-magic");
    if (badLetters)
        add("bad-letters");
    if (badType)
        add("bad-type");
    if (longFrame)
        add("long-frame");
    if (cutEntry)
        add("cut=entry");
    if (cutFrame)
        add("cut=frame");
    if (extra)
        add("extra");
    if (noack)
        add("noack=" + std::to_string(noack));
    if (dropLockMs >= 0)
        add("drop-lock=" + std::to_string(dropLockMs));
    return s.str();
}

bool FaultScript::Parse(const std::string& text, std::string* error) {
    std::vector<FaultRule> rules;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "fault script line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > 1000)
            return fail("line too long");
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::string word;
        FaultRule rule;
        rule.line = number;
        bool any = false;
        bool selector = false;
        while (words >> word) {
            any = true;
            size_t eq = word.find('=');
            std::string key = word.substr(0, eq);
            std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
            bool hasValue = eq != std::string::npos;
            int n = 0;
            auto number10 = [&](long max) { return hasValue && ParseNumber(value, 10, max, &n); };
            FaultActions& a = rule.actions;
            if (key == "code") {
                if (!number10(65535))
                    return fail("bad code");
                rule.code = n;
                selector = true;
            } else if (key == "conn") {
                if (!number10(1000000000))
                    return fail("bad conn");
                rule.conn = n;
                selector = true;
            } else if (key == "after") {
                if (!number10(1000000000) || n < 1)
                    return fail("bad after");
                rule.after = n;
            } else if (key == "count") {
                if (!number10(1000000000))
                    return fail("bad count");
                rule.count = n;
            } else if (key == "delay") {
                if (!number10(3600000))
                    return fail("bad delay");
                a.delayMs = n;
            } else if (key == "error") {
                if (!hasValue || !ParseNumber(value, 16, 0x7FFFFFFF, &n))
                    return fail("bad error code");
                a.error = n;
            } else if (key == "noack") {
                if (!number10(100000) || n < 1)
                    return fail("bad noack frame");
                a.noack = n;
            } else if (key == "drop-lock") {
                if (!number10(3600000))
                    return fail("bad drop-lock");
                a.dropLockMs = n;
            } else if (key == "cut") {
                if (value == "entry")
                    a.cutEntry = true;
                else if (value == "frame")
                    a.cutFrame = true;
                else
                    return fail("cut=entry or cut=frame");
            } else if (!hasValue && key == "refuse") {
                a.refuse = true;
            } else if (!hasValue && key == "drop") {
                a.drop = true;
            } else if (!hasValue && key == "never") {
                a.never = true;
            } else if (!hasValue && key == "bad-magic") {
                a.badMagic = true;
            } else if (!hasValue && key == "bad-letters") {
                a.badLetters = true;
            } else if (!hasValue && key == "bad-type") {
                a.badType = true;
            } else if (!hasValue && key == "long-frame") {
                a.longFrame = true;
            } else if (!hasValue && key == "extra") {
                a.extra = true;
            } else {
                return fail("unknown word '" + word + "'");
            }
        }
        if (!any)
            continue;
        if (!selector)
            return fail("a rule needs code= or conn=");
        if (!rule.actions.Any())
            return fail("a rule needs an action");
        if (rule.actions.refuse && (rule.code >= 0 || rule.conn < 0))
            return fail("refuse goes with conn= alone");
        if (rules.size() >= 1000)
            return fail("too many rules");
        rules.push_back(rule);
    }
    rules_ = std::move(rules);
    return true;
}

FaultActions FaultScript::OnAccept(int conn) {
    FaultActions out;
    for (auto& r : rules_) {
        if (!r.actions.refuse || r.conn != conn)
            continue;
        if (++r.seen < r.after || (r.count >= 0 && r.used >= r.count))
            continue;
        ++r.used;
        out.refuse = true;
    }
    return out;
}

FaultActions FaultScript::OnRequest(int conn, int code) {
    FaultActions out;
    for (auto& r : rules_) {
        if (r.actions.refuse)
            continue;
        if ((r.code >= 0 && r.code != code) || (r.conn >= 0 && r.conn != conn))
            continue;
        if (++r.seen < r.after || (r.count >= 0 && r.used >= r.count))
            continue;
        ++r.used;
        out.Merge(r.actions);
    }
    return out;
}
