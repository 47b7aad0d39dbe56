// Win32 test helpers: paths of the built stand-ins and a blocking Winsock client.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>

// "Z:\...\standins\<file>" of the build tree under Wine.
inline std::string BuiltStandin(const char* file) {
    char dir[MAX_PATH] = {};
    GetEnvironmentVariableA("DVG_BINARY_DIR", dir, sizeof dir);
    std::string path = std::string("Z:") + dir + "/standins/" + file;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// A folder of this test's own for files (the run folder).
inline std::string RunFolder() {
    char dir[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof dir, dir);
    return dir;
}

// Sends one login frame for password and returns the reply payload ("" when there is none).
std::string LoginOverWinsock(int port, const char* password);
// True when a connection to 127.0.0.1:port is accepted.
bool CanConnect(int port);
