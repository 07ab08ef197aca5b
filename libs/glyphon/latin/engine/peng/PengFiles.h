// The five files of a template database as bytes, from their contents: the
// database builder writes them, and they are what PENG_Init_System reads.
#pragma once

#include "libs/glyphon/latin/engine/peng/Peng.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace peng {

struct DatabaseContents {
    Grids grids;
    std::vector<float> weights;               // eng_t_var, one per raw position (D)
    std::vector<uint8_t> order;               // eng_f_no (D)
    std::vector<int16_t> codes;               // class codes (negated character codes)
    std::vector<std::vector<uint8_t>> templates; // one of D bytes per class
    bool experts = false;
    int exp_start1 = 0, exp_num1 = 0;
    // ExpTh1, ExpTh2, ExpTh11, ExpTh12, ExpTh13, ExpTh21, ExpTh22, ExpTh23
    std::array<int, 8> thresholds{};
};

// File name -> bytes of the five files.
std::map<std::string, std::string> databaseFiles(const DatabaseContents& db);

} // namespace peng
