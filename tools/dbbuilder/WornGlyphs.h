// Worn renderings of small type scanned coarsely: a character set at a few
// points on a one-bit page of a low resolution, worn as a photocopy wears it
// (a blur of about a pixel cut again at a grey level, so thin strokes break
// and close strokes touch, and rough edges), then made the way the reader
// sees such a page: blurred, darkened, enlarged bilinearly to the
// recognisers' resolution and cut there. The same style (seed included)
// gives the same pixels on every machine.
#pragma once

#include "tools/dbbuilder/GlyphRenderer.h"

#include <cstdint>
#include <vector>

namespace glyphon::dbbuilder {

struct WornStyle {
    int emPixels = 25;       // em size at the scan's resolution (9 pt at 200 dpi)
    int scanDpi = 200;       // the scan's resolution; the reader enlarges to 300 dpi
    int cutPercent = 50;     // grey level (of full ink) the worn copy is cut at: higher breaks more
    int edgePerMille = 80;   // edge pixels flipped, per thousand (a one-bit scan's rough edges)
    uint32_t seed = 0;       // edge pattern (the same seed, the same pixels)
};

// The em sizes in pixels of type of these points at this resolution.
int emPixelsOf(double points, int dpi);

// The worn rendering of ch in the opened face, at the reader's resolution;
// false when the face has no glyph for it or nothing of it is left.
bool renderWorn(GlyphRenderer& renderer, char32_t ch, const WornStyle& style, BinaryGlyph& out);

// The styles of the worn references: the build's em sizes of small type at
// 200 dpi, each at a light, middle and heavy cut, with seeds from firstSeed on.
std::vector<WornStyle> wornStyles(const std::vector<int>& emPixels, uint32_t firstSeed);

} // namespace glyphon::dbbuilder
