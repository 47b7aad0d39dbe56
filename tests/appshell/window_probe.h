// The shared block between a test and the probe library inside another process. The library is
// loaded there by a message hook and answers one request at a time: a test fills op and args,
// sends the probe message to a window of that process and reads the lines of text back.
#pragma once
#include <windows.h>

constexpr const char kProbeMessage[] = "DvgWindowProbe";
constexpr const char kProbeHookName[] = "ProbeCallWndProc";

enum ProbeOp : LONG {
    kProbeMenuBar = 1,   // the window's menu bar, depth first: "depth\tid\tstate\tpopup\ttext" per item
    kProbePopupMenu,     // a shown popup menu window (#32768): "id\tstate\tpopup\ttext" per item
    kProbeListRows,      // a list view: first line the row and column counts, then the texts of
                         // rows args[0].. (args[1] of them), cells separated by tabs
    kProbeListCellRect,  // a list view cell args[0], args[1]: "left top right bottom", client coordinates
    kProbeListTopIndex,  // a list view: "top visible row\tcount per page"
};

constexpr DWORD kProbeTextSize = 1 << 20;

struct ProbeBlock {
    LONG op;
    LONG args[6];
    LONG status;  // 1 answered, -1 the request did not fit the window
    char text[kProbeTextSize];
};

// The mapping a test creates for the block: one per test process.
inline void ProbeMappingName(DWORD testPid, char (&name)[64]) { wsprintfA(name, "DvgWindowProbe%lu", testPid); }
