// The template recogniser's five files ("rcg_big.inf", "word_big.dbs",
// "info_big.ini", "farg_big.dat", "rcg_big.dbs"), made from the Latin build
// faces through the engine's own feature extractor. A character gets one
// class, or one per style family (sans, serif, mono) where a single mean
// would blur them; a template is the rounded mean of its class's renderings.
// The same files, made from worn renderings of small type (WornGlyphs.h),
// are the set the recogniser reads the letters of worn coarse scans with.
#pragma once

#include "tools/dbbuilder/GlyphRenderer.h"

#include <functional>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

struct PengOptions {
    std::vector<FontSpec> fonts;                       // empty: latinBuildFonts()
    std::vector<int> families;                         // family of each font (0 sans, 1 serif, 2 mono); empty: by order
    std::vector<int> sizes{16, 20, 24, 28, 34, 40, 48}; // em sizes in pixels
    std::vector<int> checkSizes{18, 31, 44};           // sizes not built, for the thresholds
    std::u32string chars;                              // empty: printable ASCII and Latin-1 letters
    // The set of worn small type (WornGlyphs.h) instead of clean renderings:
    // sizes and checkSizes are then em sizes at the worn scan's resolution.
    bool worn = false;
};

// The options of the worn set: small type of 8 to 11 points at 200 dpi,
// thresholds from sizes in between.
PengOptions wornPengOptions();

struct PengReport {
    int renderings = 0;
    int classes = 0;
    int splitCharacters = 0; // characters given a class per family
    // On the renderings at sizes not built: how many, how many the plain
    // matching reads (up to the look-alike groups), and how many the experts
    // answer (expert mode 1) and answer wrongly under the chosen thresholds.
    int checkImages = 0, checkPlain = 0, checkAnswered = 0, checkWrong = 0;
};

// Whether got reads expect up to the recogniser's look-alike groups.
bool pengSameUpToGroup(int expect, int got);

std::vector<std::string> pengFileNames();

// A character image as the recogniser reads it: the ink box, 1 bit a pixel,
// rows of (width + 7) / 8 bytes.
struct PengImage {
    int width = 0, height = 0, rowBytes = 0;
    std::vector<uint8_t> bits;
};
// The ink box of a rendering (thin marks centred in 9 x 9); false when blank
// or larger than the recogniser reads.
bool pengImageOf(const BinaryGlyph& g, PengImage& out);

// Writes the five files into folder (created when missing); 1, or -1 with a message.
int buildPengSet(const PengOptions& options, const std::string& folder, PengReport& report, std::string& error,
                 const std::function<void(const std::string&)>& progress = {});

} // namespace glyphon::dbbuilder
