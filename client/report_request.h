// One report's description and its text form on the wire and in the configuration file.
// Portable; the id list lives in a block from AllocIdBlock (movable global memory on Win32).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Flags A
constexpr uint32_t RQA_VOLUME = 0x1;
constexpr uint32_t RQA_BY_SITES = 0x2;
constexpr uint32_t RQA_USAGE = 0x4;
constexpr uint32_t RQA_GROUPS = 0x8;
constexpr uint32_t RQA_BIT10 = 0x10;
constexpr uint32_t RQA_CLIENT_TREE = 0x10000000;
// Flags B
constexpr uint32_t RQB_EXCLUDE_INTRANET = 0x40000;
constexpr uint32_t RQB_MAIN_DESTINATION = 0x80000;
constexpr uint32_t RQB_ALL_DATA = 0x100000;
constexpr uint32_t RQB_COMPARISON = 0x200000;
constexpr uint32_t RQB_COST = 0x400000;
constexpr uint32_t RQB_BY_RATING = 0x800000;
constexpr uint32_t RQB_DEFAULT = 0xD0000;

// Reads that could allocate more than this many ids are refused (outside input).
constexpr uint32_t kMaxRequestIds = 1u << 20;

#pragma pack(push, 4)
struct ReportRequest {
    uint32_t commandId = 0;
    int32_t bothProtocols = 0;
    int32_t trafficView = 0;
    int32_t start = 0;
    int32_t end = 0;
    uint32_t refreshInterval = 0;
    uint32_t word6 = 0;
    uint32_t flagsA = 0;
    uint32_t flagsB = 0;
    uint32_t filterDimension = 1;
    uint32_t filterValue = 0;
    uint32_t selectedNode = 0;
    uint32_t reportKind = 0;
    uint32_t subMode = 0;
    uint32_t colorScheme = 0;
    int32_t arrangement = -1;
    uint32_t comparisonPeriod = 0;
    int32_t comparisonDate = 0;
    double costPerHour = 10.0;
    uint32_t furtherWord = 0;
    uint32_t idCount = 0;
    uint32_t* ids = nullptr;

    ReportRequest() = default;
    ReportRequest(const ReportRequest& other);
    ReportRequest& operator=(const ReportRequest& other);
    ~ReportRequest();

    // Frees the id list; the other words stay.
    void FreeIds();
    // Replaces the id list; false (and no ids) when the block cannot be allocated.
    bool SetIds(const uint32_t* source, uint32_t count);
};
#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ReportRequest) == 92, "the 32-bit record is 92 bytes");
static_assert(offsetof(ReportRequest, costPerHour) == 72);
#endif

// Id blocks: zero-initialised, locked for their whole life. Null when the allocation fails.
uint32_t* AllocIdBlock(uint32_t count);
void FreeIdBlock(uint32_t* block);
// Tests: make the next n allocations fail.
void FailNextIdBlocks(int n);

// The 18 words of the text form, without ids:
// "%u %d:%d:%u %x %x %u %u %u %u:%u:%u %d %u %u %lg %u %u"
std::string FormatRequestHead(const ReportRequest& request);
// The head followed by " %u" for every id.
std::string FormatRequestText(const ReportRequest& request);

// Parses the 18 words at text into request (its id list untouched); all 18 must convert.
// consumed receives the number of bytes the 18 words took.
bool ParseRequestHead(const char* text, ReportRequest& request, size_t* consumed = nullptr);
// Reads up to count blank-separated decimal ids from text; returns how many were read and sets
// consumed to the bytes taken.
uint32_t ParseRequestIds(const char* text, uint32_t* ids, uint32_t count, size_t* consumed);
// Head and all its ids (the saved form); false when a word or an id is missing or the id count
// is beyond kMaxRequestIds. On failure request is left as it was.
bool ParseRequestText(const char* text, ReportRequest& request);

// Report query payload (request code 1). The first frame carries the head text, later frames an
// empty text; then " %u" per id from idIndex on while the id still fits into the 2028-byte text
// area (its NUL included); then the NUL. idIndex returns to 0 once the last id is in.
// Returns the payload length (2 + text + 1); payload needs kMaxPayload bytes.
int BuildReportPayload(const ReportRequest& request, bool firstFrame, uint32_t& idIndex,
                       unsigned char* payload);
