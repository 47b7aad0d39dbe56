#include "standins/data_files.h"

int LoadDataSet(const std::string&, SampleData&, std::string*) {
    return 0;
}

bool SaveDataSet(const std::string&, const SampleData&, std::string*) {
    return true;
}
