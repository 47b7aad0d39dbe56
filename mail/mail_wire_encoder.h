// Turns the mail file into the lines that go out after DATA: the header lines as they are
// (printable ASCII only) and, after the first empty line, the body in quoted-printable, so
// that 8-bit letters survive, no line is longer than 76 characters and no bare CR, LF or NUL
// reaches the wire. Dot-stuffing and CR LF are the sender's (they apply to every line).
#pragma once

#include <istream>
#include <string>

class MailWireEncoder {
public:
    static constexpr size_t kMaxLine = 998;  // SMTP's line limit without CR LF
    static constexpr size_t kQpLine = 76;

    enum Status { kLine, kEnd, kError };

    // The stream must stay alive while the encoder is used; it is read as bytes, so open it
    // in binary mode (CR LF and LF both end a line).
    explicit MailWireEncoder(std::istream& in) : in_(in) {}

    // The next line without its line end. kError for a stream that cannot be read, a mail
    // with no bytes at all, or a header line that is too long or not printable ASCII.
    Status Next(std::string& line);

private:
    Status NextHeaderLine(std::string& line);
    Status NextBodyLine(std::string& line);

    // One byte handed back after a soft break; the stream's own putback may fail at the end
    // of its buffer.
    int Get() {
        if (pending_ >= 0) {
            int c = pending_;
            pending_ = -1;
            return c;
        }
        return in_.get();
    }
    int Peek() { return pending_ >= 0 ? pending_ : in_.peek(); }

    std::istream& in_;
    int pending_ = -1;
    bool started_ = false;
    bool inBody_ = false;
    bool done_ = false;
};

// Quoted-printable decoding (RFC 2045) of text with CR LF line ends; soft line breaks vanish.
// Used to check what the encoder produced.
std::string DecodeQuotedPrintable(const std::string& text);
