/*
 * Builds the MX question and pulls the exchange names out of a reply. EncodeDnsName makes the
 * length-prefixed labels, BuildMxQuery puts them behind a header, and ParseMxReply needs the same
 * labels and ID to recognize the answer. Two walkers share the work on names: DnsSkipName finds
 * where a name ends in place, without following pointers, and DnsDecodeName follows them to get
 * the text. The functions keep no state between calls.
 */
#include "mail/dns_message.h"

namespace {

// Network byte order: the bytes 1 and 15 give 271. The caller must have checked that two bytes are
// there.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Plain ASCII ranges keep the result independent of the locale.
bool HostNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares the name at pos (uncompressed or not) with our question's labels, ignoring case.
bool NameEquals(const uint8_t* msg, size_t len, size_t pos, std::string_view labels) {
    // Both names are compared as dotted text, so "\4mail\4test\0" becomes "mail.test". That is
    // unambiguous because DnsDecodeName refuses a '.' inside a label.
    std::string text, want;
    if (!DnsDecodeName(msg, len, pos, text)) return false;
    size_t i = 0;
    while (i < labels.size() && labels[i] != 0) {
        size_t n = static_cast<unsigned char>(labels[i]);
        if (!want.empty()) want += '.';
        want.append(labels.substr(i + 1, n));
        i += n + 1;
    }
    if (text.size() != want.size()) return false;
    for (size_t k = 0; k < text.size(); ++k)
        if (Lower(text[k]) != Lower(want[k])) return false;
    return true;
}

}  // namespace

bool EncodeDnsName(std::string_view domain, std::string& labels) {
    labels.clear();
    // Only one dot is dropped: "." becomes empty and is refused, and "mail.." still ends in an
    // empty label and fails below.
    if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);  // absolute form
    if (domain.empty()) return false;
    size_t start = 0;
    // The start may equal the size, so that a dot at the end yields an empty label and is refused.
    // After the last label the start is one past the size and the loop ends.
    while (start <= domain.size()) {
        size_t dot = domain.find('.', start);
        if (dot == std::string_view::npos) dot = domain.size();
        std::string_view label = domain.substr(start, dot - start);
        if (label.empty() || label.size() > kDnsMaxLabel) return false;
        for (char c : label)
            if (!HostNameChar(static_cast<unsigned char>(c))) return false;
        labels += static_cast<char>(label.size());
        labels.append(label);
        start = dot + 1;
    }
    labels += '\0';
    if (labels.size() > kDnsMaxName) {
        labels.clear();
        return false;
    }
    return true;
}

std::vector<uint8_t> BuildMxQuery(std::string_view labels, uint16_t id) {
    // Header, labels, type and class: the 11 bytes of "\4mail\4test\0" make a query of 27.
    std::vector<uint8_t> q(12 + labels.size() + 4, 0);  // labels end with their zero byte
    q[0] = static_cast<uint8_t>(id >> 8);
    q[1] = static_cast<uint8_t>(id);
    q[2] = 0x01;  // standard query, recursion desired
    q[5] = 1;     // QDCOUNT
    size_t pos = 12;
    for (char c : labels) q[pos++] = static_cast<uint8_t>(c);
    // Only the low bytes are written; the high ones stay zero from the fill, which suits constants
    // below 256.
    q[pos + 1] = kDnsTypeMx;
    q[pos + 3] = kDnsClassIn;
    return q;
}

size_t DnsSkipName(const uint8_t* msg, size_t len, size_t pos) {
    size_t wire = 0;
    while (pos < len) {
        uint8_t b = msg[pos];
        if (b == 0) return pos + 1;
        // A pointer is two bytes long and ends the name where it stands; its target is not looked
        // at here.
        if (b >= 0xC0) return pos + 2 <= len ? pos + 2 : kDnsNoPosition;
        if (b > kDnsMaxLabel) return kDnsNoPosition;  // 64 to 191: reserved label types
        wire += b + 1u;
        // The extra 1 stands for the final zero byte, which counts toward the limit.
        if (wire + 1 > kDnsMaxName) return kDnsNoPosition;
        pos += b + 1u;
    }
    return kDnsNoPosition;
}

