// The reply tokenizer's double-byte lead bytes, taken from the system's ANSI code page. Start-up
// calls it once, before any reply is read, so that names cut at their limit and tokens never end
// in half a character. Win32.
#pragma once

void UseSystemLeadBytes();
