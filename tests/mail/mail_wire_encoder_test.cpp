/*
 * Runs mails through MailWireEncoder line by line and checks that what comes out is fit for the
 * wire and still means what was typed. Encode pulls lines until the encoder reports something
 * other than kLine and keeps both the lines and that last status, so a test can tell a clean end
 * from a refusal. DecodedBody reverses the body part, which lets round trips be compared with the
 * typed text. Exact line splits, a file larger than the stream's buffers and refused headers are
 * tested separately.
 */
#include "mail/mail_wire_encoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

struct Encoded {
    std::vector<std::string> lines;
    MailWireEncoder::Status end;
};

Encoded Encode(std::istream& in) {
    MailWireEncoder encoder(in);
    Encoded out;
    std::string line;
    // The bound turns an encoder that never ends into a failed test: the last status is then still
    // kLine, which matches neither kEnd nor kError.
    for (int guard = 0; guard < 100000; ++guard) {
        out.end = encoder.Next(line);
        if (out.end != MailWireEncoder::kLine) break;
        out.lines.push_back(line);
    }
    return out;
}

Encoded Encode(const std::string& mail) {
    std::istringstream in(mail);
    return Encode(in);
}

const std::string kHeader = "Subject: x\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n";

// The body as a reader of the mail sees it after QP decoding.
std::string DecodedBody(const Encoded& e) {
    // The blank line is looked for after the append, so the separator between headers and body
    // stays out of the result while later blank lines are kept as body text.
    std::string wire;
    bool body = false;
    for (const std::string& line : e.lines) {
        if (body) wire += line + "\r\n";
        if (line.empty()) body = true;
    }
    return DecodeQuotedPrintable(wire);
}

TEST(MailWireEncoder, HeadersPassAndTheBodyDecodesToWhatWasTyped) {
    std::vector<std::string> bodies = {
        "Hello",
        "Line one\r\nLine two\r\n",
        "R\xE9sum\xE9 \xE0 Z\xFCrich, \xA3 and \xFF\r\nna\xEFve",
        ".starts with a dot\r\n..two dots\r\n.\r\nend",
        "trailing blank \r\ntrailing tab\t\r\nlast blank ",
        "a = b, 100% =3D not an escape",
        std::string(5000, 'x'),
        std::string(300, '\xE9') + "\r\n" + std::string(76, '=') + "\r\n",
        "From the start\r\n\r\n\r\nthree breaks",
    };
    // The length 32 is given because the text holds a NUL, at which a plain C string would end and
    // lose "here".
    bodies.push_back(std::string("bare\rCR and bare\nLF and NUL\0here", 32));
    for (const std::string& body : bodies) {
        Encoded e = Encode(kHeader + body);
        ASSERT_EQ(e.end, MailWireEncoder::kEnd);
        ASSERT_GE(e.lines.size(), 3u);
        EXPECT_EQ(e.lines[0], "Subject: x");
        EXPECT_EQ(e.lines[2], "");
        // After an insert, p++ steps onto the moved LF and the loop's ++p steps past it, so no LF
        // is found twice: "a\nb" becomes "a\r\nb" and the search goes on at index 3.
        std::string want = body;
        // A bare LF is a line end of the mail, which CR LF stands for.
        for (size_t p = 0; (p = want.find('\n', p)) != std::string::npos; ++p)
            if (p == 0 || want[p - 1] != '\r') want.insert(p++, "\r");
        EXPECT_EQ(DecodedBody(e), want) << body.substr(0, 40);
        for (const std::string& line : e.lines) {
            EXPECT_LE(line.size(), MailWireEncoder::kQpLine);
            for (char ch : line) {
                unsigned char c = static_cast<unsigned char>(ch);
                EXPECT_TRUE(c == '\t' || (c >= 0x20 && c < 0x7F)) << int(c);
            }
            if (!line.empty()) {
                // Blanks at a line's end may be stripped on the way, so quoted-printable wants
                // them escaped or followed by a soft break.
                EXPECT_NE(line.back(), ' ');
                EXPECT_NE(line.back(), '\t');
            }
        }
    }
}

