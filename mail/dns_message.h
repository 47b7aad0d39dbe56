// DNS messages for the mail exchanger query: the MX question we send and the reader of the
// reply. Replies are outside input: every read is checked against the reply's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// DNS wire limits.
constexpr size_t kDnsMaxMessage = 1500;  // the query and receive buffer
constexpr size_t kDnsMaxName = 255;      // a name in wire form, labels and their length bytes
constexpr size_t kDnsMaxLabel = 63;
constexpr uint16_t kDnsTypeMx = 15;
constexpr uint16_t kDnsClassIn = 1;
constexpr size_t kDnsNoPosition = static_cast<size_t>(-1);

// A domain in label form ("\4mail\4test\0"); false for an empty label, a label over 63
// characters, a name over 255 bytes or a character that a host name never has.
bool EncodeDnsName(std::string_view domain, std::string& labels);

// The MX query for a domain in label form: n + 17 bytes, ID first, recursion desired.
std::vector<uint8_t> BuildMxQuery(std::string_view labels, uint16_t id);

// The position after the name at pos, or kDnsNoPosition when the name is not well formed
// within the message (a label running past the end, a label length of 64 to 191, a pointer
// cut off, more than 255 bytes).
size_t DnsSkipName(const uint8_t* msg, size_t len, size_t pos);

// The name at pos as text (labels joined by '.', no final '.'; the root name is empty).
// Compression pointers must point before themselves, at most 64 of them; the decoded name is
// at most 255 bytes in wire form and its labels hold only printable ASCII other than '.'.
bool DnsDecodeName(const uint8_t* msg, size_t len, size_t pos, std::string& text);

enum class DnsReplyStatus {
    kOk,           // our reply; the names (maybe none) are in the list
    kNotOurs,      // no reply to our query (another ID, no reply flag, another question): keep waiting
    kServerError,  // RCODE not 0
    kMalformed,    // our ID, but cut short or broken before its answers
};

// Reads the exchange names of the MX answers (TYPE 15, CLASS 1) in answer order. The reply
// must carry the query's ID and echo its one question. Answers of other types are passed over;
// the first answer that does not lie within the reply ends the list. Returns the number of
// names added.
int ParseMxReply(const uint8_t* reply, size_t len, uint16_t id, std::string_view labels,
                 std::vector<std::string>& hosts, DnsReplyStatus* status = nullptr);
