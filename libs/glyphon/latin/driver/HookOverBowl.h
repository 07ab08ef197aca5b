// The a a worn page leaves the recogniser no longer knows: the wear thins
// the joins of its bowl to its stem and takes the drop of its hook, and the
// letter is read as an n, an R, a ?, a 7, a d or not at all. What is left
// still shows an a's build: the hook's arch over paper on the left, the
// bowl under that paper, and the stem down the right side.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether a character image (one byte a pixel) shows an a: a row a little
// above its middle whose left two fifths hold no more ink than a thread
// while its stem is inked on the right (an n's left stem runs down the
// whole height as wide as its right one), a bowl reaching the left side
// below it with paper between it and the stem, its foot running under the
// paper to the stem (an n's legs stand apart), and the stem down the right
// side from there to the foot. Where the letter's body starts is taken
// below its top quarter, so a shard of the letter before it in the box's
// top corner does not widen it.
bool showsHookOverBowl(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// The same for an a on a worn enlargement, whose bowl the enlargement's
// darkening fills: its counter need not show. What shows the a is the paper
// under the hook, where a u's left stem runs down the whole height.
bool showsWornHookOverBowl(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// On a worn enlargement (WornEnlargementScope), on lines of an x-height of
// at least 12: reads as a every character of a recognised line read as u
// whose box stands within the line's x-height and whose image shows a
// worn hook over a bowl (showsWornHookOverBowl), unless the dictionary
// knows its word as read but not with the a; the u stays behind the a.
void readHookedUs(OCN_IMAGE* page, OCN_LINE* line);

// Reads as a every character of a recognised line read as a letter or a
// digit an a's remains are taken for (n, R, ?, 7, 1, d, l, q, Q, 8) or not
// read at all, whose box stands where the line's small letters stand and
// is no taller than they are, and whose image shows a hook over a bowl;
// the reading it had stays behind the a.
void readHookedBowls(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
