/*
 * Encodes and decodes the 18-byte frame header and supplies the text for result codes.
 * WriteFrameHeader takes the next number from the shared g_frameSequence and leaves the length at
 * 0, so SetFramePayloadLength has to follow once the payload size is known. On the reading side,
 * ReadFrameHeader extracts the fields without looking at the magic, which FrameMagicMatches tests
 * separately.
 */
#include "client/protocol.h"

#include <cstdio>
#include <cstring>

const unsigned char kFrameMagic[10] = {'D', 'o', 'r', 'v', 'a', 'l', 'e', 0, 'V', 'X'};

uint16_t g_frameSequence = 1;

// The high byte goes first whatever the machine's own order: 0x1234 is stored as 12 34.
void PutU16BE(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

void PutU32BE(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

void PutU32LE(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

uint16_t GetU16BE(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t GetU32BE(const unsigned char* p) {
    // The bytes are widened to uint32_t before shifting, since a byte of 0x80 or more shifted by
    // 24 as an int would run into the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t GetU32LE(const unsigned char* p) {
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void WriteFrameHeaderWith(unsigned char* frame, uint16_t type, uint16_t sequence, uint16_t length) {
    // The magic fills bytes 0 to 9 and the version 10 and 11; then come the big-endian sequence at
    // 12, type at 14 and length at 16.
    std::memcpy(frame, kFrameMagic, sizeof kFrameMagic);
    frame[10] = 3;
    frame[11] = 1;
    PutU16BE(frame + 12, sequence);
    PutU16BE(frame + 14, type);
    PutU16BE(frame + 16, length);
}

uint16_t WriteFrameHeader(unsigned char* frame, uint16_t type) {
    uint16_t sequence = g_frameSequence++;
    WriteFrameHeaderWith(frame, type, sequence, 0);
    return sequence;
}

void SetFramePayloadLength(unsigned char* frame, uint16_t length) {
    // The length counts payload bytes only, without the 18 header bytes; a login sets 22.
    PutU16BE(frame + 16, length);
}

// Bytes 10 and 11 are not compared, so a frame of a different version still matches.
bool FrameMagicMatches(const unsigned char* frame) {
    return std::memcmp(frame, kFrameMagic, sizeof kFrameMagic) == 0;
}

FrameHeader ReadFrameHeader(const unsigned char* frame) {
    FrameHeader h;
    h.sequence = GetU16BE(frame + 12);
    h.type = GetU16BE(frame + 14);
    h.length = GetU16BE(frame + 16);
    return h;
}

std::string GetRequestErrorText(int code) {
    switch (code) {
    case RC_OK: return "No Error";
    case RC_BAD_REQUEST: return "Request incorrectly formatted";
    case RC_SERVER_NO_MEMORY: return "Server out of memory";
    case RC_NOT_SUPPORTED: return "Function not supported";
    case RC_SERVER_ERROR: return "Unknown error in server";
    case RC_NOT_IMPLEMENTED: return "Function not implemented";
    case RC_BUSY: return "Vigilox Monitor is busy. Please try again later.";
    // These numbers have no ResultCode and yield empty text rather than "Unknown error".
    case 7: case 8: case 9: case 10: return "";
    case RC_CONNECTION_LOST: return "Lost connection to server";
    case RC_BAD_RESPONSE: return "Response incorrectly formatted";
    case RC_NO_MEMORY: return "Out of memory";
    case RC_EXTRA_DATA: return "Response incorrectly formatted (contains extra data)";
    case RC_INCOMPLETE: return "Response incomplete";
    case RC_CANNOT_CONNECT: return "Unable to connect to server";
    case RC_BAD_PASSWORD: return "Password is invalid";
    case RC_CANCELLED: return "Operation cancelled by user";
    case RC_PERMISSION_DENIED: return "Permission to change Vigilox settings denied.";
    case RC_LOCKED_BY_OTHER: return "Another user is modifying Vigilox settings. Please try again later.";
    case RC_NO_WRITE_LOCK: return "Internal Error - Client does not have write lock.";
    case kSocketConnectionRefused:
        return "Monitor service is not ready. Check to see if the monitor service is running.";
    case kSocketHostNotFound: return "Unknown machine name.";
    default: break;
    }
    // Socket errors without a case of their own land here: 10060 gives "Socket error 10060." The
    // longest int still fits the 40 bytes.
    if (code >= kSocketErrorBase) {
        char text[40];
        std::snprintf(text, sizeof text, "Socket error %d.", code);
        return text;
    }
    // Negative codes and 22 to 9999.
    return "Unknown error";
}
