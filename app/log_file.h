// The console's log file ".\dvg.log".
// Win32 only (dvg_app_settings); the header itself needs no Windows header.
#pragma once

#include "app/config_names.h"

// Appends one line stamped with the local time (log_line.h). The file is created when missing,
// never truncated, and shared with other readers and writers while open. A file that cannot be
// opened or written drops the line; returns whether the line was written.
bool AppendLogLine(const char* text, const char* file = kLogFile);
