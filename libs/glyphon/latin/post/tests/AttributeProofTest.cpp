// Attribute marks on rendered lines in faces held out of every recognition
// database: italic per word in oblique and italic faces against upright
// ones, serif and sans serif per line, fixed pitch on a monospaced face.
// The figures are printed; the checks only hold each face against its
// counterpart, since no constant is set from these renderings.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/post/CharAttributes.h"
#include "libs/glyphon/latin/post/LineAttributes.h"
#include "libs/glyphon/testkit/LatinLine.h"
#include "tools/testkit/Sandbox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace glyphon::testkit;

namespace {

// Renders text lines to bit pages, has readBlock turn them into an OCN_BLOCK tree, then walks its
// sub-blocks, lines and characters to count the bits set in attr. marksOf does this for one face
// and returns shares that the first test compares between faces. The two bold tests build their
// own pages, with whole bold lines or with bold words pasted in by mixedLine, and keep a record of
// what was bold to hold against the marks. Words are counted through forEachWordStart throughout.
// The counting reads characters in place, so each block is freed only after its walk is done.
class AttributeProof : public ocntest::EngineTest {};

// Gives at most n lines and skips empty ones, so a short file yields fewer. A file that cannot be
// opened yields none without an error here; the tests notice that through their checks that words
// were counted.
std::vector<std::string> corpus(size_t n)
{
    std::ifstream in(suite::test::fixture("libs/glyphon/latin/post/tests/data/prose.txt"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l) && lines.size() < n;)
        if (!l.empty())
            lines.push_back(l);
    return lines;
}

// Raw counts, with shares from 0 to 1 worked out on demand. A zero count gives a share of 0
// instead of a division by zero, so a share of 0 alone does not tell "none marked" from "nothing
// read".
struct Marks {
    int words = 0, italicWords = 0;
    int lines = 0, serifLines = 0, sansLines = 0;
    int chars = 0, fixedChars = 0;
    double italic() const { return words ? static_cast<double>(italicWords) / words : 0; }
    double serif() const { return lines ? static_cast<double>(serifLines) / lines : 0; }
    double sans() const { return lines ? static_cast<double>(sansLines) / lines : 0; }
    double fixed() const { return chars ? static_cast<double>(fixedChars) / chars : 0; }
};

// The test for c < 128 has to come first: std::isalpha is undefined for values beyond unsigned
// char, and codes are 16 bits wide. Accented letters such as 0xE9 therefore do not count as
// letters.
bool isLetter(uint16_t c) { return c < 128 && std::isalpha(c); }

// The words of a finished line are the runs between its spaces; each word is
// judged by its first letter, which `visit` is given.
template <typename Visit>
void forEachWordStart(const OCN_LINE* l, Visit&& visit)
{
    // Set once the current word's first letter has been visited and cleared by a space. Leading
    // digits or punctuation are passed over, so "3rd" is judged by its r, while "1999" is never
    // visited and does not count as a word.
    bool judged = false;
    for (const OCN_CHAR* c = l->char_list; c; c = c->next) {
        if (c->codes[0] == ' ') {
            judged = false;
            continue;
        }
        if (judged || !isLetter(c->codes[0]))
            continue;
        judged = true;
        visit(*c);
    }
}

// Adds to both counters without resetting them, so callers can sum over many lines. They must
// start at 0.
void countWords(const OCN_LINE* l, uint16_t bit, int& words, int& marked)
{
    forEachWordStart(l, [&](const OCN_CHAR& c) {
        ++words;
        marked += (c.attr & bit) ? 1 : 0;
    });
}

// Renders the corpus lines in a face, reads them as the engine does and
// settles each line's attributes; counts words by their first letter.
std::optional<Marks> marksOf(LatinFace face, bool italic, bool mono)
{
    if (latinFontPath(face, italic, mono).empty())
        return std::nullopt;
    std::vector<RenderedLine> lines;
    LineOptions o;
    o.face = face;
    o.italic = italic;
    o.mono = mono;
    o.pointSize = 11;
    // The seeds restart at 1 for each face, so line k gets the same text and the same seed in
    // every face and the shares differ by face alone.
    unsigned seed = 1;
    for (const std::string& text : corpus(8)) {
        o.seed = seed++;
        auto r = renderLatinLine(text, o);
        if (!r)
            return std::nullopt;
        lines.push_back(std::move(*r));
    }
    OCN_BLOCK* block = nullptr;
    readBlock(lines, OCN_LANG_ENGLISH, &block); // settles the attributes as the engine does
    Marks m;
    for (OCN_SUBBLOCK* s = block ? block->sblk_list : nullptr; s; s = s->next)
        for (const OCN_LINE* l = s->line_list; l; l = l->next) {
            // Counted afresh for each line, because the line is classed by which of the two marks
            // most of its marked characters carry.
            int serif = 0, sans = 0;
            for (const OCN_CHAR* c = l->char_list; c; c = c->next) {
                // Spaces are left out, so the fixed pitch share is taken over printed characters
                // only.
                if (c->codes[0] == ' ')
                    continue;
                ++m.chars;
                m.fixedChars += (c->attr & attr_fixed_pitch) ? 1 : 0;
                serif += (c->attr & attr_serif) ? 1 : 0;
                sans += (c->attr & attr_sans_serif) ? 1 : 0;
            }
            countWords(l, attr_italic, m.words, m.italicWords);
            ++m.lines;
            // A tie, including a line with no marks of either sort, counts as neither. With 12
            // serif and 12 sans characters both sums stay as they are, so the two shares may add
            // up to less than 1.
            m.serifLines += serif > sans ? 1 : 0;
            m.sansLines += sans > serif ? 1 : 0;
        }
    ocn_block_free(block);
    return m;
}

TEST_F(AttributeProof, ItalicSerifAndFixedPitchOnHeldOutFaces)
{
    struct Face {
        const char* name;
        LatinFace face;
        bool italic, mono, serif;
    };
    // The order matters, as the expectations below pick faces by index: 0 and 1 are the upright
    // and oblique sans, 2 and 3 the upright and italic serif, 5 the other sans and 6 the
    // monospaced face. Add new faces at the end.
    const Face faces[] = {
        {"DejaVu Sans", LatinFace::DejaVuSans, false, false, false},
        {"DejaVu Sans Oblique", LatinFace::DejaVuSans, true, false, false},
        {"Liberation Serif", LatinFace::LiberationSerif, false, false, true},
        {"Liberation Serif Italic", LatinFace::LiberationSerif, true, false, true},
        {"DejaVu Serif", LatinFace::DejaVuSerif, false, false, true},
        {"Liberation Sans", LatinFace::LiberationSans, false, false, false},
        {"DejaVu Sans Mono", LatinFace::DejaVuSans, false, true, false},
    };
    std::vector<std::optional<Marks>> got;
    for (const Face& f : faces) {
        got.push_back(marksOf(f.face, f.italic, f.mono));
        // An ASSERT leaves the test at once, so the indexed comparisons after the loop are reached
        // only when every entry holds a value.
        ASSERT_TRUE(got.back()) << f.name << ": scripts/deps.sh installs the face";
        const Marks& m = *got.back();
        std::printf("%-24s words %3d italic %5.1f%% | lines %d serif %5.1f%% sans %5.1f%% | fixed pitch %5.1f%% of %d\n",
                    f.name, m.words, 100 * m.italic(), m.lines, 100 * m.serif(), 100 * m.sans(), 100 * m.fixed(),
                    m.chars);
        ASSERT_GT(m.words, 0) << f.name;
    }
    // Each slanted face marks more of its words italic than its upright twin.
    EXPECT_GT(got[1]->italic(), got[0]->italic());
    // The comparison is strict: two faces with equal shares, even 0 against 0, fail it.
    EXPECT_GT(got[3]->italic(), got[2]->italic());
    // A serif face has more serif lines than a sans face, and fewer sans ones.
    EXPECT_GT(got[2]->serif(), got[5]->serif());
    EXPECT_GT(got[5]->sans(), got[2]->sans());
    // The monospaced face keeps fixed pitch where its proportional twin does not.
    EXPECT_GT(got[6]->fixed(), got[0]->fixed());
}

TEST_F(AttributeProof, BoldWordsOnAPageOfBoldAndRegularLines)
{
    for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::LiberationSerif}) {
        ASSERT_FALSE(latinFontPath(face, false, false, true).empty()) << "the bold face: scripts/deps.sh installs it";
        std::vector<RenderedLine> lines;
        std::vector<bool> bold;
        LineOptions o;
        o.face = face;
        o.pointSize = 11;
        unsigned seed = 1;
        for (const std::string& text : corpus(8)) {
            o.seed = seed++;
            // seed has already been stepped on the line above. The first line is rendered with
            // seed 1, seed is then 2, and the line is bold; the second uses seed 2 and is regular,
            // and so on in turn.
            o.bold = seed % 2 == 0;
            auto r = renderLatinLine(text, o);
            ASSERT_TRUE(r);
            lines.push_back(std::move(*r));
            bold.push_back(o.bold);
        }
        OCN_BLOCK* block = nullptr;
        readBlock(lines, OCN_LANG_ENGLISH, &block); // bold marks settled per page, as the engine does
        ASSERT_NE(block, nullptr);
        int boldWords = 0, boldMarked = 0, regularWords = 0, regularMarked = 0;
        // Runs on across sub-blocks without a reset, so that the i-th line read is matched with
        // the i-th line rendered. This relies on the block keeping the page's lines whole and in
        // order.
        size_t i = 0;
        for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
            for (OCN_LINE* l = s->line_list; l; l = l->next, ++i) {
                if (i < bold.size() && bold[i])
                    countWords(l, attr_bold, boldWords, boldMarked);
                else
                    countWords(l, attr_bold, regularWords, regularMarked);
            }
        ocn_block_free(block);
        const double b = boldWords ? 100.0 * boldMarked / boldWords : 0;
        const double r = regularWords ? 100.0 * regularMarked / regularWords : 0;
        std::printf("%s: bold words marked %.1f%% of %d, regular words marked %.1f%% of %d\n",
                    face == LatinFace::DejaVuSans ? "DejaVu Sans" : "Liberation Serif", b, boldWords, r, regularWords);
        // Both groups need words, since an empty one would be given a rate of 0 and make the
        // comparison below meaningless.
        ASSERT_GT(boldWords, 0);
        ASSERT_GT(regularWords, 0);
        EXPECT_GT(b, r);
    }
}

} // namespace

