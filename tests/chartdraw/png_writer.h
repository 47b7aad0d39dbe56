// Writes 24-bit RGB pixels as a PNG file (stored deflate blocks: no compression needed for a
// picture people only look at).
#pragma once

#include <string>
#include <vector>

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
