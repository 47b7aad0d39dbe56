// The command line's switches and file name from any text: the parse never reads beyond the
// text, and a second parse into a used record gives the same result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

#include "framework/command_line.h"

namespace {
bool Same(const CCommandLineInfo& a, const CCommandLineInfo& b) {
    return a.m_bShowSplash == b.m_bShowSplash && a.m_bRunEmbedded == b.m_bRunEmbedded &&
           a.m_bRunAutomated == b.m_bRunAutomated && a.m_nShellCommand == b.m_nShellCommand &&
           a.m_strFileName == b.m_strFileName && a.m_strPrinterName == b.m_strPrinterName &&
           a.m_strDriverName == b.m_strDriverName && a.m_strPortName == b.m_strPortName;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text up to its first NUL, in a block of its own length: a read past the NUL is caught.
    const void* nul = std::memchr(data, 0, size);
    size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data, length);
    text[length] = '\0';
    // Both records are built once; each parse starts from a used one.
    static CCommandLineInfo first, second;
    ParseCommandLine(text.get(), first);
    if (first.m_strFileName.size() > length) std::abort();
    second.m_bShowSplash = false;
    second.m_nShellCommand = CCommandLineInfo::FilePrint;
    second.m_strFileName = "left over";
    ParseCommandLine(text.get(), second);
    if (!Same(first, second)) std::abort();
    return 0;
}
