/*
 * Runs one report query: it opens a connection, checks that the reply echoes the request, builds
 * the site table and reports one result code through g_reportCompleteHook. CreateReportData
 * adjusts the request and makes the object, Start resets it and connects, and ParseFrame hands
 * each frame to Parse, for which ParseHead reads the common beginning. The endings go through
 * Finish, where the first code wins. Because the hook may delete the object, m_parseDepth holds
 * the completion back while its methods are still at work, and Deliver sends it last.
 */
#include "client/report_data.h"

#include <chrono>
#include <cstring>

#include "app/settings.h"
#include "client/next_token.h"
#include "client/protocol.h"
#include "client/reply_tokens.h"

// While this is null, Start finishes the query with RC_CANNOT_CONNECT.
ReportConnection* (*g_openReportConnection)(DVGReportData* owner) = nullptr;
void (*g_reportCompleteHook)(CDvgDoc* document, DVGReportData* data, int code) = nullptr;

namespace {
uint64_t SteadyClockMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

// Two minutes without a frame; Poll then ends the query.
uint32_t g_reportSilenceLimitMs = 120000;
// A steady clock, so a change of the system time neither ends a query early nor keeps it waiting.
uint64_t (*g_reportClockMs)() = SteadyClockMs;

namespace {
const ReportDataClass* g_kindClasses[kMaxReportKind + 1];

// The socket layer's "socket is not connected": the code of a query dropped unfinished.
constexpr int kDroppedUnfinished = 10057;

// Needs exactly four decimal parts from 0 to 255. The bytes are stored in reading order, so the
// first number is the first byte in memory.
bool ParseDottedAddress(const char* text, int length, uint32_t& address) {
    unsigned char bytes[4] = {};
    int part = 0;
    uint32_t value = 0;
    bool digits = false;
    for (int i = 0; i <= length; ++i) {
        char c = i < length ? text[i] : '.';
        if (c >= '0' && c <= '9') {
            value = value * 10 + uint32_t(c - '0');
            // A part above 255 names no address; keeping its low byte would name another one.
            if (value > 255)
                return false;
            digits = true;
        } else if (c == '.' && digits && part < 4) {
            bytes[part++] = static_cast<unsigned char>(value);
            value = 0;
            digits = false;
        } else {
            return false;
        }
    }
    if (part != 4)
        return false;
    std::memcpy(&address, bytes, 4);
    return true;
}
}  // namespace

// Ids that NodeIdsEqual calls equal share one key.
int64_t SiteMap::Key(int32_t id) const {
    // With alias_ set, non-negative ids are equal when their low 16 bits are: 0x10005 and 5 both
    // get key 5. Negative ids keep their full value.
    if (alias_ && id >= 0)
        return id & 0xFFFF;
    return id;
}

void SiteMap::Set(int32_t id, SiteNode* node) {
    // A later id with the same key replaces the earlier node.
    map_[Key(id)] = node;
}

SiteNode* SiteMap::Lookup(int32_t id) const {
    auto it = map_.find(Key(id));
    return it == map_.end() ? nullptr : it->second;
}

bool RegisterReportDataClass(uint32_t kind, const ReportDataClass* cls) {
    // The kind is used directly as the table index, so slot 0 stays empty.
    if (kind < 1 || kind > kMaxReportKind)
        return false;
    g_kindClasses[kind] = cls;
    return true;
}

const ReportDataClass* GetReportDataClass(uint32_t kind) {
    if (kind < 1 || kind > kMaxReportKind)
        return nullptr;
    return g_kindClasses[kind];
}

int GetSchemeCategoryCount(uint32_t scheme) {
    switch (scheme) {
    case 1: return 1;
    case 2: return 2;
    case 3: return theTrafficTypes.GetCount();
    case 4: return 128;
    case 5: return 4;
    case 8: case 9: case 10: case 11: case 12: case 13: return 3;
    default: return 0;
    }
}

DVGReportData* CreateReportData(ReportRequest& r, CDvgDoc* document) {
    // Cleared for all kinds first, so a flag left in the caller's request survives only where the
    // switch sets it again. The caller's own request is changed here, not a copy.
    r.flagsA &= ~RQA_CLIENT_TREE;
    switch (r.reportKind) {
    case 10:
    case 11:
        r.flagsA |= RQA_CLIENT_TREE;
        // Kinds 10 and 11 keep a scheme from 8 to 11; anything else, such as 3, becomes 11.
        if (r.colorScheme < 8 || r.colorScheme > 11)
            r.colorScheme = 11;
        break;
    case 12:
    case 13:
        r.flagsA |= RQA_CLIENT_TREE;
        r.colorScheme = 12;
        break;
    case 14:
        r.flagsA |= RQA_CLIENT_TREE;
        if (r.comparisonPeriod > 1)
            r.comparisonPeriod = 0;
        if (r.subMode > 1)
            r.subMode = 0;
        break;
    case 8:
        r.flagsA &= ~RQA_BIT10;
        break;
    default:
        break;
    }
    const ReportDataClass* cls = GetReportDataClass(r.reportKind);
    if (!cls || !cls->create)
        return nullptr;
    DVGReportData* data = cls->create();
    if (!data)
        return nullptr;
    data->Init(r, document);
    return data;
}

DVGReportData::DVGReportData() = default;

DVGReportData::~DVGReportData() {
    // A query destroyed while unfinished is still reported, with a null document. m_finished is
    // set before the call so that a Finish coming in meanwhile does nothing.
    if (!m_finished) {
        m_finished = 1;
        if (g_reportCompleteHook)
            g_reportCompleteHook(nullptr, this, kDroppedUnfinished);
    }
    ReportConnection* connection = m_connection;
    // Cleared before the delete, so code that runs during it finds no connection here.
    m_connection = nullptr;
    delete connection;
    FreeSites();
    delete[] m_columns;
}

int DVGReportData::Init(const ReportRequest& request, CDvgDoc* document) {
    m_owner = document;
    m_request.FreeIds();
    m_request = request;  // a list that cannot be allocated leaves id count 0
    uint32_t scheme = m_request.colorScheme;
    // For these schemes the number of categories comes from the reply, and GetCategoryCount
    // returns m_replyCategoryCount instead of the scheme's count.
    m_categoriesFromScheme =
        (scheme == 4 || scheme == 6 || scheme == 7 || (scheme == 3 && m_request.reportKind == 6)) ? 0 : 1;
    return 1;
}

int DVGReportData::Start() {
    const ReportDataClass* mine = GetReportClass();
    // The object must be of the class registered for its kind; otherwise nothing is reset or
    // opened.
    if (!mine || mine != GetReportDataClass(m_request.reportKind))
        return 0;
    Reset();
    m_lastHeardMs = g_reportClockMs();
    ++g_runningReports;
    // A connection that fails at once reports through Finish, and the document may delete this
    // object when told: hold the completion until nothing here is used any more.
    ++m_parseDepth;
    ReportConnection* connection = nullptr;
    if (g_openReportConnection)
        connection = g_openReportConnection(this);
    else
        Finish(RC_CANNOT_CONNECT);
    if (connection)
        m_connection = connection;
    --m_parseDepth;
    // Read before Deliver, because the object may be gone afterwards.
    int started = m_connection != nullptr;
    if (m_parseDepth == 0 && m_completionPending)
        Deliver();  // may delete this
    return started;
}

void DVGReportData::FreeSites() {
    // The maps point into m_sites, so they are emptied before the array is freed.
    m_siteMap.Clear();
    m_siteAliasMap.Clear();
    delete[] m_sites;
    m_sites = nullptr;
}

// Brings the object back to the state before a query, dropping the old connection, sites and
// columns. Clearing m_finished lets Finish report again.
void DVGReportData::Reset() {
    FreeSites();
    delete[] m_columns;
    m_columns = nullptr;
    ReportConnection* connection = m_connection;
    m_connection = nullptr;
    delete connection;
    m_siteCount = 0;
    m_sitesRead = 0;
    m_echoIdIndex = 0;
    m_finished = 0;
    m_replyCategoryCount = 0;
    m_columnCount = 0;
    m_echoHeadParsed = false;
    m_echoIdCount = 0;
    m_siteTableReady = false;
    m_completionPending = false;
    m_pendingCode = 0;
}

int DVGReportData::GetCategoryCount() {
    return m_categoriesFromScheme ? GetSchemeCategoryCount(m_request.colorScheme) : m_replyCategoryCount;
}

void DVGReportData::Finish(int code) {
    // The first code stands. Parsers may therefore call Fail again on their way out without
    // changing the result or reporting twice.
    if (m_finished)
        return;
    m_finished = 1;
    // Some method further up the stack still uses this object, so the code is kept until the depth
    // is back at 0.
    if (m_parseDepth > 0) {
        m_completionPending = true;
        m_pendingCode = code;
        return;
    }
    if (g_reportCompleteHook)
        g_reportCompleteHook(m_owner, this, code);
}

void DVGReportData::Deliver() {
    m_completionPending = false;
    CDvgDoc* owner = m_owner;
    int code = m_pendingCode;
    if (g_reportCompleteHook)
        g_reportCompleteHook(owner, this, code);
}

int DVGReportData::ParseFrame(char* data, unsigned length, int more) {
    // Frames that arrive after the end are dropped and do not count as a sign of life.
    if (m_finished)
        return 0;
    m_lastHeardMs = g_reportClockMs();
    ++m_parseDepth;
    int result = Parse(data, length, more);
    --m_parseDepth;
    // A query that ended inside Parse returns 0, whatever Parse itself returned. The result is a
    // local, so it can be returned even after Deliver has deleted the object.
    if (m_finished)
        result = 0;
    if (m_parseDepth == 0 && m_completionPending)
        Deliver();  // may delete this: nothing after it
    return result;
}

void DVGReportData::Poll() {
    if (!m_connection)
        return;
    // The time runs from Start or from the last frame taken, whichever is later.
    if (!m_finished && g_reportClockMs() - m_lastHeardMs >= g_reportSilenceLimitMs) {
        // Closed first: the document may delete this object when it is told.
        ReportConnection* connection = m_connection;
        m_connection = nullptr;
        delete connection;
        Finish(RC_CONNECTION_LOST);
        return;
    }
    m_connection->Drain();  // may complete the query, and the document delete this
}

// Returns 0 so that a parser can end the query and leave in one statement.
int DVGReportData::Fail(int code) {
    Finish(code);
    return 0;
}

// Returns 1 while frames are still to come. At the end it finishes the query, as a success only if
// IsComplete agrees, and returns 0 either way.
int DVGReportData::EndOfData(int more) {
    if (more)
        return 1;
    return Fail(IsComplete() ? RC_OK : RC_INCOMPLETE);
}

int DVGReportData::SiteIndex(const SiteNode* node) const {
    // A node from outside the current table, or null, gives -1.
    if (!node || !m_sites || node < m_sites || node >= m_sites + m_siteCount)
        return -1;
    return int(node - m_sites);
}

// Reads the common beginning of a reply in steps kept in the caller's state: 0 looks for an error,
// 1 reads the request echo, 2 the site table, 3 is done. On HeadNeedData the caller passes the
// same state with the next frame. HeadFinished means that the query has already ended.
DVGReportData::HeadResult DVGReportData::ParseHead(char*& cursor, int& remaining, int& state,
                                                   bool withNodeTable) {
    if (state == 0) {
        if (IsErrorReply(cursor, unsigned(remaining > 0 ? remaining : 0))) {
            Fail(ErrorReplyCode(cursor, unsigned(remaining)));
            return HeadFinished;
        }
        state = 1;
    }
    while (state == 1) {
        if (remaining <= 0)
            return HeadNeedData;
        char* text = NextText(cursor, remaining);
        if (!text) {
            Fail(RC_BAD_RESPONSE);
            return HeadFinished;
        }
        int r = ParseRequestEcho(text);
        if (r == RC_INCOMPLETE)
            continue;  // its ids go on in the next text
        if (r != RC_OK) {
            Fail(r);
            return HeadFinished;
        }
        state = withNodeTable ? 2 : 3;
    }
    while (state == 2) {
        // Tested before asking for data, so a table of 0 sites, or one whose last entry ends the
        // frame, is complete at once.
        if (m_siteTableReady && m_sitesRead >= m_siteCount) {
            state = 3;
            break;
        }
        if (remaining <= 0)
            return HeadNeedData;
        if (!ParseSiteEntry(cursor, remaining)) {
            Fail(RC_BAD_RESPONSE);  // a no-op when the table could not be allocated (13)
            return HeadFinished;
        }
    }
    return HeadComplete;
}

// Checks that the reply belongs to this request. The echo may be spread over several texts: the
// head is parsed once, then ids are counted until all are seen. RC_INCOMPLETE asks for the next
// text, and m_echoHeadParsed and m_echoIdIndex carry the progress between calls.
int DVGReportData::ParseRequestEcho(const char* text) {
    const char* p = text;
    if (!m_echoHeadParsed) {
        ReportRequest scratch;
        size_t used = 0;
        if (!ParseRequestHead(text, scratch, &used))
            return RC_BAD_RESPONSE;
        // These three are taken over from the reply, so they are not among the fields compared at
        // the end.
        m_request.start = scratch.start;
        m_request.end = scratch.end;
        m_request.flagsA = scratch.flagsA;
        m_echoIdCount = scratch.idCount;
        // The ids are counted, not stored, so the saved head must not claim a list; the count
        // lives in m_echoIdCount.
        scratch.idCount = 0;
        m_echo = scratch;
        m_echoHeadParsed = true;
        m_echoIdIndex = 0;
        // The id counts must agree anyway; refusing early keeps a huge count from being walked.
        if (m_echoIdCount != m_request.idCount) {
            m_echoHeadParsed = false;
            return RC_BAD_RESPONSE;
        }
        p += used;
    }
    // With 3 ids, the text "5 -7" leaves the index at 2 and returns RC_INCOMPLETE; the next text
    // "12" brings it to 3 and ends the loop.
    while (uint32_t(m_echoIdIndex) < m_echoIdCount) {
        while (*p == ' ')
            ++p;
        if (*p == 0)
            return RC_INCOMPLETE;  // the ids go on in the next NUL-terminated text
        if (*p == '-' || *p == '+')
            ++p;
        if (*p < '0' || *p > '9') {
            m_echoHeadParsed = false;
            m_echoIdIndex = 0;
            return RC_BAD_RESPONSE;
        }
        while (*p >= '0' && *p <= '9')
            ++p;
        // An id must end at a blank or the NUL, so "12x" is refused.
        if (*p != ' ' && *p != 0) {
            m_echoHeadParsed = false;
            m_echoIdIndex = 0;
            return RC_BAD_RESPONSE;
        }
        ++m_echoIdIndex;
    }
    // The progress is cleared before the last checks, so the next echo starts with a fresh head
    // whatever they return.
    m_echoHeadParsed = false;
    m_echoIdIndex = 0;
    while (*p == ' ')
        ++p;
    if (*p != 0)
        return RC_BAD_RESPONSE;
    const ReportRequest& e = m_echo;
    const ReportRequest& r = m_request;
    if (e.flagsB != r.flagsB || e.filterDimension != r.filterDimension ||
        e.filterValue != r.filterValue || e.selectedNode != r.selectedNode ||
        e.reportKind != r.reportKind || e.subMode != r.subMode || e.colorScheme != r.colorScheme ||
        e.arrangement != r.arrangement || e.comparisonPeriod != r.comparisonPeriod ||
        e.comparisonDate != r.comparisonDate || m_echoIdCount != r.idCount)
        return RC_BAD_RESPONSE;
    return RC_OK;
}

// The first call reads the table header and allocates; each later call reads one site: name, id,
// address, hardware address and category. Returns 1 when something was taken and 0 when the data
// does not parse or the table cannot be made.
int DVGReportData::ParseSiteEntry(char*& cursor, int& remaining) {
    if (!m_siteTableReady) {
        // The header is taken only here, before the table exists: a site whose name begins with
        // "Sites" is an entry like any other.
        if (remaining < 6 || std::memcmp(cursor, "Sites", 5) != 0)
            return 0;
        char* token;
        // The token must be exactly five bytes long, so a longer word that begins with "Sites" is
        // no header.
        if (NextToken(cursor, remaining, token) != 5)
            return 0;
        uint32_t count;
        if (!NextHexToken(cursor, remaining, count))
            return 0;
        if (count > kMaxSites) {
            Fail(RC_NO_MEMORY);
            return 0;
        }
        // At least one element, so m_sites is not null for an empty table either. The parentheses
        // zero the entries.
        SiteNode* table = new (std::nothrow) SiteNode[count ? count : 1]();
        if (!table) {
            Fail(RC_NO_MEMORY);
            return 0;
        }
        // The old table goes only after the new one has been allocated.
        FreeSites();
        m_siteMap.Reserve(count);
        m_siteAliasMap.Reserve(count);
        m_sites = table;
        m_siteCount = int(count);
        m_sitesRead = 0;
        m_siteTableReady = true;
        return 1;
    }
    if (m_sitesRead >= m_siteCount)
        return 0;
    SiteNode entry{};
    char* name = NextText(cursor, remaining);
    if (!name)
        return 0;
    size_t kept = 0;
    while (name[kept] && kept < sizeof entry.name - 1) {
        // Never split a double-byte character.
        if (IsLeadByte(static_cast<unsigned char>(name[kept]))) {
            // A pair is kept whole or not at all: with one byte left before the final NUL it is
            // dropped. A lead byte right before the NUL ends the name as well.
            if (kept + 2 > sizeof entry.name - 1 || !name[kept + 1])
                break;
            kept += 2;
        } else {
            kept += 1;
        }
    }
    // The last byte of entry.name is not written and stays 0 from the initialisation, which ends
    // the name.
    std::memcpy(entry.name, name, kept);
    uint32_t id;
    if (!NextHexToken(cursor, remaining, id))
        return 0;
    entry.id = int32_t(id);
    char* token;
    int n = NextToken(cursor, remaining, token);
    if (n < 0)
        return 0;
    // The address is dotted text; anything else is no entry (not a silent 0.0.0.0).
    uint32_t address = 0;
    if (!ParseDottedAddress(token, n, address))
        return 0;
    entry.ipAddress = address;
    n = NextToken(cursor, remaining, token);
    // Twelve digits are read in pairs, so "0A1B..." starts with the bytes 0x0A and 0x1B. An empty
    // token is allowed and leaves all six bytes 0.
    if (n == 12) {
        for (int i = 0; i < 6; ++i) {
            uint32_t byte;
            if (!ParseHex32(token + 2 * i, 2, byte))
                return 0;
            entry.mac[i] = static_cast<unsigned char>(byte);
        }
    } else if (n != 0) {
        return 0;  // cut, or not 12 digits
    }
    uint32_t category;
    if (!NextHexToken(cursor, remaining, category))
        return 0;
    entry.category = static_cast<uint8_t>(category);
    // The entry is copied in only when all its fields have parsed, so a bad one leaves table and
    // maps as they were. Both maps share the pointer to the slot, which stays valid because the
    // array is not resized while it is filled.
    SiteNode* slot = &m_sites[m_sitesRead];
    *slot = entry;
    m_siteMap.Set(entry.id, slot);
    m_siteAliasMap.Set(entry.id, slot);
    ++m_sitesRead;
    return 1;
}
