// The digit-only second opinion of the template recogniser on the numbers
// of a line: lines of prose with numbers in the faces the databases are
// built from, 10 pt at 200 dpi with scan noise, read once with a template
// recogniser that refuses every image and the digit opinions left out (no
// re-check changes anything) and once as the engine reads them.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/TemplateRechecks.h"
#include "libs/glyphon/testkit/LatinLine.h"
#include "tools/testkit/Sandbox.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace glyphon::testkit;

namespace {

class DigitOpinions : public ocntest::EngineTest {};

// The template database the build makes, loaded for one test.
struct TemplateDatabase {
    const bool loaded = PENG_Init_System(5, (suite::test::buildDir() + "/share/glyphon/PENG/").c_str()) == 1;
    TemplateDatabase() = default;
    TemplateDatabase(const TemplateDatabase&) = delete;
    TemplateDatabase& operator=(const TemplateDatabase&) = delete;
    ~TemplateDatabase()
    {
        if (loaded)
            PENG_Term_System();
    }
};

int refuseEveryImage(const uint8_t*, int, int, int, int, int, int16_t* code)
{
    *code = 64;
    return 1;
}

struct Tally {
    int digits = 0, digitsRight = 0; // records covering one digit of the truth, and those read as it
    int letters = 0, lettersAsDigits = 0; // records covering one letter, and those read as a digit
    int marks = 0, marksAsDigits = 0;     // the same of the other characters
};

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool digitOpinionsIsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

void tally(std::vector<RenderedLine>& lines, const std::string& dictionary, Tally& t)
{
    OCN_BLOCK* block = nullptr;
    readBlock(lines, OCN_LANG_ENGLISH, &block, dictionary);
    size_t i = 0;
    for (const OCN_LINE* l = block && block->sblk_list ? block->sblk_list->line_list : nullptr; l && i < lines.size();
         l = l->next, ++i) {
        const auto truth = truthOfRecords(lines[i], l);
        size_t k = 0;
        for (const OCN_CHAR* c = l->char_list; c && k < truth.size(); c = c->next, ++k) {
            if (truth[k].size() != 1)
                continue;
            const char32_t g = truth[k][0];
            if (isDigit(g)) {
                ++t.digits;
                t.digitsRight += c->codes[0] == g;
            } else if (digitOpinionsIsLetter(g)) {
                ++t.letters;
                t.lettersAsDigits += isDigit(c->codes[0]);
            } else if (g != U' ') {
                ++t.marks;
                t.marksAsDigits += isDigit(c->codes[0]);
            }
        }
    }
    ocn_block_free(block);
}

// The text's lines in one face at 10 pt and 200 dpi with edge noise, each
// line `seeds` times at other seeds and sub-pixel phases; none when the face
// or a line cannot be drawn (a failure).
std::vector<RenderedLine> noisyLines(LatinFace face, const std::vector<std::string>& text, unsigned seeds)
{
    std::vector<RenderedLine> lines;
    if (latinFontPath(face, false, false).empty()) {
        ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
        return lines;
    }
    for (unsigned seed = 1; seed <= seeds; ++seed)
        for (size_t i = 0; i < text.size(); ++i) {
            LineOptions o;
            o.face = face;
            o.pointSize = 10.0;
            o.dpi = 200;
            o.edgeNoise = 0.03;
            o.seed = seed * 100 + static_cast<unsigned>(i);
            o.phase = static_cast<double>((seed + i) % 4) / 4.0;
            auto r = renderLatinLine(text[i], o);
            if (!r) {
                ADD_FAILURE() << latinFaceName(face) << ": " << text[i] << " not drawn";
                return {};
            }
            lines.push_back(std::move(*r));
        }
    return lines;
}

// The lines tallied without the template's opinions (every image refused)
// and with them.
void tallyWithAndWithout(std::vector<RenderedLine>& lines, const std::string& share, Tally& without, Tally& with)
{
    glyphon::latin::fre::setTemplateRecogniser(&refuseEveryImage);
    glyphon::latin::fre::setDigitOpinions(false);
    tally(lines, share, without);
    glyphon::latin::fre::setTemplateRecogniser(nullptr);
    glyphon::latin::fre::setDigitOpinions(true);
    tally(lines, share, with);
}

} // namespace

TEST_F(DigitOpinions, NumbersOfSmallSerifLinesOnBuildFaces)
{
    const std::string share = suite::test::buildDir() + "/share/glyphon/";
    ASSERT_EQ(PENG_Init_System(5, (share + "PENG/").c_str()), 1) << "the build makes the template database";
    struct Unload {
        ~Unload()
        {
            glyphon::latin::fre::setTemplateRecogniser(nullptr);
            PENG_Term_System();
        }
    } unload;
    const std::vector<std::string> text = {
        "The survey of 1872 lists 316 houses, 41 farms and 2,095 people in the parish.",
        "Trains left at 10:45, 12:30 and 17:05; the fare was 3 shillings and 2 pence.",
        "Page 208 gives 6.25 acres for the field and 19 for the wood beside it.",
        "Of the 1,460 trees planted in 1931, some 870 were still standing in 1957.",
        "The bridge of 1824 was 36 feet wide; its 12 arches spanned 290 yards.",
    };
    Tally without, with;
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        std::vector<RenderedLine> lines = noisyLines(face, text, 4);
        if (lines.empty())
            continue;
        tallyWithAndWithout(lines, share, without, with);
    }
    std::printf("digits read right: without the template's opinions %d of %d, with them %d of %d; letters read as "
                "digits %d and %d of %d\n",
                without.digitsRight, without.digits, with.digitsRight, with.digits, without.lettersAsDigits,
                with.lettersAsDigits, with.letters);
    ASSERT_GT(with.digits, 0);
    // the digits the structural reading misses in numbers come back, and no
    // letter of the prose around them turns into a digit
    EXPECT_GT(with.digitsRight, without.digitsRight);
    EXPECT_LE(with.lettersAsDigits, without.lettersAsDigits);
}

