/*
 * Turns a text of rules into a list and decides, as connections are accepted and requests come in,
 * which faults apply. Parse builds the list and swaps it in only when the whole text is good;
 * OnAccept and OnRequest then walk it in script order and combine what matches into one
 * FaultActions. The rules carry their own counters and random state, which both calls advance, so
 * a replay gives the same faults only when connections and requests come in the same order. Parse
 * also upholds what the later code relies on, such as a longest delay above 0 in a random rule.
 */
#include "standins/fault_script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

bool ParseNumber(const std::string& text, int base, long max, int* out) {
    // Ten characters are enough for 2147483647, the largest limit passed in. A ten-digit number
    // beyond a 32-bit long, such as 9999999999, is caught through errno below.
    if (text.empty() || text.size() > 10)
        return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, base);
    // A nonzero *end means characters were left over, so 12x is refused instead of being read as
    // 12.
    if (errno || *end || v < 0 || v > max)
        return false;
    *out = int(v);
    return true;
}

// The next number of a rule's sequence (splitmix64: every seed gives a good sequence).
uint64_t NextRandom(uint64_t& state) {
    // The state only steps by a constant and wraps at 64 bits; the mixing below shapes the output
    // and is not fed back.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1 and takes exactly one number from the sequence. n must be above 0, as it is the
// divisor.
int Below(uint64_t& state, int n) { return int(NextRandom(state) % uint64_t(n)); }

// The acknowledged uploads: only they can be answered with NOACK.
bool AcknowledgedUpload(int code) { return code == 3 || code == 4 || code == 5 || code == 15; }

// Every code the service answers "Error" with, 0 and one it never defined.
constexpr int kRandomErrors[] = {0, 1, 2, 3, 4, 5, 6, 17, 19, 20, 21, 0x7B};

}  // namespace

bool FaultActions::Any() const {
    // For error and dropLockMs 0 is a real value, so error=0 alone is an action. delay=0 is not,
    // and Parse refuses a fixed rule that holds nothing else.
    return delayMs || refuse || drop || never || error >= 0 || badMagic || badLetters || badType ||
           longFrame || cutEntry || cutFrame || extra || noack || dropLockMs >= 0;
}

// Flags add up, while for the numbers the rule merged last wins: delay=100 followed by delay=500
// gives 500. A field at its "none" value leaves the earlier one alone, so delay=0 cannot cancel a
// delay, but error=0 does replace error=6.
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

// Parse compares these texts to find fixed actions in a random rule, so a new action has to be
// added here as well as in Any and Merge.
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
        // Hex, as Parse reads it: 0x7B gives error=7B.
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
        // Checked before the comment is cut off, so a long comment counts towards the limit too.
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
        bool seeded = false;
        bool rates = false;
        while (words >> word) {
            any = true;
            // Splits at the first '=': delay=1500 gives the key delay and the value 1500. Without
            // one, substr takes the whole word as the key.
            size_t eq = word.find('=');
            std::string key = word.substr(0, eq);
            std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
            // Tells refuse from refuse=P, and sends a flag written with a value, such as drop=1,
            // down to the unknown word.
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
            } else if (!hasValue && key == "random") {
                rule.random = true;
            } else if (key == "seed") {
                if (!number10(2147483647))
                    return fail("bad seed");
                // The seed is the starting state itself, so two rules with the same seed draw the
                // same numbers.
                rule.state = uint64_t(n);
                seeded = true;
            } else if (key == "rate") {
                if (!number10(100))
                    return fail("bad rate (0 to 100)");
                rule.rate = n;
                rates = true;
            } else if (hasValue && key == "refuse") {
                if (!number10(100))
                    return fail("bad refuse rate (0 to 100)");
                rule.refuseRate = n;
                rates = true;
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
        if (rule.random) {
            // Holds the one fixed action a random rule may have. With drop delay=100 the texts are
            // "delay=100,drop" and "delay=100", they differ, and the rule is refused.
            FaultActions only;
            only.delayMs = rule.actions.delayMs;
            if (!seeded)
                return fail("a random rule needs seed=");
            if (rule.actions.Describe() != only.Describe())
                return fail("a random rule takes no fixed action but delay=");
            if (rules.size() >= 1000)
                return fail("too many rules");
            // RandomFault divides by this value, so it must not stay 0. An explicit delay=0
            // becomes 3000 as well.
            if (!rule.actions.delayMs)
                rule.actions.delayMs = 3000;
            rules.push_back(rule);
            continue;
        }
        if (seeded || rates)
            return fail("seed=, rate= and refuse=P go with random");
        if (!selector)
            return fail("a rule needs code= or conn=");
        if (!rule.actions.Any())
            return fail("a rule needs an action");
        // A refusal is decided in OnAccept, before a request code exists, so a rule with code=
        // could never be matched there.
        if (rule.actions.refuse && (rule.code >= 0 || rule.conn < 0))
            return fail("refuse goes with conn= alone");
        if (rules.size() >= 1000)
            return fail("too many rules");
        rules.push_back(rule);
    }
    // Reached only when every line was good. Until here the former rules and their counters are
    // untouched; from here on the new ones start counting at 0.
    rules_ = std::move(rules);
    return true;
}

