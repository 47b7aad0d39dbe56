// The data library's interface, as the console calls it: stdcall exports with undecorated
// names, and a stdcall notification callback.
#pragma once

extern "C" {
typedef int(__stdcall* VurevidNotifyProc)(const char* text, unsigned kind);
__declspec(dllexport) int __stdcall DodAravEzud(VurevidNotifyProc notify);
__declspec(dllexport) void __stdcall ZedIruVaraDovazed(void);
}

// The environment variable that names the control file (an absolute path).
#define VUREVID_CONTROL_VARIABLE "DVG_VUREVID_CONTROL"