TEST_F(DigitOpinions, NothingWithoutAPageOrCharacters)
{
    OCN_LINE line{};
    EXPECT_EQ(PECR_Post_Digit_Opinions(nullptr, &line), 0u);
    uint8_t pixel = 0;
    OCN_IMAGE page{};
    page.pixels = &pixel;
    EXPECT_EQ(PECR_Post_Digit_Opinions(&page, nullptr), 0u);
    EXPECT_EQ(PECR_Post_Digit_Opinions(&page, &line), 0u);
}

namespace {

// Codes (and, when not -1, a height class and a suspicion mark) set on one
// character.
struct Setting {
    size_t at;
    std::u16string codes;
    int16_t type = -1;
    int suspect = -1;
};

// A line, the codes set on its characters and what the opinions read.
struct SetCase {
    const char* text;
    std::vector<Setting> set;
    const char* want;
};

// Renders a few words at 200 dpi in a build face, reads them through the
// engine's per-line order, sets the codes the case asks for (at the places
// of the records: spaces have none), and answers the records' codes after
// the digit opinions. With `spaced` the line is measured and its word gaps
// weighed first, as the page's reading does, so the opinions see its words
// one by one (else the line is one word). With `reorder` the line driver's
// re-ordering of doubted characters follows, as it does on a page; with
// `numberRules` the line's spaces are set and the number rules read its
// words last, as the block's pass does (the answer leaves out the spaces).
std::string opinionsOn(LatinFace face, const char* text, const std::vector<Setting>& set, bool spaced = false,
                       double points = 10.0, bool reorder = false, bool numberRules = false)
{
    LineOptions o;
    o.face = face;
    o.pointSize = points;
    o.dpi = 200;
    auto line = renderLatinLine(text, o);
    if (!line)
        return "(face missing)";
    OCN_IMAGE page = lineImage(*line, o.dpi);
    OCN_LINE* rec = buildLineRecord(*line);
    if (spaced)
        obtain_line_info(rec);
    runLineDriver(page, rec);
    if (spaced)
        SPC_analyse_line(rec);
    std::vector<OCN_CHAR*> chars;
    for (OCN_CHAR* c = rec->char_list; c; c = c->next)
        chars.push_back(c);
    std::string out;
    // one record a character: the words' spaces get none
    const std::string ink = [&] {
        std::string s(text);
        std::erase(s, ' ');
        return s;
    }();
    if (chars.size() != ink.size()) {
        out = "(cut into " + std::to_string(chars.size()) + ")";
    } else {
        for (const Setting& v : set) {
            std::fill(std::begin(chars[v.at]->codes), std::end(chars[v.at]->codes), uint16_t{0});
            std::copy(v.codes.begin(), v.codes.end(), chars[v.at]->codes);
            if (v.type >= 0)
                chars[v.at]->char_type = v.type;
            if (v.suspect >= 0)
                chars[v.at]->suspect = static_cast<uint16_t>(v.suspect);
        }
        PECR_Post_Digit_Opinions(&page, rec);
        if (reorder)
            FRE_adjust_CharSusp(rec);
        if (numberRules) {
            Line_insert_space(rec, o.dpi);
            LINE_spaces_by_gap_clusters(rec);
            LINE_digits_in_numbers(rec);
        }
        for (const OCN_CHAR* c = rec->char_list; c; c = c->next)
            if (c->codes[0] != ' ')
                out += c->codes[0] < 128 ? static_cast<char>(c->codes[0]) : '?';
    }
    ocn_line_free(rec);
    return out;
}

// Each case read as opinionsOn reads it in the two serif build faces.
void expectInSerifFaces(std::span<const SetCase> cases, bool spaced = false, double points = 10.0,
                        bool reorder = false, bool numberRules = false)
{
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif})
        for (const SetCase& c : cases)
            EXPECT_EQ(opinionsOn(face, c.text, c.set, spaced, points, reorder, numberRules), c.want)
                << latinFaceName(face) << ": " << c.text;
}

} // namespace

TEST_F(DigitOpinions, ALetterListingADigitLeavesTheNumberToThemButAProseWordStays)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    const SetCase cases[] = {
        // a 1 read as l listing its 1, and not weighed here (placed at
        // x-height), leaves it to the number rules after this: it no longer
        // keeps the 7 read as i from its digit
        {"1927", {{0, u"l1I", 2}, {3, u"i"}}, "l927"},
        // a letter that lists no digit does
        {"1927", {{0, u"l", 2}, {3, u"i"}}, "l92i"},
        // a 1 read into a word of prose makes no number of it
        {"shillings", {{3, u"1"}}, "shi1lings"},
        // a face whose digits stand below its capitals has the number put
        // in the class of x-height: standing clear above the line's letters
        // of that class, its digits and the l read for its 1 stand tall
        {"214mm", {{0, u"2", 2}, {1, u"l", 2}, {2, u"4", 2}}, "214mm"},
        // a digit read for a letter of x-height makes no number of its word
        {"at tone", {{3, u"0", 2}}, "att0ne"},
    };
    expectInSerifFaces(cases);
}

