/*
 * Asks Windows about all 256 byte values and installs the resulting table.
 */
#include "client/lead_bytes_win32.h"

#include <windows.h>

#include "client/next_token.h"

void UseSystemLeadBytes() {
    bool table[256] = {};
    for (int c = 0; c < 256; ++c)
        table[c] = IsDBCSLeadByte(BYTE(c)) != FALSE;
    SetLeadByteTable(table);
}