TEST(MailWireEncoder, SoftBreaksKeepLinesShortAndEndWithoutAddedLineEnd) {
    Encoded e = Encode(kHeader + std::string(200, 'a'));
    ASSERT_EQ(e.lines.size(), 3u + 3u);
    EXPECT_EQ(e.lines[3], std::string(75, 'a') + "=");
    EXPECT_EQ(e.lines[4], std::string(75, 'a') + "=");
    EXPECT_EQ(e.lines[5], std::string(50, 'a') + "=");  // no final line end was typed
    // An escape is never split by a soft break.
    Encoded f = Encode(kHeader + std::string(74, 'a') + "\xE9");
    // 74 characters and the three of =E9 make 77, one more than a 76-character line holds, so the
    // break comes before the escape.
    ASSERT_EQ(f.lines.size(), 5u);
    EXPECT_EQ(f.lines[3], std::string(74, 'a') + "=");
    EXPECT_EQ(f.lines[4], "=E9=");
    Encoded g = Encode(kHeader + "typed\r\n");
    ASSERT_EQ(g.lines.size(), 4u);
    EXPECT_EQ(g.lines[3], "typed");
}

TEST(MailWireEncoder, ALargeFileDecodesWholeAcrossTheStreamsBuffers) {
    std::string body;
    uint32_t seed = 12345;
    for (int i = 0; i < 300000; ++i) {
        // A fixed seed and unsigned wraparound give the same body in each run. About one step in
        // ten adds a line end, so the count of lines stays well below Encode's bound.
        seed = seed * 1103515245 + 12345;
        int kind = (seed >> 16) % 10;
        if (kind == 0) body += "\r\n";
        else if (kind == 1) body += static_cast<char>(0x80 + (seed >> 8) % 128);
        else if (kind == 2) body += ' ';
        else if (kind == 3) body += '.';
        else body += static_cast<char>('a' + (seed >> 8) % 26);
    }
    std::string path = "mail_wire_encoder_test.txt";  // in the test's working folder
    {
        // Binary mode keeps CR LF as written, and the scope closes the file, flushing it before it
        // is read back.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << kHeader << body;
    }
    std::ifstream in(path, std::ios::binary);
    Encoded e = Encode(in);
    ASSERT_EQ(e.end, MailWireEncoder::kEnd);
    EXPECT_TRUE(DecodedBody(e) == body);
    std::remove(path.c_str());
}

TEST(MailWireEncoder, RefusesWhatCannotBeSentAsIs) {
    const std::string refused[] = {
        "",                                                  // an empty mail is no mail
        "Subject: caf\xE9\r\n\r\nbody",                       // 8-bit header
        "Subject: a\rb\r\n\r\nbody",                          // bare CR in a header
        std::string("Subject: a\0b\r\n\r\nbody", 20),         // NUL in a header
        "X: " + std::string(MailWireEncoder::kMaxLine - 2, 'h') + "\r\n\r\nbody",  // 999
    };
    for (const std::string& mail : refused) EXPECT_EQ(Encode(mail).end, MailWireEncoder::kError);
    Encoded ok = Encode("X: " + std::string(MailWireEncoder::kMaxLine - 3, 'h') + "\r\n\r\nb");  // 998
    EXPECT_EQ(ok.end, MailWireEncoder::kEnd);
    EXPECT_EQ(ok.lines[0].size(), MailWireEncoder::kMaxLine);

    std::ifstream missing("/nonexistent/REGINFO.TXT", std::ios::binary);
    EXPECT_EQ(Encode(missing).end, MailWireEncoder::kError);
    // Headers only: the lines, then the end.
    Encoded headers = Encode("Subject: x\r\nTo: y");
    EXPECT_EQ(headers.end, MailWireEncoder::kEnd);
    EXPECT_EQ(headers.lines, (std::vector<std::string>{"Subject: x", "To: y"}));
}

}  // namespace