namespace {

// Renders one word at 200 dpi in a build face with the digit at `split` cut
// in two by a white column down its middle (a hairline broken at top and
// bottom), reads it through the engine's per-line order and the digit
// opinions, and answers the word's codes.
// With `classOfAllBut` set, the engine's order runs without the opinions,
// every record but the last that many takes the engine's class of x-height
// (a face whose digits stand below its capitals), or the class `heightClass`,
// and the opinions run then. `cutAt` places the white column at that share
// of the digit's width instead of its middle; with `acrossRows` the digit
// is cut across instead, by that many white rows from that share of its
// height down.
constexpr size_t kNoSplit = static_cast<size_t>(-1);

// Cuts the glyph at `at` by a white column at that share of its width.
void cutDown(RenderedLine& line, size_t at, double share)
{
    const LineGlyph& g = line.glyphs[at];
    const int column = g.left + static_cast<int>(share * (g.right - g.left));
    for (int y = g.top; y <= g.bottom; ++y)
        line.page.set(column, y, false);
}

std::string readWithSplit(LatinFace face, const char* text, size_t split, int dpi = 200, double points = 10.0,
                          const std::vector<Setting>& set = {}, int classOfAllBut = -1, int16_t heightClass = 2,
                          double cutAt = 0.5, int acrossRows = 0)
{
    LineOptions o;
    o.face = face;
    o.pointSize = points;
    o.dpi = dpi;
    auto line = renderLatinLine(text, o);
    if (!line || (split != kNoSplit && split >= line->glyphs.size()))
        return "(face missing)";
    if (split != kNoSplit && acrossRows > 0) {
        const LineGlyph& g = line->glyphs[split];
        const int row = g.top + static_cast<int>(cutAt * (g.bottom - g.top));
        for (int y = row; y < row + acrossRows; ++y)
            for (int x = g.left; x <= g.right; ++x)
                line->page.set(x, y, false);
    } else if (split != kNoSplit) {
        cutDown(*line, split, cutAt);
    }
    OCN_IMAGE page = lineImage(*line, o.dpi);
    OCN_LINE* rec = buildLineRecord(*line);
    if (classOfAllBut >= 0) {
        const bool before = glyphon::latin::fre::setDigitOpinions(false);
        runLineDriver(page, rec);
        glyphon::latin::fre::setDigitOpinions(before);
    } else {
        runLineDriver(page, rec);
    }
    size_t at = 0;
    for (OCN_CHAR* c = rec->char_list; c; c = c->next, ++at)
        for (const Setting& v : set)
            if (v.at == at) {
                std::fill(std::begin(c->codes), std::end(c->codes), uint16_t{0});
                std::copy(v.codes.begin(), v.codes.end(), c->codes);
            }
    if (classOfAllBut >= 0) {
        std::vector<OCN_CHAR*> chars;
        for (OCN_CHAR* c = rec->char_list; c; c = c->next)
            chars.push_back(c);
        for (size_t i = 0; i + static_cast<size_t>(classOfAllBut) < chars.size(); ++i)
            chars[i]->char_type = heightClass;
    }
    PECR_Post_Digit_Opinions(&page, rec);
    std::string out;
    for (const OCN_CHAR* c = rec->char_list; c; c = c->next)
        out += c->codes[0] < 128 ? static_cast<char>(c->codes[0]) : '?';
    ocn_line_free(rec);
    return out;
}

// A number cut at one place before reading, and the pieces it must be read
// as one digit from.
struct SplitNumber {
    const char* text;
    size_t split;
};
struct SplitLine {
    LatinFace face;
    int dpi;
    double points;
};

// Each number, cut, reads as itself on each line; each text read uncut
// stays as it is.
void expectSplitsReadWhole(std::initializer_list<SplitNumber> numbers, std::initializer_list<SplitLine> lines,
                           std::initializer_list<const char*> uncut)
{
    for (const SplitLine& l : lines) {
        for (const SplitNumber& n : numbers)
            EXPECT_EQ(readWithSplit(l.face, n.text, n.split, l.dpi, l.points), n.text)
                << latinFaceName(l.face) << " " << l.points << " pt " << l.dpi << " dpi: " << n.text;
        for (const char* text : uncut)
            EXPECT_EQ(readWithSplit(l.face, text, kNoSplit, l.dpi, l.points), text)
                << latinFaceName(l.face) << " " << l.points << " pt " << l.dpi << " dpi: " << text;
    }
}

bool anyDigit(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

TEST_F(DigitOpinions, ADigitCutInTwoIsReadAsOne)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    const struct {
        const char* text;
        size_t split;
    } numbers[] = {{"1940", 3}, {"1908", 2}, {"2,300", 3}, {"1885", 2}};
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        for (const auto& n : numbers)
            EXPECT_EQ(readWithSplit(face, n.text, n.split), n.text) << latinFaceName(face) << ": " << n.text;
        // a decimal point beside a 1 read as l is no piece of it
        for (int dpi : {200, 300}) {
            const std::string number = readWithSplit(face, "1.8", kNoSplit, dpi, 12.0, {{0, u"l"}});
            EXPECT_TRUE(number.size() == 3 && number[1] == '.') << latinFaceName(face) << " at " << dpi << " dpi: " << number;
        }
        // digits in the class of x-height, standing clear above the line's
        // letters of that class, are joined as well
        EXPECT_EQ(readWithSplit(face, "1908 and more", 2, 200, 10.0, {}, 7), "1908andmore")
            << latinFaceName(face) << ": x-height class";
        // and so are digits the engine could place in no class (the broken
        // 9 among them), standing as clear above those letters
        EXPECT_EQ(readWithSplit(face, "1908 and more", 2, 200, 10.0, {}, 7, 0), "1908andmore")
            << latinFaceName(face) << ": no class";
        // or put among the descending letters: the 0's pieces are one 0
        // (which of the others read as digits is the number rules' part)
        const std::string descending = readWithSplit(face, "1908 and more", 2, 200, 10.0, {}, 7, 4);
        EXPECT_TRUE(descending.size() == 11 && descending[2] == '0') << latinFaceName(face) << ": " << descending;
        // a word without a digit is left as it was cut
        const std::string word = readWithSplit(face, "pool", 1);
        EXPECT_EQ(word.size(), 5u) << latinFaceName(face) << ": " << word;
        EXPECT_FALSE(anyDigit(word)) << latinFaceName(face) << ": " << word;
    }
}

TEST_F(DigitOpinions, ADigitCutInTwoBesideOnlyOnesIsReadAsOne)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // the number's only whole digits are 1s, narrower than the digit cut,
    // on a build face whose whole 1s read as digits at this size (the other
    // build faces read a lone pair of 1s as letters at 200 dpi); two whole
    // 1s, or a 1 and its stop or colon, stay apart
    expectSplitsReadWhole({{"19", 1}, {"10", 1}, {"110", 2}, {"101", 1}}, {{LatinFace::NimbusRoman, 200, 12.0}},
                          {"11", "111", "1:1", "1.1"});
}

