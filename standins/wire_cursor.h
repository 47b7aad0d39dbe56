// Bounded reading of request payloads on the service side. Portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class WireCursor {
public:
    enum Result { Ok, More, Bad };

    explicit WireCursor(std::string_view data) : data_(data) {}
    size_t Position() const { return pos_; }
    size_t Left() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }

    // Up to 8 hexadecimal digits, then exactly the separator sep.
    Result Hex(char sep, uint32_t& value);
    // n raw bytes.
    Result Bytes(size_t n, std::string_view& out);
    // Text up to its NUL (the NUL is skipped); longer than max is Bad.
    Result CString(size_t max, std::string& out);

private:
    std::string_view data_;
    size_t pos_ = 0;
};
