// Shared by the data-library and NT-service stand-ins: the sample service hosted in this process
// on a thread, set up from a control file. Win32.
#pragma once
#include <string>

#include "standins/host_control.h"

// Reads the control file named by the environment variable (none set: defaults). False with a
// message when the file exists but cannot be parsed.
bool ReadHostControl(const char* variable, HostControl& control, std::string* error);
// The installation's "Program Directory" (empty when the key or value is missing).
std::string ProgramDirectory();
// Writes the database files into dir when none of them is there (and vurevid.ini when missing).
void WriteSampleDatabase(const std::string& dir);
// Starts the hosted service on 127.0.0.1:control.port; false with a message.
bool StartHostedService(const HostControl& control, std::string* error);
// Stops it and joins its thread; nothing when it does not run.
void StopHostedService();
bool HostedServiceRunning();
