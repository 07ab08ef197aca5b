// Three letters a worn page leaves the recogniser reading as r's. An f the
// wear took the hook of is a stem with the stub of its bar, the shape of an
// r; but the stem still rises well above the small letters towards the tops
// of the ascenders, where an r's stops at them. A c whose thin top and foot
// the wear broke is a curve with a thick top end, the shape of an r's stem
// and arm; but its left side is round: its top left stands empty where an
// r's stem rises straight, and its foot curls out to the right under the
// mouth, where an r's foot stays under its stem. The short t of an
// old-style face, its bar reaching out both sides of its stem as an r's top
// serif and arm do, stands on a hook curling out right of its stem, where
// an r stands on a serif reaching out both ways.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ocn {

// The shape of a character image (one byte a pixel, nonzero ink) as an r
// and the letters it may also be, seen from its left stroke (the first run
// of ink of each row).
struct RShape {
    // The ink's rows, and how far the stroke's foot reaches right of the
    // stroke's middle rows (in columns).
    int rows = 0, footReach = 0;
    // How far right of the stroke's left side its top rows begin, and how
    // far right of the stroke's middle rows the top fifth of its rows
    // reaches.
    int topInset = 0, armReach = 0;
    // How far right of the stroke's middle rows' left side its foot's
    // rows begin at their leftmost (below 0 where a serif reaches out left
    // of it).
    int footInset = 0;
    // How far right of the stroke's middle rows the rows about the small
    // letters' top reach (an f's bar), when the x-height is given: from an
    // eighth of it over their top, the ink's foot standing on the
    // baseline, to a quarter of it under it.
    int barReach = 0;
    // Whether every row from the ink's top down holds ink.
    bool unbroken = false;
};
RShape rShapeOf(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int xHeight = 0);

// Whether an image of that shape, on a line of small letters `xHeight`
// rows high, is a round c: its top left empty for at least an eighth of
// the x-height and its foot curling out at least two fifths of it right of
// its left stroke.
bool roundAsC(const RShape& shape, int xHeight);

// Whether an image of that shape, on a line of small letters `xHeight`
// rows high, is a t of an old-style face: its foot curls out at least an
// eighth of the x-height right of its stem and reaches nowhere left of it,
// where an r stands on a serif reaching out both ways, and its top is not
// inset as a c's (roundAsC).
bool hookedAsT(const RShape& shape, int xHeight);

// Reads as f every r of a recognised line that stands on the baseline, is
// no wider than the line's small letters are high and rises from their top
// at least half the way to the top of its ascenders (b, d, h, k), its ink
// unbroken and its top, or its bar about the small letters' top (the hook
// worn away whole), reaching right of its stem at least a fifth of the
// x-height (the stub of a hook or an arm, where an l is a bare stem); and
// as c every r whose image is round as a c (roundAsC), or, where the r is
// as wide as two letters, the part right of one of its thin columns is.
// Where the word as read is one the dictionary knows and with the f or the
// c is not, the r stays. And as t every r hooked as a t (hookedAsT) in a
// word the dictionary knows only with the t; the r's of one word hooked so
// are judged together first, where it knows the word with all of them as
// t's and not as read ("rhar" is "that", though "thar" is a word too). The
// r stays the second reading. Lines with fewer than five small letters, and
// the pages read from a worn enlargement, are left; of a worn page read
// again at its own scale only the f's and t's are read.
void readWornFsAndCs(OCN_IMAGE* page, OCN_LINE* line);

// Reads as t every r hooked as a t, as readWornFsAndCs does, on the pages
// it reads: for the r's that a later cut of two touching letters made (a
// t's bar touching the h after it, "th" read as one letter, cut again as
// "rh"); on a worn page read again at its own scale the f's too, as
// readWornFsAndCs reads them there (a worn f touching the r after it, cut
// again as "rr").
void readHookedTs(OCN_IMAGE* page, OCN_LINE* line);

// The characters of the word (`before` the one ahead of it) read as r
// whose images are hooked as t's (hookedAsT), on the pages and lines the
// passes above read them on; none elsewhere.
std::vector<OCN_CHAR*> hookedTsOf(OCN_IMAGE* page, const OCN_LINE* line, const std::vector<OCN_CHAR*>& word,
                                  OCN_CHAR* before);

} // namespace ocn