namespace {

// One record covering one truth digit, as read: its line, its box's columns
// and its code.
struct DigitRead {
    size_t line;
    int left, right;
    char32_t truth;
    uint16_t code;
};

std::vector<DigitRead> digitsRead(std::vector<RenderedLine>& lines, const std::string& dictionary)
{
    std::vector<DigitRead> out;
    OCN_BLOCK* block = nullptr;
    readBlock(lines, OCN_LANG_ENGLISH, &block, dictionary);
    size_t i = 0;
    for (const OCN_LINE* l = block && block->sblk_list ? block->sblk_list->line_list : nullptr; l && i < lines.size();
         l = l->next, ++i) {
        const auto truth = truthOfRecords(lines[i], l);
        size_t k = 0;
        for (const OCN_CHAR* c = l->char_list; c && k < truth.size(); c = c->next, ++k)
            if (truth[k].size() == 1 && isDigit(truth[k][0]))
                out.push_back({i, c->box.left, c->box.right, truth[k][0], c->codes[0]});
    }
    ocn_block_free(block);
    return out;
}

} // namespace

TEST_F(DigitOpinions, ADigitReadAsAnotherTakesTheTemplatesAndRightDigitsStay)
{
    const std::string share = suite::test::buildDir() + "/share/glyphon/";
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    const std::vector<std::string> text = {
        "In 1947 the 2,360 acres of 1908 were sold for 4,850 pounds, 1,296 of them in 1924.",
        "The 1864 map shows 37 farms, 405 houses, 1,572 people and 96 horses on 2,783 acres.",
        "By 1930 some 6,041 trees stood on 184 acres; 759 were felled in 1946 and 238 in 1950.",
    };
    int confused = 0, mended = 0, spoiled = 0, right = 0;
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif, LatinFace::NimbusSans, LatinFace::FreeSans}) {
        std::vector<RenderedLine> lines = noisyLines(face, text, 8);
        if (lines.empty())
            continue;
        glyphon::latin::fre::setDigitOpinions(false);
        const std::vector<DigitRead> without = digitsRead(lines, share);
        glyphon::latin::fre::setDigitOpinions(true);
        const std::vector<DigitRead> with = digitsRead(lines, share);
        for (const DigitRead& a : without)
            for (const DigitRead& b : with)
                if (a.line == b.line && a.left == b.left && a.right == b.right) {
                    const bool otherDigit = a.code != a.truth && isDigit(a.code);
                    confused += otherDigit;
                    mended += otherDigit && b.code == b.truth;
                    right += a.code == a.truth;
                    spoiled += a.code == a.truth && b.code != b.truth;
                }
    }
    std::printf("digits read as another digit %d, mended %d; digits read right %d, changed %d\n", confused, mended,
                right, spoiled);
    // most come back (the template's digit matches far better than the one
    // read), and no digit read right changes
    EXPECT_GT(2 * mended, confused);
    EXPECT_EQ(spoiled, 0);
}

TEST_F(DigitOpinions, ADigitSetToAnotherComesBackAndTheRestStay)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    const struct {
        const char* text;
        std::vector<Setting> set;
    } cases[] = {
        {"1947", {{2, u"1"}}},       // 4 read 1
        {"2,360", {{4, u"6"}}},      // 0 read 6
        {"1998", {{3, u"9"}}},       // 8 read 9
        {"275", {{0, u"7"}}},        // 2 read 7
        {"1924", {{1, u"3"}}},       // 9 read 3
        {"4,850", {{3, u"9"}}},      // 5 read 9
        {"1,296", {{0, u"7"}}},      // 1 read 7
        // a letter of the number whose listed digit matches far worse than
        // the template's: a 2 or 9 read l listing 1
        {"2019", {{0, u"l1I"}}},
        {"1924", {{1, u"l1"}}},
        {"1927", {{0, u"l1I"}}},     // a 1 read l listing its 1 takes no other digit
        {"1,296", {}},               // nothing set: every digit stays
        {"2,360", {}},
    };
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif, LatinFace::NimbusSans, LatinFace::FreeSans})
        for (const auto& c : cases) {
            std::string want(c.text);
            std::erase(want, ' ');
            EXPECT_EQ(opinionsOn(face, c.text, c.set), want) << latinFaceName(face) << ": " << c.text;
        }
}

TEST_F(DigitOpinions, AThreeReadAsAFiveWithoutItsStemTakesTheTemplatesThreeAndFivesStay)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // a face whose 3 has a flat top and a diagonal, at 12 pt: read as 5s
    // without the opinions, their template's 5 only a little farther
    for (const char* text : {"1931", "310", "23", "1913", "cost 31 shillings", "dated 3 May", "35,53"}) {
        std::string want(text);
        std::erase(want, ' ');
        EXPECT_EQ(opinionsOn(LatinFace::PTSerifCaption, text, {}, false, 12.0), want) << text;
    }
    // every 5 read as one without the opinions stays one, in the build
    // faces and the wide ones, at both sizes
    const char* fives = "in 1951 some 25 of 4,650 and 75 or 35,53 to 5";
    std::string truth(fives);
    std::erase(truth, ' ');
    const std::vector<LatinFace> faces = {LatinFace::NimbusRoman, LatinFace::FreeSerif, LatinFace::NimbusSans,
                                          LatinFace::FreeSans,    LatinFace::CharisSIL, LatinFace::PTSerif,
                                          LatinFace::PTSerifCaption};
    const std::vector<double> sizes = {10.0, 12.0};
    int read = 0;
    for (LatinFace face : faces)
        for (double points : sizes) {
            glyphon::latin::fre::setDigitOpinions(false);
            const std::string without = opinionsOn(face, fives, {}, true, points);
            glyphon::latin::fre::setDigitOpinions(true);
            const std::string with = opinionsOn(face, fives, {}, true, points);
            ASSERT_EQ(without.size(), with.size()) << latinFaceName(face) << " " << points << ": " << without;
            for (size_t i = 0; i < without.size(); ++i)
                if (truth[i] == '5' && without[i] == '5') {
                    ++read;
                    EXPECT_EQ(with[i], '5') << latinFaceName(face) << " " << points << ": " << without << " -> " << with;
                }
        }
    // the check reaches most of the line's seven 5s (the rest read as
    // letters here, which the number rules weigh later)
    EXPECT_GE(2 * read, static_cast<int>(7 * faces.size() * sizes.size())) << read;
}

