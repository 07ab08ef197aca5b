// Letters of a worn one-bit scan of small type, enlarged to the recognisers'
// resolution: the hairlines were never in its coarse pixels and the
// enlargement's darkening thickens what is left, so an e is a c with a stub,
// an s its spine, an a a blot on a stem. The structural rules, made for
// clean strokes, read most of them as other letters or marks; the template
// set made from worn renderings of the build faces knows these shapes.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"

#include <cstdint>
#include <vector>

namespace ocn {

// A character image as the template set reads it: packed one bit a pixel,
// leftmost pixel in the top bit.
struct TemplateImage {
    std::vector<uint8_t> bits;
    int width = 0, height = 0, rowBytes = 0;
};

// Whether the character stands within its line's x-height: its top within
// a fifth of the x-height of the x-line and its foot as near the baseline,
// as no capital, ascender or descender does.
bool standsWithinXHeight(const OCN_LINE* line, const OCN_CHAR* c);

// The character image (one bit or one byte a pixel) as the template set
// reads it: a mark narrower or lower than the set reads is centred in the
// smallest image it reads, as the set's own letters were when it was made,
// so that an i, an l or a t is matched too. False when the image is larger
// than the set reads.
bool templateImageOf(const OCN_CHAR_IMAGE& img, TemplateImage& out);

// The template set's opinion of a character image (templateImageOf). False
// when the image is larger than the set reads or no set is loaded.
bool templateOpinionOf(const OCN_CHAR_IMAGE& img, peng::DigitOpinion& op);

// On a page read from a worn enlargement (WornEnlargementScope) with the
// worn template set loaded: each character of the recognised line whose
// image the worn set finds much nearer a letter than the character's own
// reading reads as that letter, its reading kept behind; an e only as an r.
// Other pages and lines are left as they are.
void readWornLetters(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
