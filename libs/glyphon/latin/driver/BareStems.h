// The f of a worn one-bit scan of small type, enlarged to the recognisers'
// resolution: its thin hook and bar were never in the coarse pixels, and
// what is left is its stem alone, rising from the baseline above the
// x-line as far as a t's does. The recogniser reads that as a t; but a t
// keeps its foot, which curls out right of the stem at the baseline, and
// mostly the stub of its bar, where this stem stands bare.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether a character image (one byte a pixel, nonzero ink) on a line of
// small letters `xHeight` rows high is a bare stem: its middle rows no wider
// than two fifths of the x-height, and neither its lower fifth (a t's foot)
// nor its upper half (a t's bar) reaching right of the stem by more than a
// twelfth of the x-height.
bool bareStemShape(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int xHeight);

// The measures bareStemShape asks of a character image: whether its middle
// rows are a stem alone (no wider than two fifths of the x-height), and
// whether its lower fifth (a t's foot) and its upper half (a t's bar, or
// the stub of an f's) reach right of that stem by more than a twelfth of
// the x-height.
struct StemShape {
    bool stem = false, foot = false, bar = false;
};
StemShape stemShapeOf(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int xHeight);

// On a page read from a worn enlargement: each t of the recognised line
// that stands on the baseline, rises above the x-line by at least an
// eighth of the x-height and is a bare stem reads as f, the t kept behind,
// where the dictionary knows its word with the f and does not know it as
// read. Where it knows the word either way ("tor", "for"), a stem without
// a foot (its bar's stub may be left) reads as f on a line whose other t's
// mostly keep their feet. Other pages are left as they are.
void readBareFStems(OCN_IMAGE* page, OCN_LINE* line);

// A t whose bar the wear took keeps its stem and the foot that curls out
// right of it at the baseline, which the recogniser reads as a capital L
// ("Lhe", "iLs"). On a page read from a worn enlargement, on lines of an
// x-height of at least 12: each L of the recognised line that stands on
// the baseline reads as t, the L kept behind, where the dictionary knows
// its word with the t and does not know it as read. Other pages and lines
// are left as they are.
void readBarlessTs(OCN_LINE* line);

// A worn t whose bar the wear took and whose foot the darkening ran into
// its stem is a stroke bowed to the right, read as a parenthesis ("(he",
// "i(", "a("). But a parenthesis reaches under the baseline, where the t
// stands on it. On a page read from a worn enlargement, on lines of an
// x-height of at least 12: each parenthesis of the recognised line with a
// letter beside it in its word, standing on the baseline with its foot not
// under it and rising above the x-line by at least an eighth of the
// x-height, reads as t, the parenthesis kept behind, where the dictionary
// knows its word with the t and the worn set finds the t the nearest
// ascender letter to its ink. Other pages and lines are left as they are.
void readCurvedTs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
