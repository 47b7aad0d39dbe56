// Builds the payloads of a reply: entries are packed into frames of at most 2030 bytes and an
// entry never spans two frames. Portable.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ReplyWriter {
public:
    // Appends an entry; the current frame is closed first when the entry would not fit. An entry
    // longer than a whole frame is cut at its last separators that fit (it is then several entries).
    void Entry(std::string_view bytes);
    // Text helpers: each appends one entry.
    void Hex(uint64_t value);                       // "%X:"
    void Token(std::string_view text);              // text and ':'
    void Text(std::string_view text);               // text and its NUL
    void RawU32LE(uint32_t value);
    void RawU32BE(uint32_t value);
    // Closes the current frame even when it has room.
    void Flush();
    // The payloads; an empty reply has none.
    std::vector<std::string> Take();

private:
    std::vector<std::string> frames_;
    std::vector<size_t> lastEntry_;   // per frame: where its last entry starts
    std::string current_;
    size_t currentLast_ = 0;
};

// Separators of the reply tokenizer.
bool IsReplySeparator(unsigned char c);
