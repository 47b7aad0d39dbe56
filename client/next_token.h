// The reply tokenizer. Portable: the ANSI code page's lead bytes come from SetLeadByteTable.
#pragma once

// Cuts the next token out of the text at cursor: the first separator ("=", ",", ";", ":", ">",
// newline or NUL) is overwritten with NUL and the cursor moves past it. Returns the token's length
// in bytes (0 for an empty token), 0 when remaining is 0, and -1 when no separator lies within
// the remaining bytes (a token cut at the end of the frame). A double-byte character is never
// split; a lead byte never swallows a separator or NUL that follows it.
int NextToken(char*& cursor, int& remaining, char*& token);

// Which bytes start a double-byte character in the current code page (all false by default).
void SetLeadByteTable(const bool table[256]);
bool IsLeadByte(unsigned char c);
