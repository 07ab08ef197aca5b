// The loaded template database (library-wide, one at a time).
#pragma once

#include "libs/glyphon/latin/engine/peng/Peng.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace peng {

struct Database {
    int hd_Peng = 0;                  // template bank, 0 when none
    // The bank's templates in class order, read by the matching without a
    // bank look-up for every class of every character: each class's D bytes
    // padded with zeros to templateStride, whole blocks of kTemplateBlock
    // (the measured vector is zero past D too, so a whole class is summed in
    // blocks with the same sum).
    static constexpr int kTemplateBlock = 16;
    std::vector<uint8_t> templates;
    int templateStride = 0;
    int Loaded_eng = 0;               // C
    int ENG_T_DIM = 0;                // D
    std::array<int32_t, PENG_CODE_TABLE> recog_PEname{};
    // The classes of the digit codes '0' to '9', in class order.
    std::vector<int> digitClasses;
    std::array<float, PENG_MAX_DIM> eng_t_var{};
    std::array<uint8_t, PENG_MAX_DIM> eng_f_no{};
    int ReorderFeat = 0;
    Grids grids;
    int UsePBA = 0, ExistExperts = 0;
    int ExpStart1 = 0, ExpNum1 = 0, ExpStart2 = 0, ExpNum2 = 0;
    int ExpTh1 = 0, ExpTh2 = 0, ExpTh11 = 0, ExpTh12 = 0, ExpTh13 = 0, ExpTh21 = 0, ExpTh22 = 0, ExpTh23 = 0;
    // What the set remembers of an image it measured: its vector, and once
    // asked its ranking or else its nearest class (a ranking holds the
    // nearest class too).
    struct Remembered {
        std::array<uint8_t, PENG_MAX_DIM> vector{};
        bool ranked = false, nearestKnown = false;
        DigitOpinion opinion;
        NearestClass nearest;
    };
    // Whether the set remembers what it measured of the images it ranks (the
    // worn set: a worn page's passes rank the same letters again and again),
    // and that, by image, since forgetMeasures.
    bool remembersMeasures = false;
    std::unordered_map<std::string, Remembered> measures;
};

Database& database();

} // namespace peng