namespace {

// One line of words each rendered alone, bold or regular, set side by side
// on a common baseline a word space apart; `boldColumns` collects the
// column ranges of the bold words.
RenderedLine mixedLine(const std::vector<std::string>& words, const std::vector<bool>& bold, LineOptions o,
                       std::vector<std::pair<int, int>>& boldColumns)
{
    std::vector<RenderedLine> parts;
    int baseline = 0, below = 0, width = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        o.bold = bold[i];
        auto r = renderLatinLine(words[i], o);
        // A word that cannot be rendered gives up the whole line before boldColumns is touched;
        // the caller's check on the page width is there to notice the empty result.
        if (!r)
            return {};
        baseline = std::max(baseline, r->baselineRow);
        // The tallest part above the baseline and the deepest part below it are tracked apart, as
        // they may come from different words. Pages 20 and 22 rows high with baselines at 15 and
        // 14 give baseline 15, below 8 and a height of 23; the second word moves down by 1 and
        // ends on the last row.
        below = std::max(below, r->page.height - r->baselineRow);
        width += r->page.width + 2;
        parts.push_back(std::move(*r));
    }
    RenderedLine line;
    line.page = BitPage(std::max(width, 1), baseline + below);
    line.baselineRow = baseline;
    if (!parts.empty()) {
        // The letter measures are taken from the first word alone, not combined over the parts.
        line.xHeight = parts[0].xHeight;
        line.xLetters = parts[0].xLetters;
        line.capHeight = parts[0].capHeight;
        line.ascender = parts[0].ascender;
    }
    int x = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const RenderedLine& r = parts[i];
        const int dy = baseline - r.baselineRow;
        for (int y = 0; y < r.page.height; ++y)
            for (int c = 0; c < r.page.width; ++c)
                if (r.page.get(c, y))
                    line.page.set(x + c, y + dy);
        // Each glyph is copied and moved by the same offsets as its pixels, so the boxes keep
        // matching the ink on the joined page.
        for (LineGlyph g : r.glyphs) {
            g.left += x;
            g.right += x;
            g.top += dy;
            g.bottom += dy;
            line.glyphs.push_back(g);
        }
        // Both ends are inclusive: a bold word 40 columns wide placed at 100 records 100 to 139,
        // and the next word starts at 142.
        if (bold[i])
            boldColumns.push_back({x, x + r.page.width - 1});
        // Must step by the same amount that was summed into width above, or the last words would
        // run past the page.
        x += r.page.width + 2;
    }
    return line;
}

} // namespace

