// The command line's standard switches and file name.
//
//   CCommandLineInfo info;
//   ParseCommandLine(GetCommandLineTail(), info);
//   if (info.m_nShellCommand == CCommandLineInfo::FileOpen) Open(info.m_strFileName);
//
// Switches start with '/' or '-': "nologo" (no splash), "p" (print), "pt" printer driver port
// (print to), "dde", "Automation", "Embedding", "Unregister"/"Unregserver". The first plain
// argument is the file (quotes group words). Portable.
#pragma once
#include <string>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing };
    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
    std::string m_strPrinterName, m_strDriverName, m_strPortName;
};

// Fills info from a command line without the program's name; earlier contents are reset.
void ParseCommandLine(const char* commandLine, CCommandLineInfo& info);