TEST_F(DigitOpinions, ALetterTheNumberRulesReadAsOneOfSeveralDigitsTakesTheTemplatesDigit)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    const SetCase cases[] = {
        // an 8 read S listing a 5 or 9, alone in its number, a 3 read T
        // listing a 7 in a number of look-alikes and a 1 read T listing a
        // 7 cut off its number: the number rules read the digit the
        // template sees
        {"up to 8, and", {{4, u"Ss5"}}, "upto8,and"},
        {"up to 8, and", {{4, u"Ss9"}}, "upto8,and"},
        {"rain water and 30 grams of iron salts", {{12, u"T7I"}, {13, u"Oo0D"}}, "rainwaterand30gramsofironsalts"},
        {"the year 1 908 and", {{7, u"T7I"}}, "theyear1908and"},
        {"the year 1 908 and", {{7, u"T7"}}, "theyear1908and"},
        // a prose S or T stays a letter
        {"as Sam says", {{2, u"Ss5"}}, "asSamsays"},
        {"the SOS call", {{3, u"Ss5"}, {4, u"Oo0"}, {5, u"Ss9"}}, "theSOScall"},
        {"a TV set", {{1, u"T7I"}, {2, u"V"}}, "aTVset"},
    };
    expectInSerifFaces(cases, true, 10.0, false, true);
}

TEST_F(DigitOpinions, AMarkOfANumberListingFarDigitsTakesTheTemplatesDigit)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    constexpr int16_t kUnplaced = 0;
    const SetCase cases[] = {
        // a 3 or a 0 read as a question mark listing a 7, which the number
        // rules would make a 2
        {"in 1913, a", {{5, u"?7"}}, "in1913,a"},
        {"than 9,000 lines", {{7, u"?7"}}, "than9,000lines"},
        // the same with the number's digits left in no height class
        {"than 9,000 lines", {{4, u"9", kUnplaced}, {6, u"0", kUnplaced}, {7, u"?7", kUnplaced}, {8, u"0", kUnplaced}},
         "than9,000lines"},
        // a question mark after a number stays one
        {"was it 90? No", {{7, u"?7"}}, "wasit90?No"},
    };
    expectInSerifFaces(cases, true);
}

TEST_F(DigitOpinions, ANumberWithNoDigitLeftTakesItsDigitsWhereItsShapeStands)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    const SetCase cases[] = {
        // letters of x-height standing at the digits' height on the baseline
        {"from 30 to 8, and the", {{8, u"x"}}, "from30to8,andthe"},
        {"a boy of 88, and more", {{6, u"a"}, {7, u"a"}}, "aboyof88,andmore"},
        {"as Figure 2. Then", {{8, u"z"}}, "asFigure2.Then"},
        // a parenthesis that does not reach below the baseline
        {"nail: 4, 9, and", {{7, u")"}}, "nail:4,9,and"},
        // a j that does not descend, a rejected or unread shape
        {"dated 3 May", {{5, u"j"}}, "dated3May"},
        {"cost 6 shillings", {{4, u"@"}}, "cost6shillings"},
        {"cost 6 shillings", {{4, u""}}, "cost6shillings"},
        // an exclamation mark of one piece: its point is missing
        {"paid 1 to him", {{4, u"!"}}, "paid1tohim"},
        // a question mark standing alone as a word
        {"the pen, a 7 written in ink", {{8, u"?"}}, "thepen,a7writteninink"},
        // prose letters where they stand stay letters
        {"a box of ox hair", {}, "aboxofoxhair"},
        {"the jam (a) I saw", {}, "thejam(a)Isaw"},
        {"as we saw", {{0, u"a"}, {1, u"s"}}, "aswesaw"},
    };
    expectInSerifFaces(cases, true);
}

TEST_F(DigitOpinions, AOneReadAsAnLStandsBelowTheAscendersAndAProseLStays)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // a lone 1, and the two 1s of 11 read as look-alike letters: at 11 pt
    // and 200 dpi the build face's 1 stands a pixel below its ascenders
    const SetCase ones[] = {
        {"held 1 bold", {{4, u"l"}}, "held1bold"},
        {"held 11 bold", {{4, u"l"}, {5, u"L"}}, "held11bold"},
        {"held 11 bold", {{4, u"I"}, {5, u"l"}}, "held11bold"},
    };
    for (const SetCase& c : ones)
        EXPECT_EQ(opinionsOn(LatinFace::NimbusRoman, c.text, c.set, true, 11.0), c.want) << c.text;
    // an l of prose reaches the ascenders and stays, alone or in a word, and
    // so does the pronoun alone
    const SetCase prose[] = {
        {"held l bold", {}, "heldlbold"},
        {"held ill bold", {}, "heldillbold"},
        {"held I bold", {}, "heldIbold"},
    };
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif})
        for (double points : {9.0, 10.0, 11.0, 12.0, 14.0})
            for (const SetCase& c : prose)
                EXPECT_EQ(opinionsOn(face, c.text, c.set, true, points), c.want)
                    << latinFaceName(face) << " " << points << " pt: " << c.text;
}

