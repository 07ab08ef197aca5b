// Letters a scan broke in two: a worn or thin stroke leaves the two halves of
// a round letter (the top and bottom of an o, the joins of a w) as components
// of their own, each read alone as a bracket, a mark or a letter of the wrong
// height. The pass below reads neighbouring pieces together and keeps the
// joined reading where it is a small letter and the pieces' were not.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace ocn {

// Whether a code read from a piece standing between the x-line and the
// baseline is a letter of that height (a c, an o, an n ..., or a t), so
// that the piece may be a letter of its own.
bool smallLetterReading(uint16_t code);

// The 8-connected pieces of ink of a character's image (one byte a pixel,
// nonzero ink): each pixel's piece number, row by row (-1 for paper), the
// pieces numbered in the order their first pixels come row by row, and each
// piece's pixel count. Empty when pixels does not hold the image.
struct InkPieces {
    std::vector<int> of;
    std::vector<int> size;
};
InkPieces inkPiecesOf(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// Of the pixels (row, column) of `from` and of `to`, each in order of rows
// and in a row of columns, the pair of one of each standing closest, no
// farther than `reach` pixels apart; of equally close pairs the first, `from`
// walked first and `to` within it. None when no pair stands within reach.
std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>>
closestPixels(std::span<const std::pair<int, int>> from, std::span<const std::pair<int, int>> to, int reach);

// Draws again, `thick` pixels across, the thin arm of a worn v (or w) in a
// character image (one byte a pixel) that holds its first stroke, leaning
// right from the top down, and what is left of the arm at its top right:
// from the arm's lowest ink down to the letter's point. With `twoVees` the
// w's first thin stroke is drawn too, from the first stroke's foot up to
// the top of the second. False, the image untouched, when the image shows
// no such letter.
bool redrawLostArm(std::span<uint8_t> pixels, int width, int height, int rowBytes, int thick, bool twoVees);

// Joins each run of two or three neighbouring characters of a recognised
// line that together fill one small letter's box and are read together as
// a small letter, where at least one of them alone was read as no such
// letter, or, ending in the top of a v's or a w's thin arm, as that letter.
// The joined character takes the pieces' components.
void joinBrokenLetters(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
