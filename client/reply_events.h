// Reply grammars of the access-log, event, performance, client-tree and mail reports, after the
// node table (after the echo for mail). Portable.
//   events (kind 8):       "Rows" n, then n x {time, first id, second id}
//   access log (kind 7):   lines "time,user,site,volume,duration,url" ending with an empty line
//   performance (10, 11):  "Slices" n, then n x {time, S x {four numbers}}
//   client tree (12, 13):  "Count" n, then n x {parent id, node id, value, response time}
//   mail (14):             "Count" n, then n x {sender, recipient, time, volume, duration,
//                          sent, received}
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/reply_body.h"
#include "client/rows.h"

// The part shared by the counted grammars: a keyword, a count, then rows of fixed tokens.
class CountedReplyBody : public ReplyBody {
public:
    int Feed(char*& cursor, int& remaining) override;
    bool IsComplete() const override { return part_ == Part::Complete; }
    uint32_t RowCount() const { return rowCount_; }

protected:
    CountedReplyBody(const char* keyword) : keyword_(keyword) {}
    void Restart();
    // Allocates n rows (0, 12 or 13) and says how many tokens each row has.
    virtual int Allocate(uint32_t n, uint64_t& tokensPerRow) = 0;
    // One token of row `row`, field `field`; false when it does not parse.
    virtual bool TakeField(char*& cursor, int& remaining, uint32_t row, uint64_t field) = 0;

private:
    enum class Part { Keyword, Count, Rows, Complete };
    const char* keyword_;
    Part part_ = Part::Keyword;
    uint32_t rowCount_ = 0;
    uint32_t row_ = 0;
    uint64_t field_ = 0;
    uint64_t tokensPerRow_ = 0;
};

class EventReplyBody : public CountedReplyBody {
public:
    EventReplyBody() : CountedReplyBody("Rows") {}
    void Begin();
    std::vector<EventRow> rows;

private:
    int Allocate(uint32_t n, uint64_t& tokensPerRow) override;
    bool TakeField(char*& cursor, int& remaining, uint32_t row, uint64_t field) override;
};

class PerfReplyBody : public CountedReplyBody {
public:
    PerfReplyBody() : CountedReplyBody("Slices") {}
    // nodeCount: S, the entries of the node table.
    void Begin(uint32_t nodeCount);
    std::vector<PerfSlice> slices;
    std::vector<PerfCell> cells;  // S per slice, in node-table order

private:
    int Allocate(uint32_t n, uint64_t& tokensPerRow) override;
    bool TakeField(char*& cursor, int& remaining, uint32_t row, uint64_t field) override;
    uint32_t nodes_ = 0;
};

class ResponseReplyBody : public CountedReplyBody {
public:
    ResponseReplyBody() : CountedReplyBody("Count") {}
    void Begin();
    std::vector<ResponseRow> rows;

private:
    int Allocate(uint32_t n, uint64_t& tokensPerRow) override;
    bool TakeField(char*& cursor, int& remaining, uint32_t row, uint64_t field) override;
};

class MailReplyBody : public CountedReplyBody {
public:
    MailReplyBody() : CountedReplyBody("Count") {}
    void Begin();
    std::vector<MailRow> rows;

private:
    int Allocate(uint32_t n, uint64_t& tokensPerRow) override;
    bool TakeField(char*& cursor, int& remaining, uint32_t row, uint64_t field) override;
};

// Lines are kept as they come; the rows are built only once the reply has ended (End), since
// a URL may hold commas and only the whole line says where it ends.
class UrlReplyBody : public ReplyBody {
public:
    ~UrlReplyBody() override;
    void Begin();
    int Feed(char*& cursor, int& remaining) override;
    bool IsComplete() const override { return complete_; }
    // Builds the rows from the lines: 0, 12 (a line with fewer than six fields), 13, or 15.
    int End() override;
    void FreeRows();

    std::vector<std::string> lines;
    std::vector<UrlRow> rows;  // each row's url is owned here

private:
    bool complete_ = false;
    uint64_t bytes_ = 0;
};
