// Helpers of the character-image and feature tests: work images drawn from
// text rows, pixel access, and a fixture that opens and closes the banks.
#pragma once

#include "libs/glyphon/Kernel/features/Features.h"
#include "libs/glyphon/Kernel/MemBank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace featuretest {

inline bool pixel(const OCR_CHAR_IMAGE& im, int x, int y)
{
    return (im.bits[y * im.row_bytes + x / 8] >> (7 - x % 8)) & 1;
}

// A work image from rows of '#' (black) and '.' (white), drawn from bit
// offset `left` (0..7) of each row.
inline OCR_CHAR_IMAGE imageFromRows(const std::vector<std::string>& rows, int left = 0)
{
    OCR_CHAR_IMAGE im{};
    const int w = static_cast<int>(rows.at(0).size());
    const int h = static_cast<int>(rows.size());
    im.coord = OCR_COORDINATE{left, 0, left + w - 1, h - 1};
    im.row_bytes = im.coord.right / 8 + 1;
    im.col_bytes = im.coord.bottom / 8 + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[y][x] == '#')
                im.bits[y * im.row_bytes + (left + x) / 8] |= static_cast<uint8_t>(0x80 >> ((left + x) % 8));
    return im;
}

// The image's pixels as rows of '#' and '.', over coord.left..coord.right.
inline std::vector<std::string> rowsOf(const OCR_CHAR_IMAGE& im)
{
    std::vector<std::string> out;
    for (int y = 0; y <= im.coord.bottom; ++y) {
        std::string r;
        for (int x = im.coord.left; x <= im.coord.right; ++x)
            r += pixel(im, x, y) ? '#' : '.';
        out.push_back(r);
    }
    return out;
}

// Prepares the derived maps of an image the way the recognisers do.
inline void prepare(const OCR_CHAR_IMAGE& im)
{
    recog_gradient_calculated = 0;
    transfer_image(&im, recog_turn);
    std::memset(recog_image, 0, RECOG_MAP_BYTES);
    cut_decode(&im, recog_image);
}

class BankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem_init_bank();
        recog_gradient_calculated = 0;
    }
    void TearDown() override { mem_close_bank(); }
};

} // namespace featuretest
