// The fault script: what the sample service does wrong, and when. Portable.
//
// One rule a line, '#' starts a comment. A rule names when it applies and what it does:
//     code=7 delay=1500
//     conn=3 refuse
//     code=1 error=6 count=1
// Selectors (at least one; all must match): code=N (request code), conn=N (connection number,
// from 1 in accept order), after=N (only from the N-th matching request on).
// count=N makes the rule apply to the first N matching requests only (default: all).
// Actions (several may be combined):
//     delay=MS       wait before answering
//     refuse         close the connection as soon as it is accepted (conn= only)
//     drop           read the request, then close without answering
//     never          read the request and never answer (the connection stays open)
//     error=HEX      answer "Error" with that result code instead
//     bad-magic      first reply frame with a wrong magic
//     bad-letters    first reply frame with wrong letters
//     bad-type       first reply frame with type 8 instead of 9
//     long-frame     first reply frame announcing 2040 payload bytes
//     cut=entry      end the reply inside an entry (the last frame sent is whole)
//     cut=frame      end the reply inside a frame (its header promises more than comes)
//     extra          add a frame of extra data after the complete reply
//     noack=K        answer the K-th frame of an acknowledged upload with "NOACK", once
//     drop-lock=MS   close the lock connection MS after granting the lock (code 16)
// A random rule draws its faults from a seeded sequence, so a run can be replayed:
//     random seed=N [rate=P] [refuse=P] [delay=MS]
// rate=P: P percent of the matching requests get one fault drawn from every kind above (a delay
// of up to MS, default 3000; an "Error" of every code the service sends; frame faults, cuts,
// extra data, NOACK on uploads, dropped, unanswered and dropped lock connections); refuse=P:
// P percent of the connections are refused as they are accepted. Selectors are optional.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FaultActions {
    int delayMs = 0;
    bool refuse = false;
    bool drop = false;
    bool never = false;
    int error = -1;             // -1: none
    bool badMagic = false;
    bool badLetters = false;
    bool badType = false;
    bool longFrame = false;
    bool cutEntry = false;
    bool cutFrame = false;
    bool extra = false;
    int noack = 0;              // 0: none, else frame number from 1
    int dropLockMs = -1;

    bool Any() const;
    void Merge(const FaultActions& other);
    // "delay=1500 error=6", for the request log.
    std::string Describe() const;
};

struct FaultRule {
    int code = -1;              // -1: any
    int conn = -1;
    int after = 1;
    int count = -1;             // -1: unlimited
    FaultActions actions;
    int seen = 0;               // matching requests so far
    int used = 0;               // times applied
    int line = 0;
    // Random rules: percent of requests and of connections, the longest delay, the sequence.
    bool random = false;
    int rate = 50;
    int refuseRate = 0;
    uint64_t state = 0;
};

class FaultScript {
public:
    // Parses the text; false with a message naming the line on the first bad one (nothing is
    // kept then).
    bool Parse(const std::string& text, std::string* error);
    bool Empty() const { return rules_.empty(); }
    // Actions for a connection as it is accepted (refuse).
    FaultActions OnAccept(int conn);
    // Actions for a request once its code is known; counts the request against the rules.
    FaultActions OnRequest(int conn, int code);

    // The faults a random rule gives for one draw of its sequence (tests replay it).
    static FaultActions RandomFault(FaultRule& rule);

private:
    std::vector<FaultRule> rules_;
};
