/*
 * Pulls a mail out of a byte stream, one outgoing line per call of Next. Next picks the header or
 * the body reader by inBody_, which the first empty header line sets for good, and both read
 * through Get and Peek, so a byte held in pending_ comes before the stream's. Once a call returns
 * something other than kLine, done_ makes the later calls return kEnd. DecodeQuotedPrintable
 * stands apart and turns the body form back into bytes.
 */
#include "mail/mail_wire_encoder.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

MailWireEncoder::Status MailWireEncoder::Next(std::string& line) {
    line.clear();
    if (done_) return kEnd;
    if (!started_) {
        started_ = true;
        if (!in_.good() || Peek() == std::char_traits<char>::eof()) {
            done_ = true;  // a file that cannot be read or is empty is never an empty mail
            return kError;
        }
    }
    Status s = inBody_ ? NextBodyLine(line) : NextHeaderLine(line);
    if (s != kLine) done_ = true;
    return s;
}

MailWireEncoder::Status MailWireEncoder::NextHeaderLine(std::string& line) {
    using traits = std::char_traits<char>;
    if (Peek() == traits::eof()) return in_.bad() ? kError : kEnd;
    for (;;) {
        int c = Get();
        if (c == traits::eof()) {
            if (in_.bad()) return kError;
            break;
        }
        if (c == '\n') break;
        // The CR of a CR LF is dropped and the LF ends the line on the next pass; a CR elsewhere
        // falls to the check below and fails.
        if (c == '\r' && Peek() == '\n') continue;
        // The size is tested before the byte is added: the 998th character still fits, the 999th
        // gives kError.
        if (!(c == '\t' || (c >= 0x20 && c <= 0x7E)) || line.size() >= kMaxLine) return kError;
        line += static_cast<char>(c);
    }
    if (line.empty()) inBody_ = true;
    return kLine;
}

MailWireEncoder::Status MailWireEncoder::NextBodyLine(std::string& line) {
    using traits = std::char_traits<char>;
    if (Peek() == traits::eof()) return in_.bad() ? kError : kEnd;
    for (;;) {
        int c = Get();
        if (c == traits::eof()) {
            if (in_.bad()) return kError;
            line += '=';  // typed without a final line end: none is added
            return kLine;
        }
        if (c == '\n') return kLine;
        int next = Peek();
        if (c == '\r' && next == '\n') {
            Get();
            return kLine;
        }
        unsigned char b = static_cast<unsigned char>(c);
        // A blank before a line end must be encoded: mail relays may strip trailing blanks.
        bool literal = (b >= 33 && b <= 126 && b != '=') ||
                       ((b == ' ' || b == '\t') && next != '\n' && next != '\r' &&
                        next != traits::eof());
        size_t n = literal ? 1 : 3;
        // One column stays free for the '=' of a soft break, so content stops at 75. With 73
        // characters in line, an escape would make 76 and moves whole to the next line, while a
        // literal still fits.
        if (line.size() + n > kQpLine - 1) {
            line += '=';  // soft line break; the byte starts the next line
            pending_ = c;
            return kLine;
        }
        if (literal) {
            line += static_cast<char>(b);
        } else {
            line += '=';
            line += kHex[b >> 4];
            line += kHex[b & 15];
        }
    }
}

std::string DecodeQuotedPrintable(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '=') {
            out += c;
            ++i;
        } else if (text.compare(i, 3, "=\r\n") == 0) {
            i += 3;  // soft line break
        } else if (i + 1 == text.size()) {
            // A lone '=' at the very end is dropped: NextBodyLine leaves one after a body without
            // a final line end.
            ++i;
        } else if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // "=3D" gives 3 * 16 + 13 = 61, the '=' itself.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 3;
        } else {
            out += c;  // not an escape: kept as it stands
            ++i;
        }
    }
    return out;
}
