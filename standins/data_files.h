// Saving and loading the data set in a folder, as plain text files. Portable.
#pragma once
#include <string>

#include "standins/sample_data.h"

// 1 loaded, 0 no data set in the folder, -1 a file that cannot be read (error says which).
int LoadDataSet(const std::string& dir, SampleData& data, std::string* error);
// The text of "sample-data.txt"; false with a message naming the line (result untouched then).
bool ParseDataSet(const std::string& text, SampleData& result, std::string* error);
bool SaveDataSet(const std::string& dir, const SampleData& data, std::string* error);