bool DnsDecodeName(const uint8_t* msg, size_t len, size_t pos, std::string& text) {
    text.clear();
    // This count and the hops run on across pointers, so labels read again after a jump are
    // counted again and the total work stays bounded.
    size_t wire = 1;  // the final zero byte
    int hops = 0;
    while (pos < len) {
        uint8_t b = msg[pos];
        if (b == 0) {
            if (!text.empty()) text.pop_back();  // the final '.'
            return true;
        }
        if (b >= 0xC0) {
            if (pos + 1 >= len || ++hops > 64) break;
            // The low 14 bits are an offset from the message start: C0 0C leads to 12, the first
            // byte after the header.
            size_t target = static_cast<size_t>(b & 0x3F) << 8 | msg[pos + 1];
            if (target >= pos) break;  // only backwards: no loop can form
            pos = target;
            continue;
        }
        if (b > kDnsMaxLabel || pos + 1 + b > len) break;
        wire += b + 1u;
        if (wire > kDnsMaxName) break;
        for (size_t k = 0; k < b; ++k) {
            unsigned char c = msg[pos + 1 + k];
            if (c <= 0x20 || c >= 0x7F || c == '.') {
                text.clear();
                return false;
            }
            text += static_cast<char>(c);
        }
        text += '.';
        pos += b + 1u;
    }
    text.clear();
    return false;
}

int ParseMxReply(const uint8_t* reply, size_t len, uint16_t id, std::string_view labels,
                 std::vector<std::string>& hosts, DnsReplyStatus* status) {
    DnsReplyStatus dummy;
    DnsReplyStatus& st = status ? *status : dummy;
    // Set first, so each early return below that sets no other status tells the caller to keep
    // waiting.
    st = DnsReplyStatus::kNotOurs;
    if (len < 12 || Read16(reply) != id) return 0;
    if ((reply[2] & 0x80) == 0 || (reply[2] & 0x78) != 0) return 0;  // QR set, standard query
    size_t qdcount = Read16(reply + 4), ancount = Read16(reply + 6);
    if (qdcount != 1) {
        // Some servers leave the question out of an error reply; either way this server's
        // turn is over.
        st = (reply[3] & 0x0F) ? DnsReplyStatus::kServerError : DnsReplyStatus::kMalformed;
        return 0;
    }
    size_t pos = 12;
    size_t end = DnsSkipName(reply, len, pos);
    if (end == kDnsNoPosition || end + 4 > len) {
        st = DnsReplyStatus::kMalformed;
        return 0;
    }
    // Another question under our ID is no reply to us (a forgery, or a late reply).
    if (!NameEquals(reply, len, pos, labels) || Read16(reply + end) != kDnsTypeMx ||
        Read16(reply + end + 2) != kDnsClassIn)
        return 0;
    // Tested after the question, so an error reply to another question still counts as not ours.
    if (reply[3] & 0x0F) {
        st = DnsReplyStatus::kServerError;
        return 0;
    }
    pos = end + 4;
    // Set before the answers are read: a list that breaks off still gives this status with the
    // names found so far.
    st = DnsReplyStatus::kOk;
    int found = 0;
    for (size_t i = 0; i < ancount; ++i) {
        // Ten fixed bytes follow the owner name: type, class, a four-byte TTL and the data length,
        // which is therefore at offset 8.
        size_t fixed = DnsSkipName(reply, len, pos);
        if (fixed == kDnsNoPosition || fixed + 10 > len) break;
        uint16_t type = Read16(reply + fixed), cls = Read16(reply + fixed + 2);
        size_t rdlength = Read16(reply + fixed + 8);
        size_t rdata = fixed + 10;
        if (rdata + rdlength > len) break;
        // Moved on before the filters, so that a skipped record still leads to the next one.
        pos = rdata + rdlength;
        // Two bytes of preference and at least one of name. The preference is not read.
        if (type != kDnsTypeMx || cls != kDnsClassIn || rdlength < 3) continue;
        // The exchange's own bytes must lie inside RDATA; a pointer may lead before it.
        size_t nameEnd = DnsSkipName(reply, rdata + rdlength, rdata + 2);
        if (nameEnd == kDnsNoPosition) continue;
        std::string name;
        if (!DnsDecodeName(reply, len, rdata + 2, name) || name.empty()) continue;  // "." is no host
        hosts.push_back(std::move(name));
        ++found;
    }
    return found;
}
