// A character's binarised image at page size, pixel by pixel: for the
// measures that look at a stroke the classifier's nearest shape passes over
// (a Korean vowel's short stroke, the square corners of an ideograph's box).
#pragma once

#include "libs/glyphon/Kernel/features/CharImage.h"

#include <memory>

namespace glyphon::classify {

// The character's page rectangle decoded at page size (the measures count
// page pixels); null when it cannot be decoded so (a rectangle of
// kPageSizeLimit pixels or more a side is sampled down).
constexpr int kPageSizeLimit = 184;
std::unique_ptr<OCR_CHAR_IMAGE> decodeAtPageSize(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch);

// The pixels of a decoded character image, from its top left (0, 0).
class InkImage {
public:
    explicit InkImage(const OCR_CHAR_IMAGE& im) : im_(im), w_(im.coord.right - im.coord.left + 1), h_(im.coord.bottom + 1) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // Black at (x, y); outside the image is white.
    bool at(int x, int y) const
    {
        if (x < 0 || x >= w_ || y < 0 || y >= h_)
            return false;
        const int bit = im_.coord.left + x;
        return (im_.bits[y * im_.row_bytes + bit / 8] >> (7 - bit % 8)) & 1;
    }
    // The longest black run of column x: its length, from row `from`.
    int longestRun(int x, int& from) const;

private:
    const OCR_CHAR_IMAGE& im_;
    int w_, h_;
};

} // namespace glyphon::classify
