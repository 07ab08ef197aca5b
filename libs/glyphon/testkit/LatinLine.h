// Test kit of the Latin recogniser: one line of text rendered with FreeType
// into a one-bit image (face, size, sub-pixel phase, tracking, edge noise),
// with the ink box of every glyph and the face's own heights at that size;
// the line's components grouped into character records by column overlap;
// the engine's per-line order of recognition; and the measures of the
// letter proofs. Ground truth only ever scores: the records are made from
// the pixels alone.
//
// Link glyphon_testkit with glyphon_engine (pools and recogniser).
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphon::testkit {

// The held-out faces, the build faces (regular only) the databases are
// made from, for tracing a recogniser on faces it was built on, and wide
// serif faces no database, template or proof uses (regular only), to
// choose measures on.
enum class LatinFace {
    DejaVuSans,
    DejaVuSerif,
    LiberationSans,
    LiberationSerif,
    NimbusRoman,
    NimbusSans,
    FreeSerif,
    FreeSans,
    CharisSIL,
    PTSerif,
    PTSerifCaption
};

struct LineOptions {
    LatinFace face = LatinFace::LiberationSerif;
    bool italic = false;
    bool mono = false;        // the face's fixed-pitch member
    bool bold = false;        // the face's bold member
    double pointSize = 11.0;
    int dpi = 300;
    double phase = 0.0;       // sub-pixel horizontal start, 0..1 pixel
    double tracking = 0.0;    // pixels added after each glyph; negative makes touching pairs
    double edgeNoise = 0.0;   // probability of flipping each pixel on an ink edge
    unsigned seed = 1;
    int margin = 6;           // white pixels around the line
};

struct LineGlyph {
    char32_t code = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive ink box in the line image
};

struct RenderedLine {
    BitPage page;
    std::vector<LineGlyph> glyphs; // inked glyphs only
    int baselineRow = 0;  // first row below the baseline
    int xHeight = 0;      // ink rows of 'x' at this size
    int xLetters = 0;     // median ink rows of the x-height letters (with their overshoot)
    int capHeight = 0;    // ink rows of 'H'
    int ascender = 0;     // ink rows of 'd' above the baseline
};

// Path of the face's file, empty when not installed.
std::string latinFontPath(LatinFace face, bool italic, bool mono, bool bold = false);
// Renders UTF-8 text on one line (code points as given, ligature code points
// included). Null when the face is missing.
std::optional<RenderedLine> renderLatinLine(const std::string& utf8, const LineOptions& options);

// The working image of a rendered line (the line must outlive it).
OCN_IMAGE lineImage(RenderedLine& line, int dpi = 300);

// How components make characters: by column overlap (a stand-in for the
// engine's segmentation), or by the rendered glyph whose ink box holds a
// component's centre, for proofs of letters whose marks stand beside the
// body (a tonos left of a capital); a component outside every glyph box
// falls back to column overlap.
enum class CharGrouping { ColumnOverlap, Glyphs };

// Character records of the line's 8-connected components, grouped as asked,
// left to right, each with its components; the line record holds them. Free
// with ocn_line_free.
OCN_LINE* buildLineRecord(const RenderedLine& line, uint32_t languageMask = OCN_LANG_ENGLISH,
                          CharGrouping grouping = CharGrouping::ColumnOverlap);

// The engine's per-line order: overlap marks, line metrics, then for every
// character its image (enlarged `imageScale` times, as the engine enlarges
// the characters of small lines), recognition in mode 1 and, when that
// fails, mode 8, and the metrics' update. Answers the metrics measured
// before recognition.
struct LineMetrics {
    int xHeight = 0, tallHeight = 0, baseline = 0;
    bool measured = false;
};
LineMetrics runLineDriver(const OCN_IMAGE& image, OCN_LINE* line, int imageScale = 1);

// The engine's order over a text block of rendered lines (one sub-block):
// per line its record, the layout's line measures, recognition (mode 1,
// then mode 8 for what stays unread), the word-space analysis, line
// post-processing with running heights, on English lines the template
// re-checks (nothing changes without a template database), the candidate
// re-ordering, the line attributes and the confidences; per sub-block its
// pass; per block the candidate filtering, the bold marks and space
// insertion. The spelling service is open on `dictionaryFolder` throughout
// when one is given; with `wordPost` (and a dictionary) word
// post-processing runs between the block passes and space insertion, as
// the engine's process entries run it. Answers each line's text (an unread
// character is U+FFFD); with `records` the block stays alive for the
// caller, who frees it with ocn_block_free.
std::vector<std::u32string> readBlock(std::vector<RenderedLine>& lines, uint32_t languageMask = OCN_LANG_ENGLISH,
                                      OCN_BLOCK** records = nullptr, const std::string& dictionaryFolder = {},
                                      bool wordPost = false);

// The truth glyphs each character record covers (by the middle column of
// the glyph's ink), in record order.
std::vector<std::vector<char32_t>> truthOfRecords(const RenderedLine& line, const OCN_LINE* record);

// Letter-proof measures over many lines: per code, how many of its renderings
// were read as it; and, per code, how many renderings of other codes were
// read as it (false acceptance).
// Letters in `caseAlike` are one character in either case: the other case
// read with the right one as first candidate counts as right, and never as a
// false acceptance. Two codes the line's face draws alike (`alike`, such as a
// sans-serif l and I) cannot be told apart by their shape alone: a reading of
// one as the other counts as right when the rendered code is the first
// candidate.
using AlikePair = std::pair<char32_t, char32_t>;
struct ReadingScores {
    std::map<char32_t, int> rendered, correct, acceptedFalsely, others;
    std::u32string caseAlike;
    void add(const RenderedLine& line, const OCN_LINE* record, const std::vector<AlikePair>& alike = {});
    double rate(char32_t code) const;
    double falseAcceptance(char32_t code) const;
};

// A carrier line of ordinary words with the character placed inside them.
std::string carrierLine(char32_t code);

// One code point (up to U+FFFF) as UTF-8, for building lines to render.
std::string utf8Of(char32_t code);

// The face's name as the proofs print it.
const char* latinFaceName(LatinFace face);

} // namespace glyphon::testkit