// Draws the kind first, then the kind's own value, then perhaps a delay. The order and number of
// draws decide every later fault of the rule, so a change here, or in the length of kRandomErrors,
// alters what a given seed replays. r.actions.delayMs must be above 0.
FaultActions FaultScript::RandomFault(FaultRule& r) {
    FaultActions a;
    // Kinds that do not fit the request are drawn again (the caller says which fit).
    switch (Below(r.state, 13)) {
    // The added 1 makes the range 1 to the longest delay, since a delay of 0 would mean no fault
    // at all.
    case 0: a.delayMs = 1 + Below(r.state, r.actions.delayMs); break;
    case 1: a.drop = true; break;
    case 2: a.never = true; break;
    case 3: a.error = kRandomErrors[Below(r.state, int(sizeof kRandomErrors / sizeof kRandomErrors[0]))]; break;
    case 4: a.badMagic = true; break;
    case 5: a.badLetters = true; break;
    case 6: a.badType = true; break;
    case 7: a.longFrame = true; break;
    case 8: a.cutEntry = true; break;
    case 9: a.cutFrame = true; break;
    case 10: a.extra = true; break;
    case 11: a.noack = 1 + Below(r.state, 2); break;
    default: a.dropLockMs = Below(r.state, 2000); break;
    }
    // Now and then a fault comes late as well.
    if (!a.delayMs && Below(r.state, 4) == 0)
        a.delayMs = 1 + Below(r.state, r.actions.delayMs);
    return a;
}

// Looks only at what can be known before a request is read, and sets nothing but refuse in the
// result.
FaultActions FaultScript::OnAccept(int conn) {
    FaultActions out;
    for (auto& r : rules_) {
        if (r.random) {
            // These tests come before the draw, so a connection the rule does not cover takes no
            // number from its sequence. The used counter is shared with OnRequest, so refusals and
            // request faults together use up count.
            if ((r.conn >= 0 && r.conn != conn) || (r.count >= 0 && r.used >= r.count) || !r.refuseRate)
                continue;
            if (Below(r.state, 100) < r.refuseRate) {
                ++r.used;
                out.refuse = true;
            }
            continue;
        }
        if (!r.actions.refuse || r.conn != conn)
            continue;
        // seen goes up for every match, also when the rule is not applied. With after=3 count=1
        // the first two matches are skipped, the third is applied and later ones are stopped by
        // count.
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
        // Fixed refuse rules are counted in OnAccept; going on here would raise their seen counter
        // a second time. Random rules never have this flag, as Parse rejects it for them.
        if (r.actions.refuse)
            continue;
        if ((r.code >= 0 && r.code != code) || (r.conn >= 0 && r.conn != conn))
            continue;
        if (++r.seen < r.after || (r.count >= 0 && r.used >= r.count))
            continue;
        if (r.random) {
            // Below gives 0 to 99, so rate=100 always passes and rate=0 never does. A request that
            // gets no fault still takes a number, but does not use up count.
            if (Below(r.state, 100) >= r.rate)
                continue;
            FaultActions a;
            // Ends because 11 of the 13 kinds fit any code; only noack and drop-lock depend on it.
            // Each rejected draw moves the sequence on, so the request codes also influence which
            // faults follow.
            for (;;) {
                a = RandomFault(r);
                if (a.noack && !AcknowledgedUpload(code))
                    continue;
                if (a.dropLockMs >= 0 && code != 16)
                    continue;
                break;
            }
            ++r.used;
            out.Merge(a);
            continue;
        }
        ++r.used;
        out.Merge(r.actions);
    }
    return out;
}
