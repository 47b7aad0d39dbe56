// The tip file "Dvg.tip": plain text, one tip per line. Lines that begin with a blank, a tab,
// a newline or ';' are comments or spacing and are never shown. Where the reader stopped is kept
// in the per-user profile, together with the file's creation time, so the next start shows the
// following tip and a replaced file starts again from its first line.
// Portable: no Windows header.
#pragma once
#include <cstdio>
#include <ctime>
#include <string>

// The tip position as the profile keeps it (section Tip).
struct TipProfile {
    int startUp = 0;        // 0: show the tips at start-up
    long filePos = 0;       // position of the next tip in the file
    std::string timeStamp;  // the file's creation time as DateText gives it
};

class TipFile {
public:
    enum class Result { kTip, kNoTip, kSeekFailed };

    TipFile() = default;
    ~TipFile() { Close(); }
    TipFile(const TipFile&) = delete;
    TipFile& operator=(const TipFile&) = delete;

    bool Open(const std::string& path);  // for reading; "\r\n" line ends are read as "\n"
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    bool Seek(long position);
    long Position() const;

    // The next line that is a tip, with its line end. At the end of the file reading goes on
    // from the beginning; a whole pass without a tip gives kNoTip and an empty text.
    Result Next(std::string& tip);

private:
    std::FILE* file_ = nullptr;
};

// The C library's date text of t (ctime), trailing white space removed; empty when t has none.
std::string DateText(std::time_t t);
// The creation time of the file (as the C library reports it) as DateText; empty when unknown.
std::string FileTimeStamp(const std::string& path);

enum class TipStart { kNoFile, kSeekFailed, kTip };

// Opens the tip file at path for the profile's position and reads the first tip. When the
// file's time stamp differs from the profile's, the profile takes the new stamp and the
// position restarts at 0 (stampChanged tells the caller to store it).
TipStart OpenTipFile(TipFile& file, const std::string& path, TipProfile& profile, bool& stampChanged,
                     std::string& tip);
