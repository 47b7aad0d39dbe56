/*
 * Fetches string table texts through a buffer that grows until they fit.
 */
#include "framework/res_string.h"

#include <vector>

namespace {
HINSTANCE g_resourceModule = nullptr;
}

HINSTANCE AfxGetResourceHandle() { return g_resourceModule ? g_resourceModule : GetModuleHandleA(nullptr); }
void AfxSetResourceHandle(HINSTANCE module) { g_resourceModule = module; }

bool LoadResString(UINT id, std::string& out) {
    out.clear();
    // A string table entry holds at most 65535 characters; grow until the text fits.
    std::vector<char> buffer(256);
    for (;;) {
        int n = LoadStringA(AfxGetResourceHandle(), id, buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0) return false;
        // LoadStringA cuts a long text without saying so, so a count close to the buffer's size is
        // taken as cut. With 256 bytes, 253 is accepted, while 254 leads to another try with 1024.
        if (n < static_cast<int>(buffer.size()) - 2 || buffer.size() >= 128 * 1024) {
            out.assign(buffer.data(), n);
            return true;
        }
        buffer.resize(buffer.size() * 4);
    }
}

std::string LoadResString(UINT id) {
    std::string s;
    LoadResString(id, s);
    return s;
}
