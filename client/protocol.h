// The monitor service's request protocol: frame header, request codes and result codes.
// Portable: no Windows header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kServicePort = 16233;
constexpr int kFrameHeaderSize = 18;
constexpr int kMaxFrameSize = 2048;
constexpr int kMaxPayload = kMaxFrameSize - kFrameHeaderSize;  // 2030
// A frame is looked at only once this many bytes are held (header plus 4 payload bytes).
constexpr int kFrameCheckSize = 22;

constexpr uint16_t FRAME_REQUEST = 8;
constexpr uint16_t FRAME_REPLY = 9;

// "Dorvale" with its NUL, then "VX" without one.
extern const unsigned char kFrameMagic[10];

// One 16-bit counter for the whole program, from 1, wrapping at 65536.
extern uint16_t g_frameSequence;

enum RequestCode : uint16_t {
    REQ_REPORT = 1,
    REQ_GET_RULES = 2,
    REQ_ADD_RULE = 3,
    REQ_MODIFY_RULE = 4,
    REQ_DELETE_RULE = 5,
    REQ_LOGIN = 6,
    REQ_GET_NODES = 7,
    REQ_COUNT_SCHEDULES = 8,
    REQ_GET_NEXT_SCHEDULE = 9,
    REQ_STORE_SCHEDULE = 10,
    REQ_DELETE_SCHEDULE = 11,
    REQ_GET_CATEGORIES = 12,
    REQ_SET_RATINGS = 13,
    REQ_GET_GROUPS = 14,
    REQ_STORE_GROUPS = 15,
    REQ_LOCK = 16,
    REQ_UNLOCK = 17,
    REQ_RENAME_NODE = 18,
    REQ_COUNT_ALERTS = 19,
    REQ_GET_NEXT_ALERT = 20,
    REQ_STORE_ALERT = 21,
    REQ_GET_RESPONSE_LIMITS = 22,
    REQ_SET_RESPONSE_LIMITS = 23,
};

enum ResultCode : int {
    RC_OK = 0,
    RC_BAD_REQUEST = 1,
    RC_SERVER_NO_MEMORY = 2,
    RC_NOT_SUPPORTED = 3,
    RC_SERVER_ERROR = 4,
    RC_NOT_IMPLEMENTED = 5,
    RC_BUSY = 6,
    RC_CONNECTION_LOST = 11,
    RC_BAD_RESPONSE = 12,
    RC_NO_MEMORY = 13,
    RC_EXTRA_DATA = 14,
    RC_INCOMPLETE = 15,
    RC_CANNOT_CONNECT = 16,
    RC_BAD_PASSWORD = 17,
    RC_CANCELLED = 18,
    RC_PERMISSION_DENIED = 19,
    RC_LOCKED_BY_OTHER = 20,
    RC_NO_WRITE_LOCK = 21,
};

constexpr int kSocketErrorBase = 10000;
constexpr int kSocketConnectionRefused = 10061;
constexpr int kSocketHostNotFound = 11001;

// Header fields as read from a frame.
struct FrameHeader {
    uint16_t sequence = 0;
    uint16_t type = 0;
    uint16_t length = 0;
};

// Writes magic, letters, version 3.1, the next sequence number and the type; the payload length
// is 0 until SetFramePayloadLength. Returns the sequence number taken.
uint16_t WriteFrameHeader(unsigned char* frame, uint16_t type);
// The same with a given sequence number and length (the service side, and tests).
void WriteFrameHeaderWith(unsigned char* frame, uint16_t type, uint16_t sequence, uint16_t length);
void SetFramePayloadLength(unsigned char* frame, uint16_t length);
// True when the first 10 bytes are the magic and the letters.
bool FrameMagicMatches(const unsigned char* frame);
FrameHeader ReadFrameHeader(const unsigned char* frame);

void PutU16BE(unsigned char* p, uint16_t v);
void PutU32BE(unsigned char* p, uint32_t v);
void PutU32LE(unsigned char* p, uint32_t v);
uint16_t GetU16BE(const unsigned char* p);
uint32_t GetU32BE(const unsigned char* p);
uint32_t GetU32LE(const unsigned char* p);

// The text of a result code or socket error number, as the console shows it.
std::string GetRequestErrorText(int code);
