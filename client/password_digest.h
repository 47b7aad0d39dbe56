// The 8-byte password digest that the login sends (request code 6). Portable.
#pragma once
#include <cstddef>

// The digest seed: 8 bytes that console and service share. A setting; the default is the
// sample service's ("VX31Seed").
extern unsigned char g_digestSeed[8];

// Passwords shorter than 4 characters (or none) are padded with blanks to 4; longer ones are
// used whole, without their NUL. Then each byte folds into a moving 4-byte window of the seeded
// state through the reflected CRC-32 table.
void DigestPassword(const char* password, unsigned char digest[8]);
// The same over a password of known length (it may hold NULs).
void DigestPasswordBytes(const char* password, size_t length, unsigned char digest[8]);

// Overwrites memory the compiler may not optimise away: password copies are wiped with it.
void WipeSecret(void* data, size_t length);
