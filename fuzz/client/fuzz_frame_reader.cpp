// Bytes from the service in pieces of varying size, through the frame reader.
#include <cstring>
#include <cstddef>
#include <cstdint>

#include "client/frame_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FrameReader reader;
    size_t pos = 0;
    // The first byte picks the receive size, so splits at every boundary get tried.
    size_t piece = size ? (data[0] % 64) + 1 : 1;
    while (pos < size) {
        size_t n = size - pos;
        if (n > piece) n = piece;
        if (n > size_t(reader.FreeSize())) n = size_t(reader.FreeSize());
        if (n == 0) return 0;  // a full buffer never happens with frames the reader accepts
        std::memcpy(reader.FreeSpace(), data + pos, n);
        reader.Commit(int(n));
        pos += n;
        for (;;) {
            FrameReader::Step step = reader.Next();
            if (step == FrameReader::Malformed) return 0;
            if (step == FrameReader::NeedMore) break;
            volatile char sink = 0;
            for (int i = 0; i < reader.Length(); ++i) sink = sink ^ reader.Payload()[i];
            reader.Consume();
        }
    }
    return 0;
}
