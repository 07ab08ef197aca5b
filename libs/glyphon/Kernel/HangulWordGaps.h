// Word gaps of a horizontal Korean line. Korean writes a blank between
// words, but its word gap is narrow (about a third of a syllable's advance)
// and the ink gap between two syllables of one word varies with their
// shapes as much as that: a narrow 이 leaves a wider ink gap before the
// next syllable than a full 한 does. Each syllable stands on one advance, so
// the gap is measured between the advances the syllables' centres give.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <vector>

namespace glyphon::kernel {

// For every character of the line, whether a word gap stands before it (the
// first is always false; so is a character after a blank record or one of
// no components). A line of too few syllables beside each other to give
// their advance takes the page's pitch for it; empty when that does not fit
// its syllables either: the caller keeps its own rule there.
std::vector<bool> hangulWordGaps(const OCR_LINE& line, int pagePitch);

} // namespace glyphon::kernel
