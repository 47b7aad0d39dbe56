// The report-data base: one object per report query. It owns a copy of its request, sends it over
// its own connection, parses the reply frame by frame into its node table and rows, and tells its
// owning document once that it has finished and with which result.
//
// Portable: no Windows header. The connection is a ReportConnection that the Win32 layer provides
// (CReportSocket) through g_openReportConnection; the document is told through
// g_reportCompleteHook. The kind-specific classes derive from DVGReportData:
//
//   class TTReportData : public DVGReportData {
//       DECLARE_REPORT_DATA_CLASS(TTReportData)
//   public:
//       int IsComplete() override { return m_state == 6; }
//       void Reset() override { DVGReportData::Reset(); /* free rows */ m_state = 0; }
//       int Parse(char* data, unsigned length, int more) override {
//           char* cursor = data; int remaining = int(length);
//           switch (ParseHead(cursor, remaining, m_state, true)) {
//           case HeadFinished: return 0;
//           case HeadNeedData: return EndOfData(more);
//           case HeadComplete: break;
//           }
//           ... states 3 and up; return Fail(12) on a bad entry, EndOfData(more) when the
//           frame is used up ...
//       }
//       int m_state = 0;
//   };
//   IMPLEMENT_REPORT_DATA_CLASS(TTReportData)
//
// and registers itself for its kinds with RegisterReportDataClass (see RegisterReportReplies).
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_map>

#include "client/report_request.h"

class CDvgDoc;
class DVGReportData;

// Node table entry of a report reply.
struct SiteNode {
    int32_t id;          // users 0 and up, sites negative
    char name[64];       // NUL-terminated, at most 63 characters
    uint32_t ipAddress;  // network byte order (the first number in the first byte)
    unsigned char mac[6];  // all zero when not known
    uint8_t category;    // the node's rating category or class
};
static_assert(sizeof(SiteNode) == 80, "the node table entry is 80 bytes");
static_assert(offsetof(SiteNode, ipAddress) == 68);
static_assert(offsetof(SiteNode, mac) == 72);
static_assert(offsetof(SiteNode, category) == 78);

// The connection of one report query (CReportSocket on Win32). Deleting it closes it; that is
// safe also from inside its own callbacks into the report data.
class ReportConnection {
public:
    virtual ~ReportConnection() = default;
    // Reads what is already waiting on the connection (the idle poll).
    virtual void Drain() = 0;
};

// Opens the connection of a report query and starts connecting: null when it fails at once, after
// the failure has been reported through owner->Finish. Set by the Win32 layer (UseReportSockets);
// while it is null a report query cannot connect (16).
extern ReportConnection* (*g_openReportConnection)(DVGReportData* owner);

// A service that answers a query with silence would hold its window pending for good: after this
// long without a frame (from the start of the query or its last frame) the query ends with 11.
extern uint32_t g_reportSilenceLimitMs;
// The clock of that limit in milliseconds (a steady clock; tests set their own).
extern uint64_t (*g_reportClockMs)();

// Tells the owning document that a query has finished: CDvgDoc::OnRequestComplete(document, data,
// code). The document may delete the report data from inside it. Called once per query, never
// while the report data is still parsing (a result found inside Parse is passed on when Parse has
// returned). Set by the application; null: nobody is told.
extern void (*g_reportCompleteHook)(CDvgDoc* document, DVGReportData* data, int code);

// Creation by class: each subclass has one descriptor; the kind table maps report kinds to them.
struct ReportDataClass {
    const char* name;
    DVGReportData* (*create)();  // null when the object cannot be allocated
};

#define DECLARE_REPORT_DATA_CLASS(cls)                                          \
public:                                                                         \
    static const ReportDataClass classInfo;                                     \
    static DVGReportData* CreateObject();                                       \
    const ReportDataClass* GetReportClass() const override { return &classInfo; }

