#include "app/tip_file.h"

#include <sys/stat.h>

namespace {
constexpr int kLineMax = 999;  // characters of one line read at a time

bool IsTipLine(const char* line) {
    char c = line[0];
    return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';' && c != '\0';
}
}  // namespace

bool TipFile::Open(const std::string& path) {
    Close();
    // Binary, with line ends made "\n" here: a text-mode ftell is wrong for files with bare
    // "\n" line ends on Windows, and the position is what the next start seeks to.
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
}

void TipFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool TipFile::Seek(long position) { return file_ && std::fseek(file_, position, SEEK_SET) == 0; }

long TipFile::Position() const { return file_ ? std::ftell(file_) : -1; }

TipFile::Result TipFile::Next(std::string& tip) {
    tip.clear();
    if (!file_) return Result::kNoTip;
    char line[kLineMax + 1];
    bool fromStart = false;
    for (;;) {
        if (std::fgets(line, sizeof line, file_)) {
            if (IsTipLine(line)) {
                tip = line;
                if (tip.size() >= 2 && tip[tip.size() - 2] == '\r' && tip.back() == '\n') tip.erase(tip.size() - 2, 1);
                return Result::kTip;
            }
            continue;
        }
        // End of the file (or a read error): one more pass from the beginning at most.
        if (fromStart) return Result::kNoTip;
        std::clearerr(file_);
        if (std::fseek(file_, 0, SEEK_SET) != 0) return Result::kSeekFailed;
        fromStart = true;
    }
}

std::string DateText(std::time_t t) {
    const char* text = std::ctime(&t);
    if (!text) return {};
    std::string s = text;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

std::string FileTimeStamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return DateText(st.st_ctime);
}

TipStart OpenTipFile(TipFile& file, const std::string& path, TipProfile& profile, bool& stampChanged,
                     std::string& tip) {
    stampChanged = false;
    tip.clear();
    if (!file.Open(path)) return TipStart::kNoFile;
    std::string stamp = FileTimeStamp(path);
    if (stamp != profile.timeStamp) {
        profile.timeStamp = stamp;
        profile.filePos = 0;
        stampChanged = true;
    }
    if (!file.Seek(profile.filePos)) return TipStart::kSeekFailed;
    return file.Next(tip) == TipFile::Result::kSeekFailed ? TipStart::kSeekFailed : TipStart::kTip;
}
