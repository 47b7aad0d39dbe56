// The SMTP reply reader and the dialogue on any server bytes, cut into segments by the input.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "mail/smtp_conversation.h"

namespace {

class NullTransport : public SmtpTransport {
public:
    int finished = 0;
    void StartConnection() override {}
    void AbortConnection() override {}
    int SendData(const char*, size_t length) override { return length > 1003 ? 1 : 0; }
    void CloseConnection() override {}
    void Finished(int) override { ++finished; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the segment length; the rest is what the server sends.
    size_t segment = 1 + data[0] % 64;
    SmtpReplyReader reader;
    for (size_t pos = 1; pos < size;) {
        size_t n = std::min(segment, size - pos);
        size_t taken = reader.Append(reinterpret_cast<const char*>(data + pos), n);
        for (int e; (e = reader.Next()) != SmtpReplyReader::kNeedMore;)
            if (e < 2 || e > 7) std::abort();
        if (taken == 0) std::abort();  // Next always makes room
        pos += taken;
    }

    NullTransport transport;
    SmtpConversation conversation(transport);
    std::istringstream mail("Subject: x\r\n\r\nbody\r\n.line");
    conversation.Start("pc1", "a@b", "c@d", &mail);
    conversation.Run(kSmtpConnected);
    for (size_t pos = 1; pos < size; pos += segment)
        conversation.Received(reinterpret_cast<const char*>(data + pos), std::min(segment, size - pos));
    conversation.Run(kSmtpClosed);
    if (transport.finished != 1) std::abort();
    return 0;
}
