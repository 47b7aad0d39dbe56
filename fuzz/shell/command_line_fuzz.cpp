// The command line's switches and file name from any text: the parse never reads beyond the
// text, and a second parse into a used record gives the same result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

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
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    CCommandLineInfo first;
    ParseCommandLine(text.c_str(), first);
    if (first.m_strFileName.size() > text.size()) std::abort();
    CCommandLineInfo second;
    second.m_bShowSplash = false;
    second.m_nShellCommand = CCommandLineInfo::FilePrint;
    second.m_strFileName = "left over";
    ParseCommandLine(text.c_str(), second);
    if (!Same(first, second)) std::abort();
    return 0;
}