// A 1 read l and the digits after it read as letters of their height (a
// t for a 2, an e for a 6) where the 1's height tells nothing: the letters
// stand as the l does, which no English word of an l and small letters
// does, and the template reads each as its digit. Prose with an l stays,
// and so does a number whose other shapes the template reads as no digit.
TEST_F(DigitOpinions, AOneAndItsDigitsReadAsLettersOfTheirHeightAreTheNumber)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    const SetCase numbers[] = {
        {"a boy of 12 who", {{6, u"l"}, {7, u"t"}}, "aboyof12who"},
        {"a boy of 12 who", {{6, u"I"}, {7, u"t"}}, "aboyof12who"},
        {"nail: 9, 16, 25", {{7, u"l"}, {8, u"e"}}, "nail:9,16,25"},
        // a letter of x-height after them stands lower than a digit: a word
        {"a boy of 12a who", {{6, u"l"}, {7, u"t"}}, "aboyofltawho"},
    };
    expectInSerifFaces(numbers, true);
    // words of prose that start with an l keep every letter however the
    // structural reading went
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif})
        for (double points : {10.0, 12.0, 14.0})
            for (const char* text : {"the list left", "held lot bold", "a lb of it", "lilt and lift"}) {
                const std::string out = opinionsOn(face, text, {}, true, points);
                EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char c) { return c >= '0' && c <= '9'; }), 0)
                    << latinFaceName(face) << " " << points << " pt: " << text << " read " << out;
            }
}

TEST_F(DigitOpinions, ProseOfLoneLettersAndMarksStaysProse)
{
    const std::string share = suite::test::buildDir() + "/share/glyphon/";
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // what a word of no digit may hold in prose: the capital I, a lone a,
    // parentheses, marks standing apart, letters of x-height alone
    const std::vector<std::string> text = {
        "I said (as I often do) that a jar of jam is a gift; I was wrong!",
        "Was it x or z? Ask him: a man, a plan, a canal (so they say) !",
        "The mark (e) and the mark (s) are set apart ; so are o and u .",
        "If I go, I go alone; if we go, we go as one. Oh ! No ? Yes .",
    };
    Tally without, with;
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif, LatinFace::NimbusSans, LatinFace::FreeSans}) {
        std::vector<RenderedLine> lines = noisyLines(face, text, 3);
        if (lines.empty())
            continue;
        tallyWithAndWithout(lines, share, without, with);
    }
    std::printf("read as digits: letters without the template's opinions %d, with them %d of %d; marks %d and %d of %d\n",
                without.lettersAsDigits, with.lettersAsDigits, with.letters, without.marksAsDigits,
                with.marksAsDigits, with.marks);
    ASSERT_GT(with.letters, 0);
    ASSERT_GT(with.marks, 0);
    EXPECT_LE(with.lettersAsDigits, without.lettersAsDigits);
    EXPECT_LE(with.marksAsDigits, without.marksAsDigits);
}

TEST_F(DigitOpinions, ADigitBrokenIntoPiecesNearestItsLookAlikeLetterIsReadAsTheDigit)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // a 0 cut at its hairlines into ( and ): whole, it lies nearer O than
    // 0; real brackets reach below the digits' bottom: they stay
    expectSplitsReadWhole({{"10", 1}, {"101", 1}, {"1910", 3}, {"1190", 3}},
                          {{LatinFace::FreeSans, 300, 12.0}, {LatinFace::FreeSans, 300, 10.0},
                           {LatinFace::FreeSans, 200, 10.0}, {LatinFace::NimbusSans, 200, 10.0}},
                          {"1()", "(1)", "(10)"});
}

TEST_F(DigitOpinions, ALetterOfADigitsOutlineTakesTheDigitInANumberOnly)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // letters drawn where digits stand: in a serif face at 200 dpi the
    // template ranks the letter of the digit's outline first, often by more
    // than the digit's own margin, and no class of another shape near
    const struct {
        const char* text;
        const char* want;
    } numbers[] = {
        {"3lO", "310"}, {"2lO", "210"}, {"l9lO", "1910"}, {"9,OOO", "9,000"}, {"2,lOO", "2,100"}, {"O.6", "0.6"},
        {"lO:4O", "10:40"},
    };
    // and where they stay letters: a code's capital or an O in front of a
    // digit, a word glued after a number's full stop, a word beside a digit
    // (the places that must keep a letter)
    const struct {
        const char* text;
        std::vector<size_t> letters;
    } words[] = {
        {"I2C", {0}}, {"O2", {0}}, {"1920.In", {5, 6}}, {"1920.Oslo", {5, 8}}, {"SOS 9", {0, 1, 2}}, {"Oslo 12", {0}},
    };
    // a thin serif 0 open at the top, read u, lies a little farther from
    // every class
    auto openZero = [](const char* text) {
        LineOptions o;
        o.face = LatinFace::FreeSerif;
        o.pointSize = 10.0;
        o.dpi = 200;
        auto line = renderLatinLine(text, o);
        if (!line)
            return std::string("(face missing)");
        const LineGlyph& g = line->glyphs[std::string(text).find('0')];
        for (int x = g.left; x <= g.right; ++x)
            line->page.set(x, g.top, false);
        OCN_IMAGE page = lineImage(*line, o.dpi);
        OCN_LINE* rec = buildLineRecord(*line);
        runLineDriver(page, rec);
        PECR_Post_Digit_Opinions(&page, rec);
        std::string out;
        for (const OCN_CHAR* c = rec->char_list; c; c = c->next)
            out += c->codes[0] < 128 ? static_cast<char>(c->codes[0]) : '?';
        ocn_line_free(rec);
        return out;
    };
    for (const char* text : {"310", "120", "1908", "250", "40"})
        EXPECT_EQ(openZero(text), text) << "an open 0 in " << text;
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        for (const auto& c : numbers)
            EXPECT_EQ(opinionsOn(face, c.text, {}), c.want) << latinFaceName(face) << ": " << c.text;
        for (const auto& w : words) {
            const std::string read = opinionsOn(face, w.text, {});
            for (size_t at : w.letters)
                EXPECT_TRUE(at < read.size() && !(read[at] >= '0' && read[at] <= '9'))
                    << latinFaceName(face) << ": " << w.text << " read " << read;
        }
    }
}