#define IMPLEMENT_REPORT_DATA_CLASS(cls)                                        \
    DVGReportData* cls::CreateObject() { return new (std::nothrow) cls; }       \
    const ReportDataClass cls::classInfo = {#cls, &cls::CreateObject};

constexpr uint32_t kMaxReportKind = 14;
// Registers cls for a report kind (1 to 14), replacing an earlier registration. False for a kind
// out of range.
bool RegisterReportDataClass(uint32_t kind, const ReportDataClass* cls);
// The class of a report kind, null when the kind has none.
const ReportDataClass* GetReportDataClass(uint32_t kind);
// Registers every kind-specific class (defined with the reply classes); the application calls it
// once at start-up.
void RegisterReportReplies();

// Colour scheme → number of categories: 1 → 1, 2 → 2, 3 → theTrafficTypes' count, 4 → 128, 5 → 4,
// 8 to 13 → 3, other → 0.
int GetSchemeCategoryCount(uint32_t scheme);

// Normalises request in place for its kind, then creates and initialises the report data of the
// kind's class. Null when the kind has no class or the object cannot be created.
DVGReportData* CreateReportData(ReportRequest& request, CDvgDoc* document);

// Node id → node table entry. Exact maps compare ids as they are; alias maps compare them as
// NodeIdsEqual does (equal, or both 0 or more with equal low 16 bits). An earlier entry that the
// comparison finds is replaced.
class SiteMap {
public:
    explicit SiteMap(bool alias) : alias_(alias) {}
    void Set(int32_t id, SiteNode* node);
    SiteNode* Lookup(int32_t id) const;
    void Clear() { map_.clear(); }
    void Reserve(size_t count) { map_.reserve(count); }
    size_t Count() const { return map_.size(); }

private:
    // One key per node as the map compares them: negative ids as they are, others by their
    // low 16 bits in the alias map.
    int64_t Key(int32_t id) const;
    bool alias_;
    std::unordered_map<int64_t, SiteNode*> map_;
};

class DVGReportData {
public:
    DVGReportData();
    DVGReportData(const DVGReportData&) = delete;
    DVGReportData& operator=(const DVGReportData&) = delete;
    // An object deleted before it finished tells CDvgDoc::OnRequestComplete (no document, itself,
    // 10057) and then frees everything, its connection included.
    virtual ~DVGReportData();

    // The descriptor of the object's class (DECLARE_REPORT_DATA_CLASS); the base has none.
    virtual const ReportDataClass* GetReportClass() const { return nullptr; }

    // Starts the query: 0 when the object's class is not its request's kind's. Otherwise Reset,
    // g_runningReports + 1, and the connection opens. Returns whether a connection exists; a
    // connection that failed at once has already reported its error through Finish.
    virtual int Start();
    // Frees the node table, both maps, the column list and the connection, and clears the counts,
    // the echo state and finished. Subclasses also free their rows and clear their state.
    virtual void Reset();
    // The parse state reached its last value (0 in the base).
    virtual int IsComplete() { return 0; }
    // With categories from the colour scheme, GetSchemeCategoryCount; else the reply's count.
    virtual int GetCategoryCount();
    // Only the first call counts: sets finished and tells the document through
    // g_reportCompleteHook (deferred until a running Parse has returned).
    virtual void Finish(int code);
    // One reply frame (payload only); more is 0 at the end of the reply (length is then 0 or the
    // payload of the empty closing frame). 1 to go on, 0 when finished (the connection is then
    // shut down and closed). The text may be changed in place (NextToken cuts tokens).
    virtual int Parse(char* data, unsigned length, int more) { (void)data; (void)length; (void)more; return 0; }

    // Stores the owner, copies the request with its own id list (a list that cannot be allocated
    // leaves id count 0) and sets categories from scheme. Returns 1.
    int Init(const ReportRequest& request, CDvgDoc* document);
    // The idle poll: reads what is waiting on the connection. A query that has heard nothing
    // for g_reportSilenceLimitMs is closed and ends with "connection lost" (11).
    void Poll();
    // What the connection calls for each frame: Parse, then the deferred completion, so that the
    // document is told only when no parse code is left on the stack.
    int ParseFrame(char* data, unsigned length, int more);

    // Checks the echo of the request at the head of the reply (one NUL-terminated text): 0 when it
    // is complete and matches, 15 when its ids go on in the next text, 12 when it does not parse
    // or does not match. Start, end and flags A are taken from the echo.
    int ParseRequestEcho(const char* text);
    // The node table: the "Sites" header (only before the table exists) or one entry. 1 taken,
    // 0 malformed; a table that cannot be allocated finishes with 13 and returns 0.
    int ParseSiteEntry(char*& cursor, int& remaining);

    // Node table lookups: exact id, or as NodeIdsEqual compares.
    SiteNode* FindSite(int32_t id) const { return m_siteMap.Lookup(id); }
    SiteNode* FindSiteAlias(int32_t id) const { return m_siteAliasMap.Lookup(id); }
    // Position of an entry in the node table, -1 when it is not one of it.
    int SiteIndex(const SiteNode* node) const;

    CDvgDoc* m_owner = nullptr;  // not owned
    ReportRequest m_request;
    int m_siteCount = 0;          // entries announced by "Sites"
    int m_sitesRead = 0;          // entries parsed so far
    SiteNode* m_sites = nullptr;  // m_siteCount entries, owned
    ReportConnection* m_connection = nullptr;  // owned
    int m_echoIdIndex = 0;        // echo ids read so far
    int m_finished = 0;
    int m_categoriesFromScheme = 1;
    int m_replyCategoryCount = 0;
    int m_columnCount = 0;
    int* m_columns = nullptr;     // owned
    SiteMap m_siteMap{false};
    SiteMap m_siteAliasMap{true};

    // Largest node table a reply may announce; larger counts are taken as unallocatable (13).
    static constexpr uint32_t kMaxSites = 1u << 20;

protected:
    // The common head of a reply, from state 0 (nothing parsed) over 1 (the echo) and 2 (the node
    // table) to 3 (the kind's own part). withNodeTable is false for the mail kind (14).
    enum HeadResult {
        HeadComplete,  // state is 3; cursor and remaining point at the kind's part
        HeadNeedData,  // the data is used up inside the head: return EndOfData(more)
        HeadFinished,  // Finish has been called: return 0
    };
    HeadResult ParseHead(char*& cursor, int& remaining, int& state, bool withNodeTable);
    // The data of a frame is used up: 1 while more frames follow; at the end of the reply finish
    // with 0 when IsComplete(), else 15, and return 0.
    int EndOfData(int more);
    // Finishes with code and returns 0.
    int Fail(int code);

private:
    void FreeSites();
    void Deliver();
    bool m_echoHeadParsed = false;  // the echo's 18 words are read; its ids may go on
    uint32_t m_echoIdCount = 0;
    ReportRequest m_echo;           // the echo's words, compared once its ids are read
    bool m_siteTableReady = false;  // "Sites" has been read
    int m_parseDepth = 0;
    bool m_completionPending = false;
    int m_pendingCode = 0;
    uint64_t m_lastHeardMs = 0;     // the start, then each frame (g_reportClockMs)
};