TEST_F(AttributeProof, BoldWordsAmongRegularOnesWithinALine)
{
    for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::LiberationSerif}) {
        ASSERT_FALSE(latinFontPath(face, false, false, true).empty()) << "the bold face: scripts/deps.sh installs it";
        std::vector<RenderedLine> lines;
        std::vector<std::vector<std::pair<int, int>>> boldColumns;
        LineOptions o;
        o.face = face;
        o.pointSize = 11;
        // k counts words over the whole corpus and is not reset per line. If the first line has 8
        // words, its third and sixth are bold, and the next line opens with the ninth, which is
        // bold too.
        unsigned seed = 1, k = 0;
        for (const std::string& text : corpus(8)) {
            std::vector<std::string> words;
            std::vector<bool> bold;
            // Splits at single spaces; a run of spaces gives b == a, which adds no word. For "ab
            // cd" a takes the values 0, 3 and 4, and the last word sets b to the text's size, so a
            // passes the end and the loop stops.
            for (size_t a = 0, b; a < text.size(); a = b + 1) {
                b = text.find(' ', a);
                if (b == std::string::npos)
                    b = text.size();
                if (b > a) {
                    words.push_back(text.substr(a, b - a));
                    bold.push_back(++k % 3 == 0); // every third word
                }
            }
            o.seed = seed++;
            // Added before the call so that back() is this line's own list; boldColumns and lines
            // then share one index.
            boldColumns.emplace_back();
            lines.push_back(mixedLine(words, bold, o, boldColumns.back()));
            ASSERT_GT(lines.back().page.width, 0);
        }
        OCN_BLOCK* block = nullptr;
        readBlock(lines, OCN_LANG_ENGLISH, &block);
        ASSERT_NE(block, nullptr);
        int boldWords = 0, boldMarked = 0, regularWords = 0, regularMarked = 0;
        size_t i = 0;
        for (const OCN_LINE* l = block->sblk_list ? block->sblk_list->line_list : nullptr; l && i < lines.size();
             l = l->next, ++i) {
            forEachWordStart(l, [&](const OCN_CHAR& c) {
                // The word is placed by the middle of its first letter's box, not by its number in
                // the line, so a word the engine splits or joins does not shift the ones after it.
                // A box from 110 to 118 has its middle at 114 and falls in a bold range of 100 to
                // 139; a middle outside every range counts as regular.
                const int mid = (c.box.left + c.box.right) / 2;
                bool inBold = false;
                for (const auto& [from, to] : boldColumns[i])
                    inBold = inBold || (mid >= from && mid <= to);
                const bool marked = (c.attr & attr_bold) != 0;
                (inBold ? boldWords : regularWords) += 1;
                (inBold ? boldMarked : regularMarked) += marked ? 1 : 0;
            });
        }
        ocn_block_free(block);
        const double b = boldWords ? 100.0 * boldMarked / boldWords : 0;
        const double r = regularWords ? 100.0 * regularMarked / regularWords : 0;
        std::printf("%s, bold words among regular ones: bold marked %.1f%% of %d, regular marked %.1f%% of %d\n",
                    face == LatinFace::DejaVuSans ? "DejaVu Sans" : "Liberation Serif", b, boldWords, r, regularWords);
        ASSERT_GT(boldWords, 0);
        ASSERT_GT(regularWords, 0);
        EXPECT_GT(b, r);
    }
}
