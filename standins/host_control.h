// The control file of the data-library and NT-service stand-ins: what a test wants them to do.
// Portable.
//
// One setting a line, '#' starts a comment:
//     fail-init              DodAravEzud returns 0
//     fail-load N            the N-th load of the library fails (counted in FILE.loads)
//     reset-after MS         MS ms after DodAravEzud, ask the console for a database reset (kind 5)
//     notify KIND TEXT       at DodAravEzud, pass TEXT with KIND to the callback
//     port N                 listen on 127.0.0.1:N instead of 16233
//     script PATH            fault script of the hosted service
//     log PATH               request log of the hosted service
//     arrivals PATH          arrival log of the hosted service (when each request's first frame came)
//     now EPOCH              fixed clock of the hosted service
//     scale N                data-set scale
//     database DIR           folder of the database files (default: the installation's
//                            "Program Directory"); written when missing
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HostControl {
    bool failInit = false;
    int failLoad = 0;               // 0: never
    int resetAfterMs = -1;
    struct Notice {
        unsigned kind;
        std::string text;
    };
    std::vector<Notice> notices;
    int port = 16233;
    std::string script, log, arrivals, database;
    uint32_t now = 0;
    int scale = 1;
};

// False with a message naming the line on the first bad one.
bool ParseHostControl(const std::string& text, HostControl& control, std::string* error);

// The database files and their known content (longer than the 24 and 44 bytes a reset keeps).
struct DatabaseFile {
    const char* name;
    std::string content;
};
std::vector<DatabaseFile> SampleDatabaseFiles();
