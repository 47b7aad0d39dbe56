/*
 * Reads hexadecimal fields, raw bytes and NUL-terminated text from a payload, moving the position
 * and setting the output only on Ok, so after More the same read can be repeated over longer data.
 */
#include "standins/wire_cursor.h"

WireCursor::Result WireCursor::Hex(char sep, uint32_t& value) {
    uint32_t v = 0;
    size_t i = pos_;
    size_t digits = 0;
    while (i < data_.size()) {
        char c = data_[i];
        if (c == sep) {
            if (digits == 0)
                return Bad;
            value = v;
            pos_ = i + 1;
            return Ok;
        }
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
              : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        // Eight digits fill the 32 bits; a ninth is refused before the shift could push any out.
        if (d < 0 || ++digits > 8)
            return Bad;
        v = v << 4 | uint32_t(d);
        ++i;
    }
    return More;
}

WireCursor::Result WireCursor::Bytes(size_t n, std::string_view& out) {
    if (Left() < n)
        return More;
    out = data_.substr(pos_, n);
    pos_ += n;
    return Ok;
}

WireCursor::Result WireCursor::CString(size_t max, std::string& out) {
    size_t end = data_.find('\0', pos_);
    // The NUL may still be to come: with max 4, four bytes left give More and five give Bad.
    if (end == std::string_view::npos)
        return Left() > max ? Bad : More;
    if (end - pos_ > max)
        return Bad;
    out.assign(data_.substr(pos_, end - pos_));
    pos_ = end + 1;
    return Ok;
}
