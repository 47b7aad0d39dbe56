/*
 * Turns a report request into its text form and back, and cuts that text into frames for sending.
 * The text is a head of 18 numbers, the last being the id count, followed by the ids.
 * FormatRequestHead and ParseRequestHead must keep the same field order, so change them together.
 * Each request owns its id block, which SetIds replaces and the destructor frees.
 */
#include "client/report_request.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "client/protocol.h"

// The assignment frees the current ids first, so ids must already be null from its initialiser
// here.
ReportRequest::ReportRequest(const ReportRequest& other) {
    *this = other;
}

ReportRequest& ReportRequest::operator=(const ReportRequest& other) {
    if (this == &other)
        return *this;
    FreeIds();
    uint32_t* keep = nullptr;
    // This also copies other's ids pointer. It must be overwritten before SetIds runs, which would
    // otherwise free the block that other still owns. Members added to the struct must tolerate a
    // bytewise copy.
    std::memcpy(static_cast<void*>(this), &other, sizeof *this);
    ids = keep;
    idCount = 0;
    SetIds(other.ids, other.idCount);
    return *this;
}

ReportRequest::~ReportRequest() {
    FreeIds();
}

// Leaves idCount unchanged, so a caller that keeps using the object must reset it.
void ReportRequest::FreeIds() {
    if (ids)
        FreeIdBlock(ids);
    ids = nullptr;
}

// The old block is freed before the copy, so source must not point into it. When allocation fails
// the list is left empty.
bool ReportRequest::SetIds(const uint32_t* source, uint32_t count) {
    FreeIds();
    idCount = 0;
    if (count == 0 || !source)
        return true;
    uint32_t* block = AllocIdBlock(count);
    if (!block)
        return false;
    std::memcpy(block, source, size_t(count) * 4);
    ids = block;
    idCount = count;
    return true;
}

std::string FormatRequestHead(const ReportRequest& r) {
    char text[512];
    // %g keeps six significant digits, so a cost of 1234567 is sent as 1.23457e+06. A negative
    // comparison date travels as its unsigned value and is cast back when parsed.
    std::snprintf(text, sizeof text, "%u %d:%d:%u %x %x %u %u %u %u:%u:%u %d %u %u %g %u %u",
                  r.commandId, r.start, r.end, r.refreshInterval, r.flagsA, r.flagsB,
                  r.filterDimension, r.filterValue, r.selectedNode, r.reportKind, r.subMode,
                  r.colorScheme, r.arrangement, r.comparisonPeriod, uint32_t(r.comparisonDate),
                  r.costPerHour, r.furtherWord, r.idCount);
    return text;
}

std::string FormatRequestText(const ReportRequest& r) {
    std::string text = FormatRequestHead(r);
    char id[16];
    for (uint32_t i = 0; i < r.idCount && r.ids; ++i) {
        std::snprintf(id, sizeof id, " %u", r.ids[i]);
        text += id;
    }
    return text;
}

bool ParseRequestHead(const char* text, ReportRequest& r, size_t* consumed) {
    unsigned commandId, refresh, flagsA, flagsB, dim, value, node, kind, sub, scheme, period,
        compDate, further, count;
    int start, end, arrangement;
    double cost;
    int used = 0;
    int n = std::sscanf(text, "%u %d:%d:%u %x %x %u %u %u %u:%u:%u %d %u %u %lg %u %u%n",
                        &commandId, &start, &end, &refresh, &flagsA, &flagsB, &dim, &value, &node,
                        &kind, &sub, &scheme, &arrangement, &period, &compDate, &cost, &further,
                        &count, &used);
    // %n is not counted by sscanf, hence 18 for 19 arguments. On failure r is untouched.
    if (n != 18)
        return false;
    r.commandId = commandId;
    r.start = start;
    r.end = end;
    r.refreshInterval = refresh;
    r.flagsA = flagsA;
    r.flagsB = flagsB;
    r.filterDimension = dim;
    r.filterValue = value;
    r.selectedNode = node;
    r.reportKind = kind;
    r.subMode = sub;
    r.colorScheme = scheme;
    r.arrangement = arrangement;
    r.comparisonPeriod = period;
    r.comparisonDate = int32_t(compDate);
    r.costPerHour = cost;
    r.furtherWord = further;
    // The id count describes the ids that follow; the caller reads them.
    r.idCount = count;
    if (consumed)
        *consumed = size_t(used);
    return true;
}

// Stops early when the text runs out, so a caller can go on with the next text. For " 5 9" and a
// count of 3 it returns 2 and sets consumed to 4. With null ids it only counts.
uint32_t ParseRequestIds(const char* text, uint32_t* ids, uint32_t count, size_t* consumed) {
    size_t pos = 0;
    uint32_t read = 0;
    while (read < count) {
        unsigned id;
        int used = 0;
        if (std::sscanf(text + pos, " %u%n", &id, &used) != 1)
            break;
        if (ids)
            ids[read] = id;
        ++read;
        pos += size_t(used);
    }
    if (consumed)
        *consumed = pos;
    return read;
}

bool ParseRequestText(const char* text, ReportRequest& request) {
    ReportRequest scratch;
    size_t used = 0;
    if (!ParseRequestHead(text, scratch, &used))
        return false;
    uint32_t count = scratch.idCount;
    scratch.idCount = 0;
    // The count comes from the text, so it is limited before it sizes an allocation.
    if (count > kMaxRequestIds)
        return false;
    if (count) {
        uint32_t* block = AllocIdBlock(count);
        if (!block)
            return false;
        size_t idUsed = 0;
        uint32_t read = ParseRequestIds(text + used, block, count, &idUsed);
        if (read != count) {
            FreeIdBlock(block);
            return false;
        }
        scratch.ids = block;
        scratch.idCount = count;
    }
    request = scratch;
    return true;
}

// Call with idIndex 0 and firstFrame true, then with firstFrame false until idIndex is 0 again.
// The payload needs room for 2030 bytes: the two-byte request code and the text area. The returned
// size includes the closing NUL.
int BuildReportPayload(const ReportRequest& r, bool firstFrame, uint32_t& idIndex,
                       unsigned char* payload) {
    constexpr int kTextArea = 2028;  // the frame's text area, its NUL included
    PutU16BE(payload, REQ_REPORT);
    char* text = reinterpret_cast<char*>(payload + 2);
    int length = 0;
    if (firstFrame) {
        std::string head = FormatRequestHead(r);
        length = int(head.size());
        if (length > kTextArea - 1)
            length = kTextArea - 1;
        std::memcpy(text, head.data(), size_t(length));
    }
    char id[16];
    while (r.ids && idIndex < r.idCount) {
        int n = std::snprintf(id, sizeof id, " %u", r.ids[idIndex]);
        // An id is never split between frames. At length 2020, " 123456" just fits with its NUL
        // (2028), while " 1234567" waits for the next frame.
        if (length + n + 1 > kTextArea)
            break;
        std::memcpy(text + length, id, size_t(n));
        length += n;
        ++idIndex;
    }
    if (idIndex >= r.idCount)
        idIndex = 0;
    text[length] = 0;
    return 2 + length + 1;
}
