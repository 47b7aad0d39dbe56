/*
 * Splits a command line into arguments and turns them into the settings of a CCommandLineInfo.
 * Switches set flags or the shell command, and the first plain argument becomes the file name.
 * Arguments are handled from left to right, so a later switch can replace the command chosen by an
 * earlier one.
 */
#include "framework/command_line.h"

#include <cctype>
#include <vector>

namespace {
bool SameText(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// Quotes are dropped and only switch blank-splitting off and on; a backslash is an ordinary
// character. The text "C:\My Docs\a.txt" /p, with its quotes, gives C:\My Docs\a.txt and /p. An
// unclosed quote runs to the end of the line, and null gives no arguments.
std::vector<std::string> SplitArguments(const char* line) {
    std::vector<std::string> args;
    const char* p = line ? line : "";
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string arg;
        bool quoted = false;
        for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
            if (*p == '"')
                quoted = !quoted;
            else
                arg += *p;
        }
        args.push_back(arg);
    }
    return args;
}
}  // namespace

void ParseCommandLine(const char* commandLine, CCommandLineInfo& info) {
    info = CCommandLineInfo();
    std::vector<std::string> args = SplitArguments(commandLine);
    int printToLeft = 0;
    for (const std::string& arg : args) {
        if (printToLeft > 0) {
            (printToLeft == 3 ? info.m_strPrinterName : printToLeft == 2 ? info.m_strDriverName : info.m_strPortName) = arg;
            --printToLeft;
            continue;
        }
        // A lone slash or dash counts as plain text, and an unknown switch is skipped without an
        // error.
        if (arg.size() > 1 && (arg[0] == '/' || arg[0] == '-')) {
            std::string s = arg.substr(1);
            if (SameText(s, "nologo")) {
                info.m_bShowSplash = false;
            } else if (SameText(s, "p")) {
                info.m_nShellCommand = CCommandLineInfo::FilePrint;
            } else if (SameText(s, "pt")) {
                info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
                printToLeft = 3;
            } else if (SameText(s, "dde")) {
                info.m_nShellCommand = CCommandLineInfo::FileDDE;
            } else if (SameText(s, "Automation")) {
                info.m_bRunAutomated = true;
                info.m_bShowSplash = false;
            } else if (SameText(s, "Embedding")) {
                info.m_bRunEmbedded = true;
                info.m_bShowSplash = false;
            } else if (SameText(s, "Unregister") || SameText(s, "Unregserver")) {
                info.m_nShellCommand = CCommandLineInfo::AppUnregister;
            }
            continue;
        }
        if (info.m_strFileName.empty()) {
            info.m_strFileName = arg;
            // Only FileNew is replaced, so /p a.txt still prints; in a.txt /p the switch comes
            // later and overrides FileOpen.
            if (info.m_nShellCommand == CCommandLineInfo::FileNew) info.m_nShellCommand = CCommandLineInfo::FileOpen;
        }
    }
    // Done after the loop because these switches may stand anywhere. A file name or another
    // command still wins over FileNothing.
    if (info.m_bRunEmbedded || info.m_bRunAutomated) {
        if (info.m_nShellCommand == CCommandLineInfo::FileNew) info.m_nShellCommand = CCommandLineInfo::FileNothing;
    }
}