TEST_F(DigitOpinions, ASmallPieceOfADigitAboveItsFootIsNoFullStop)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // the digit cut at a third of its width: the piece left of the cut is
    // the end of a 4's crossbar or a 7's bar, small and standing up by the
    // digit's middle or top, which a full stop never does
    const struct {
        const char* text;
        size_t split;
        LatinFace face;
        int dpi;
        double points;
    } numbers[] = {{"14", 1, LatinFace::NimbusSans, 200, 10.0},  {"14", 1, LatinFace::NimbusSans, 300, 12.0},
                   {"14", 1, LatinFace::FreeSans, 300, 10.0},    {"14", 1, LatinFace::NimbusRoman, 300, 10.0},
                   {"14", 1, LatinFace::FreeSerif, 300, 12.0},   {"75", 0, LatinFace::NimbusRoman, 300, 12.0},
                   {"75", 0, LatinFace::FreeSerif, 200, 12.0},   {"75", 0, LatinFace::FreeSerif, 300, 10.0}};
    for (const auto& n : numbers)
        EXPECT_EQ(readWithSplit(n.face, n.text, n.split, n.dpi, n.points, {}, -1, 2, 0.3), n.text)
            << latinFaceName(n.face) << " " << n.points << " pt " << n.dpi << " dpi: " << n.text;
}

TEST_F(DigitOpinions, ADoubtedDigitTheTemplateConfirmsKeepsItsReading)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    constexpr int kDoubted = 1;
    const SetCase cases[] = {
        // a number's digits doubted by the line's height clusters (a line of
        // numbers with few letters): the template's nearest class is the
        // digit read, which stays, where the re-ordering would make a 9 or
        // 8 an e and a 2 its z
        {"nail: 4, 9, and", {{7, u"9", -1, kDoubted}}, "nail:4,9,and"},
        {"from 30 to 8, and", {{8, u"8", -1, kDoubted}}, "from30to8,and"},
        {"squares 16, 25, 36", {{10, u"2Zz", -1, kDoubted}}, "squares16,25,36"},
        // and so does one the engine placed in no height class
        {"seats 48. Tickets", {{6, u"8", 0, kDoubted}}, "seats48.Tickets"},
        // a letter of x-height read as a digit and doubted for its height
        // is re-ordered as before
        {"the end of it", {{3, u"9", -1, kDoubted}}, "theendofit"},
    };
    expectInSerifFaces(cases, true, 10.0, true);
}

TEST_F(DigitOpinions, ALetterBesideADigitTheEngineCouldNotPlaceTakesTheTemplatesDigit)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    constexpr int16_t kUnplaced = 0;
    const SetCase cases[] = {
        // the number's real digit left in no height class measures it: the
        // letter beside it whose image the template reads as a digit takes it
        {"page 88, is", {{4, u"8", kUnplaced}, {5, u"Xx"}}, "page88,is"},
        {"wide 46 metres", {{4, u"d", kUnplaced}, {5, u"6", kUnplaced}}, "wide46metres"},
        {"about 40 people", {{5, u"4", kUnplaced}, {6, u"e", kUnplaced}}, "about40people"},
        // an unplaced 1 is no such evidence: it is as often an l of prose
        {"the lines of", {{3, u"1", kUnplaced}}, "the1inesof"},
    };
    expectInSerifFaces(cases, true);
}

TEST_F(DigitOpinions, ADigitWhosePieceTheRecogniserDroppedIsReadWhole)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // a 5 broken across under its bar: the structural recogniser keeps the
    // larger piece, reads the bowl as J and crops the record to it, while
    // the record still holds the bar's piece; read over all its pieces, it
    // is the 5 (the number's other digits keep their reading)
    const struct {
        const char* text;
        size_t at;
        LatinFace face;
        double points;
        double cutAt;
    } numbers[] = {
        {"75", 1, LatinFace::FreeSerif, 10.0, 0.35},   {"35", 1, LatinFace::FreeSerif, 10.0, 0.35},
        {"1952", 2, LatinFace::NimbusSans, 10.0, 0.4}, {"35", 1, LatinFace::NimbusSans, 10.0, 0.4},
        {"75", 1, LatinFace::FreeSans, 10.0, 0.35},    {"1952", 2, LatinFace::FreeSans, 12.0, 0.35},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(readWithSplit(n.face, n.text, n.at, 200, n.points, {}, -1, 2, n.cutAt, 2), n.text)
            << latinFaceName(n.face) << " " << n.points << " pt: " << n.text;
}

TEST_F(DigitOpinions, AShortWordTheTemplateSeesAsDigitsTakesThemAndProseStays)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    const SetCase cases[] = {
        // digits read as letters of their height, alone or beside a digit's
        // look-alike or a mark of numbers: the template's nearest class is
        // the digit, well ahead of every other shape
        {"cost 6 shillings", {{4, u"G"}}, "cost6shillings"},
        {"cost 6 shillings", {{4, u"\u00f3"}}, "cost6shillings"},
        {"from 30 to 8, and", {{8, u"X"}}, "from30to8,and"},
        {"dated 3 May", {{5, u"J"}}, "dated3May"},
        {"a bridge 0.6 long", {{7, u"O"}, {9, u"G"}}, "abridgeO.6long"},
    };
    // and prose keeps its letters: a serif t the template may see as a 1
    // beside an l, short words of capitals and round letters
    const struct {
        const char* text;
        std::vector<Setting> set;
    } prose[] = {
        {"It is", {{0, u"l"}}}, {"but By So", {}}, {"Go to SOS", {}}, {"I saw X and G", {}},
    };
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        for (const auto& c : cases)
            EXPECT_EQ(opinionsOn(face, c.text, c.set, true), c.want) << latinFaceName(face) << ": " << c.text;
        for (const auto& p : prose) {
            const std::string read = opinionsOn(face, p.text, p.set, true);
            EXPECT_FALSE(anyDigit(read)) << latinFaceName(face) << ": " << p.text << " read " << read;
        }
    }
}

