// Builds DNS replies byte by byte for the tests: well-formed ones and every kind of broken one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DnsReplyBuilder {
public:
    std::vector<uint8_t> bytes;

    // Header: ID, QR set, RD and RA set, the RCODE and the four counts.
    DnsReplyBuilder& Header(uint16_t id, int rcode, uint16_t qd, uint16_t an, uint16_t ns = 0,
                            uint16_t ar = 0) {
        bytes.clear();
        U16(id);
        bytes.push_back(0x81);
        bytes.push_back(static_cast<uint8_t>(0x80 | (rcode & 0x0F)));
        U16(qd);
        U16(an);
        U16(ns);
        U16(ar);
        return *this;
    }
    DnsReplyBuilder& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    DnsReplyBuilder& U16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    DnsReplyBuilder& U32(uint32_t v) {
        U16(static_cast<uint16_t>(v >> 16));
        return U16(static_cast<uint16_t>(v));
    }
    // "mail.test" as labels with the zero byte; "" is the root.
    DnsReplyBuilder& Name(const std::string& dotted) {
        size_t start = 0;
        while (start < dotted.size()) {
            size_t dot = dotted.find('.', start);
            if (dot == std::string::npos) dot = dotted.size();
            bytes.push_back(static_cast<uint8_t>(dot - start));
            bytes.insert(bytes.end(), dotted.begin() + static_cast<long>(start),
                         dotted.begin() + static_cast<long>(dot));
            start = dot + 1;
        }
        bytes.push_back(0);
        return *this;
    }
    DnsReplyBuilder& Label(const std::string& label) {
        bytes.push_back(static_cast<uint8_t>(label.size()));
        bytes.insert(bytes.end(), label.begin(), label.end());
        return *this;
    }
    DnsReplyBuilder& Pointer(uint16_t offset) { return U16(static_cast<uint16_t>(0xC000 | offset)); }
    DnsReplyBuilder& Question(const std::string& name, uint16_t type = 15, uint16_t cls = 1) {
        Name(name);
        U16(type);
        return U16(cls);
    }
    // An answer with the owner as a pointer to the question (offset 12).
    DnsReplyBuilder& Mx(uint16_t preference, const std::string& exchange, uint16_t type = 15,
                        uint16_t cls = 1) {
        Pointer(12);
        U16(type);
        U16(cls);
        U32(3600);
        size_t lengthAt = bytes.size();
        U16(0);
        size_t start = bytes.size();
        U16(preference);
        Name(exchange);
        SetU16(lengthAt, static_cast<uint16_t>(bytes.size() - start));
        return *this;
    }
    // An answer with raw RDATA.
    DnsReplyBuilder& Answer(uint16_t type, uint16_t cls, const std::vector<uint8_t>& rdata,
                            int rdlength = -1) {
        Pointer(12);
        U16(type);
        U16(cls);
        U32(60);
        U16(static_cast<uint16_t>(rdlength < 0 ? rdata.size() : static_cast<size_t>(rdlength)));
        bytes.insert(bytes.end(), rdata.begin(), rdata.end());
        return *this;
    }
    void SetU16(size_t at, uint16_t v) {
        bytes[at] = static_cast<uint8_t>(v >> 8);
        bytes[at + 1] = static_cast<uint8_t>(v);
    }
};
