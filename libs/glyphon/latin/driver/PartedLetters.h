// The a, the o and the w a worn copy parts or blots so that the recogniser
// no longer knows them: an a's hook and bowl come apart from its stem and
// are read as an r and an unread piece, an r and an l, a hyphen and an l,
// or the a alone as an s or nothing; an o's bowl parts into two arcs read
// as a < and an r; a w's thin middle strokes run together into one blot, so
// that the recogniser reads the cross it makes as an x, or the w parts
// into a t and an r, or a v and an i. What is left still shows the letter's
// build, and in a word the dictionary does not know as read the letter
// makes one it knows.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether a character image (one byte a pixel) shows a w: wider than high,
// its two points on paper clear of both sides at its foot (an x's feet
// reach the sides, a v has one point), and over most of its upper half
// three strokes, the outer two at the sides, with the middle one's apex
// between them (an x has two there).
bool showsW(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// Whether a character image shows an o: about as wide as high, over most
// of its middle rows two arcs at its sides with paper between them, and a
// top and a foot that close over and under that paper (a c and an e are
// open on the right, an a's hook leaves one stroke above its bowl).
bool showsRing(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// In each word of a recognised line that the dictionary does not know as
// read, reads one character, or two or three neighbouring ones that stand
// within the small letters' band close together and no wider than a
// letter, as an a where their image shows a hook over a bowl, as a w where
// it shows a w, as an o where it shows a ring, when the word is then one
// the dictionary knows; not in a word with a capital or a digit outside
// the run (a misreading of its own that the word step mends), nor where
// another reading of the one character makes the word known. Pieces read
// as one letter are joined (the first takes the others' components); a
// character read anew keeps its old reading behind the new one. Lines
// whose x-height is lower than 8 rows are left.
void readPartedLetters(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