namespace {

// Renders a line of words at 200 dpi in a build face, lets `draw` change
// its ink (false where the line lacks the glyphs it needs), reads it
// through the engine's per-line order (with `spaced` measured and its word
// gaps weighed first, as the page's reading does) and the digit opinions,
// and answers the records' codes (? for none or beyond ASCII).
std::string readDrawnLine(LatinFace face, const char* text, double points, bool spaced,
                          const std::function<bool(RenderedLine&)>& draw)
{
    LineOptions o;
    o.face = face;
    o.pointSize = points;
    o.dpi = 200;
    auto line = renderLatinLine(text, o);
    if (!line || !draw(*line))
        return "(face missing)";
    OCN_IMAGE page = lineImage(*line, o.dpi);
    OCN_LINE* rec = buildLineRecord(*line);
    if (spaced)
        obtain_line_info(rec);
    runLineDriver(page, rec);
    if (spaced)
        SPC_analyse_line(rec);
    PECR_Post_Digit_Opinions(&page, rec);
    std::string out;
    for (const OCN_CHAR* c = rec->char_list; c; c = c->next)
        out += c->codes[0] < 128 && c->codes[0] > 0 ? static_cast<char>(c->codes[0]) : '?';
    ocn_line_free(rec);
    return out;
}

// A word with a one-pixel bridge of ink from the glyph at `at` to the
// next, at that share of the first one's height (two digits touching),
// read as a line on its own.
std::string readBridged(LatinFace face, const char* text, size_t at, double share, double points)
{
    return readDrawnLine(face, text, points, false, [&](RenderedLine& line) {
        if (at + 1 >= line.glyphs.size())
            return false;
        const LineGlyph& a = line.glyphs[at];
        const LineGlyph& b = line.glyphs[at + 1];
        const int y = a.top + static_cast<int>(share * (a.bottom - a.top));
        for (int x = a.right - 1; x <= b.left + 1; ++x)
            line.page.set(x, y, true);
        return true;
    });
}

} // namespace

TEST_F(DigitOpinions, DigitsWhoseInkRunsTogetherAreCutWhereEachReadsAsADigit)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // two digits joined by a touch of ink: the structural recogniser reads
    // the pair as one shape (a 9 and 6 as %, two 0s as m) or cuts it
    // wrongly; cut again where both pieces read as digits, the number is
    // whole
    const struct {
        const char* text;
        size_t at;
        LatinFace face;
        double points, share;
    } numbers[] = {
        {"1962", 1, LatinFace::NimbusRoman, 12.0, 0.5}, {"9,000", 2, LatinFace::FreeSerif, 10.0, 0.8},
        {"300", 1, LatinFace::FreeSerif, 10.0, 0.5},    {"300", 1, LatinFace::NimbusRoman, 12.0, 0.8},
        {"2050", 1, LatinFace::NimbusRoman, 10.0, 0.2}, {"2050", 1, LatinFace::NimbusSans, 10.0, 0.2},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(readBridged(n.face, n.text, n.at, n.share, n.points), n.text)
            << latinFaceName(n.face) << " " << n.points << " pt: " << n.text;
    // letters touching beside a number's digits stay letters: the word
    // holds no more digits than it has
    const char* words[] = {"10th", "4am", "2nd", "34mm", "1950s"};
    auto digitsOf = [](const std::string& t) { return std::count_if(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif})
        for (double share : {0.2, 0.5, 0.8})
            for (const char* w : words) {
                // the bridge joins the first two letters
                const size_t at = std::string(w).find_first_not_of("0123456789");
                const std::string read = readBridged(face, w, at, share, 10.0);
                EXPECT_LE(digitsOf(read), digitsOf(w)) << latinFaceName(face) << " at " << share << ": " << w << " read " << read;
            }
}

namespace {

// A line of words with the glyph at `at` cut by a white column at that
// share of its width, read as the page's reading does.
std::string readWordsWithCut(LatinFace face, const char* text, size_t at, double cutAt, double points)
{
    return readDrawnLine(face, text, points, true, [&](RenderedLine& line) {
        if (at >= line.glyphs.size())
            return false;
        cutDown(line, at, cutAt);
        return true;
    });
}

} // namespace

TEST_F(DigitOpinions, ALoneDigitBrokenIntoPiecesIsJoinedByTheLinesHeights)
{
    const TemplateDatabase templates;
    ASSERT_TRUE(templates.loaded) << "the build makes the template database";
    // a lone digit cut in two leaves its word no digit to measure a join
    // by: the pieces stand on the baseline, clear above the x-height, as a
    // digit does, and read as one joined
    const struct {
        const char* text;
        size_t at;
        LatinFace face;
        double points, cutAt;
        const char* want;
    } numbers[] = {
        {"page 4 of it", 4, LatinFace::NimbusRoman, 10.0, 0.5, "page4ofit"},
        {"in 7 days", 2, LatinFace::NimbusRoman, 10.0, 0.5, "in7days"},
        {"item 5 here", 4, LatinFace::NimbusRoman, 10.0, 0.3, "item5here"},
        {"row 2 of", 3, LatinFace::FreeSerif, 10.0, 0.5, "row2of"},
        {"the 0 mark", 3, LatinFace::NimbusSans, 10.0, 0.5, "the0mark"},
        {"all 8 left", 3, LatinFace::NimbusSans, 10.0, 0.5, "all8left"},
        {"and 3 more", 3, LatinFace::FreeSans, 10.0, 0.7, "and3more"},
        {"to 9 now", 2, LatinFace::FreeSerif, 12.0, 0.7, "to9now"},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(readWordsWithCut(n.face, n.text, n.at, n.cutAt, n.points), n.want)
            << latinFaceName(n.face) << " " << n.points << " pt: " << n.text;
    // a word of one letter cut in two stays a letter: the join asks the
    // digit's height and the template's digit of its pieces
    const struct {
        const char* text;
        size_t at;
    } prose[] = {{"I saw a cat", 0}, {"I saw a cat", 4}, {"in a row", 2}, {"yes, I do", 4}};
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif, LatinFace::NimbusSans, LatinFace::FreeSans})
        for (double cutAt : {0.3, 0.5, 0.7})
            for (const auto& p : prose) {
                const std::string read = readWordsWithCut(face, p.text, p.at, cutAt, 10.0);
                EXPECT_FALSE(anyDigit(read)) << latinFaceName(face) << " cut at " << cutAt << ": " << read;
            }
}
