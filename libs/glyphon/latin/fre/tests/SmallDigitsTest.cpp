// Digits of small lines, read as the engine reads them: a line whose
// x-height is 15 pixels or less has its characters enlarged twice before the
// structural recogniser sees them. Rendered in the faces the databases are
// built from, 10 pt at 200 dpi, four sub-pixel phases.
#include "FreFixture.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using SmallDigits = RecogTest;

// Small lines are read from images enlarged this many times.
constexpr int kSmallLineScale = 2;
// The engine enlarges the characters of lines no taller than this at x.
constexpr int kSmallLineXHeight = 15;

struct Confusions {
    std::map<char32_t, int> rendered;
    std::map<char32_t, std::map<char32_t, int>> readAs; // rendered -> first code read -> times
    // rendered -> first code read -> times the rendered digit was among the candidates
    std::map<char32_t, std::map<char32_t, int>> listed;
    // 8s read as an s whose shape holds a closed bowl, and of them those with the 8 listed
    int bowlS = 0, bowlSWith8 = 0;
};

// The shape key's last two places name the closed loops and deep bays: one
// loop high or low, two loops near or apart.
bool keyHoldsALoop(int16_t key)
{
    const int centre = std::abs(key) % 100;
    return key >= 0 && (centre == 10 || centre == 11 || centre == 12 || centre == 14);
}

constexpr const char* kSixNineEightFive = "1896 6 1966 66 9 85 58 5858 616 96 69 1985 2016 1669";

Confusions readDigits(LatinFace face, const char* text = kSixNineEightFive, double edgeNoise = 0.0)
{
    Confusions out;
    unsigned seed = 1;
    for (double phase : {0.0, 0.25, 0.5, 0.75}) {
        LineOptions o;
        o.face = face;
        o.pointSize = 10.0;
        o.dpi = 200;
        o.phase = phase;
        o.edgeNoise = edgeNoise;
        o.seed = seed++;
        auto line = renderLatinLine(text, o);
        EXPECT_TRUE(line) << latinFaceName(face);
        if (!line)
            return out;
        EXPECT_LE(line->xHeight, kSmallLineXHeight) << latinFaceName(face) << ": not a small line";
        OCN_IMAGE page = lineImage(*line, o.dpi);
        OCN_LINE* rec = buildLineRecord(*line);
        runLineDriver(page, rec, kSmallLineScale);
        const auto truth = truthOfRecords(*line, rec);
        size_t k = 0;
        for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++k) {
            if (k >= truth.size() || truth[k].size() != 1)
                continue;
            const char32_t want = truth[k][0];
            ++out.rendered[want];
            ++out.readAs[want][c->codes[0]];
            bool listed = false;
            for (int j = 1; j < OCN_CODE_COUNT && c->codes[j] && !listed; ++j)
                listed = c->codes[j] == want;
            if (listed)
                ++out.listed[want][c->codes[0]];
            if (want == U'8' && (c->codes[0] == 's' || c->codes[0] == 'S') && keyHoldsALoop(c->shape_key)) {
                ++out.bowlS;
                out.bowlSWith8 += listed;
            }
        }
        ocn_line_free(rec);
    }
    return out;
}

// Renders `text` in `face` at 10 pt and `dpi` with scan noise, once for each
// of `seeds` noise seeds at each of four sub-pixel phases, and hands each
// rendering's line image, its line record (not read yet) and the rendered line
// to `visit`.
template <class Visit>
void forEachNoisyLine(LatinFace face, const char* text, int dpi, unsigned seeds, Visit visit)
{
    for (unsigned seed = 1; seed <= seeds; ++seed)
        for (double phase : {0.0, 0.25, 0.5, 0.75}) {
            LineOptions o;
            o.face = face;
            o.pointSize = 10.0;
            o.dpi = dpi;
            o.phase = phase;
            o.edgeNoise = 0.03;
            o.seed = seed;
            auto line = renderLatinLine(text, o);
            ASSERT_TRUE(line) << latinFaceName(face);
            OCN_IMAGE page = lineImage(*line, o.dpi);
            OCN_LINE* rec = buildLineRecord(*line);
            visit(page, rec, *line);
            ocn_line_free(rec);
        }
}

} // namespace

TEST_F(SmallDigits, SixNineEightFiveKeepTheirShapesOnBuildFaces)
{
    // A pinhole where a 6's top stroke meets its bowl (one white pixel of the
    // page, a 2 x 2 square once enlarged) made a second loop: the 6 was read
    // as a g, and in numbers as a 9.
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::NimbusSans, LatinFace::FreeSerif, LatinFace::FreeSans}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        const Confusions c = readDigits(face);
        for (char32_t d : {U'6', U'9', U'8', U'5'}) {
            const auto it = c.readAs.find(d);
            ASSERT_NE(it, c.readAs.end()) << latinFaceName(face) << ": no " << static_cast<char>(d) << " rendered";
            for (auto [code, n] : it->second)
                EXPECT_EQ(code, d) << latinFaceName(face) << ": " << static_cast<char>(d) << " read as "
                                   << (code > 32 && code < 127 ? std::string(1, static_cast<char>(code))
                                                               : "code " + std::to_string(code))
                                   << " in " << n << " of " << c.rendered.at(d) << " renderings";
        }
    }
}

// An 8 at 300 dpi whose right side a flipped pixel of scan noise bends keeps
// its two loops but takes the shape key of an ampersand, g or a; no letter
// takes it, and the 8 must (it was read s, a 5 in numbers, with no 8 among
// its candidates).
TEST_F(SmallDigits, EightWithANoiseBentSideIsReadAsEight)
{
    constexpr int16_t kBentEightKey = 1214;
    int bent = 0, eights = 0;
    std::string misses;
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        forEachNoisyLine(face, "85 88 8 28.9 1898 818 58 838 4,888", 300, 8,
                         [&](OCN_IMAGE& page, OCN_LINE* rec, const RenderedLine& line) {
                             runLineDriver(page, rec);
                             const auto truth = truthOfRecords(line, rec);
                             size_t k = 0;
                             for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++k) {
                                 if (k >= truth.size() || truth[k] != std::vector<char32_t>{U'8'} ||
                                     c->shape_key != kBentEightKey)
                                     continue;
                                 ++bent;
                                 eights += c->codes[0] == '8';
                                 if (c->codes[0] != '8')
                                     misses += std::string(" ") +
                                         (c->codes[0] > 32 && c->codes[0] < 127 ? static_cast<char>(c->codes[0]) : '?');
                             }
                         });
    }
    // Scan noise bends the sides of about one 8 in twenty this way.
    ASSERT_GT(bent, 10) << "the renderings no longer give bent eights: choose other seeds";
    EXPECT_GE(eights * 10, bent * 9) << eights << " of " << bent << " bent eights read 8; misread as" << misses;
}

TEST_F(SmallDigits, AnEightReadAsAnSWithAClosedBowlListsTheEight)
{
    // The thin stroke of a small serif 8 drops out at low resolution: one
    // bowl stays closed and the other opens on the side of the lost stroke,
    // the shape of an s with one end closed on its middle (or both, when the
    // stroke only thins: two loops). When the open side is a bowl, not the
    // short hook of an s's end, the 8 is listed with the s, so a number takes
    // it; it was read 5, the s of a number.
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        const Confusions c = readDigits(face, "88 1888 8,888 18.8 808 8/8 1989 2018 38 83 880 8-8 98 89", 0.03);
        ASSERT_TRUE(c.rendered.count(U'8')) << latinFaceName(face) << ": no 8 rendered";
        EXPECT_GT(c.bowlS, 0) << latinFaceName(face)
                              << ": no 8 read as an s with a loop; the line no longer tests the rule";
        EXPECT_EQ(c.bowlSWith8, c.bowlS) << latinFaceName(face)
                                         << ": an 8 read as an s with a loop, without the 8 among its candidates";
    }
}

// Closed loops of a small line's character, read from its enlarged image,
// are the loops its page-size image has: a speck of white (a flipped pixel
// of scan noise on an edge, a pinhole where two strokes meet) is a loop at
// neither size. Before, one page row of white two pixels wide, passed over
// at the page's size, became a loop once enlarged: a 6 took a second loop
// and was read g, 9 or 4.
TEST_F(SmallDigits, AnEnlargedDigitHasTheLoopsOfItsPageSizeImage)
{
    int digits = 0;
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::NimbusSans, LatinFace::FreeSerif, LatinFace::FreeSans}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        std::map<std::string, int> differ; // digit, loops at page size -> enlarged
        forEachNoisyLine(face, kSixNineEightFive, 200, 8,
                         [&](OCN_IMAGE& page, OCN_LINE* rec, const RenderedLine& line) {
                             const auto truth = truthOfRecords(line, rec);
                             size_t k = 0;
                             for (OCN_CHAR* c = rec->char_list; c; c = c->next, ++k) {
                                 if (k >= truth.size() || truth[k].size() != 1)
                                     continue;
                                 int loops[2] = {-1, -1};
                                 for (int scale : {1, kSmallLineScale}) {
                                     OCN_CHAR_IMAGE img{};
                                     if (GetRecogCharData(&page, &img, c, nullptr, scale) != 1)
                                         continue;
                                     StatePtr s = stateOf(img);
                                     s->image_scale = static_cast<uint8_t>(scale);
                                     s->pass_tag = 0x101;
                                     s->language_mask = OCN_LANG_ENGLISH;
                                     FRE_coll_feature(s.get());
                                     loops[scale == 1 ? 0 : 1] = s->loops->count;
                                     DUVAD_free(img.pixels);
                                 }
                                 ++digits;
                                 if (loops[0] != loops[1])
                                     ++differ[std::string(1, static_cast<char>(truth[k][0])) + " " +
                                              std::to_string(loops[0]) + " -> " + std::to_string(loops[1])];
                             }
                         });
        for (const auto& [what, n] : differ)
            ADD_FAILURE() << latinFaceName(face) << ": " << n << " times " << what << " loops enlarged";
    }
    EXPECT_GT(digits, 4000);
}

TEST_F(SmallDigits, FourWithABrokenHairlineIsReadAsFour)
{
    // A serif 4's diagonal is a hairline at 200 dpi, one pixel wide, and its
    // crossbar one pixel high: scan noise that takes one pixel of either
    // opens the triangle's loop to the left. The shape was then read as a q
    // (9 in numbers, the first digit it listed), a 1 (the stem and its
    // flag) or a 3 (the open triangle and the pocket under it as a 3's two
    // bays). The crossbar reaching past the stem, with the stem alone under
    // it, is a 4's.
    constexpr const char* kFours = "4 14 41 44 40 240 1947 2004 47 74 34 43 4,417 4.4 480 1914 3,474 13 31 7 17";
    for (LatinFace face : {LatinFace::FreeSerif, LatinFace::NimbusRoman}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        const Confusions c = readDigits(face, kFours, 0.03);
        ASSERT_TRUE(c.rendered.count(U'4')) << latinFaceName(face) << ": no 4 rendered";
        const int fours = c.rendered.at(U'4');
        const auto it = c.readAs.at(U'4').find(U'4');
        const int right = it == c.readAs.at(U'4').end() ? 0 : it->second;
        std::string misread;
        for (auto [code, n] : c.readAs.at(U'4'))
            if (code != U'4')
                misread += " " + (code > 32 && code < 127 ? std::string(1, static_cast<char>(code)) : "?") + " x" +
                    std::to_string(n);
        // Noise that cuts the 4 in two pieces still loses a few.
        EXPECT_GE(right * 10, fours * 9) << latinFaceName(face) << ": " << right << " of " << fours
                                         << " noisy 4s read 4; misread as" << misread;
        // The 1s, 3s and 7s beside them are no 4s.
        for (char32_t d : {U'1', U'3', U'7'}) {
            const auto& as = c.readAs.at(d);
            const auto four = as.find(U'4');
            EXPECT_TRUE(four == as.end()) << latinFaceName(face) << ": a " << static_cast<char>(d) << " read 4 "
                                          << (four == as.end() ? 0 : four->second) << " times";
        }
    }
}

// A small serif 5 whose thin end scan noise broke off has a top bar like an
// f's hook and the start of its bowl like an f's crossbar; its bowl fills
// the right of the lower rows, where an f has only its stem. It was read f
// (listing t), and numbers lost the 5.
TEST_F(SmallDigits, AFiveWithItsEndBrokenOffIsNoF)
{
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        int fives = 0, asF = 0, fs = 0, fsRight = 0;
        for (const char* text : {"93.5 1965 1958 2,015 15:59 25/7/1875 565 5,705 55 5",
                                 "of fifty staff left after fjord offers; the firm fixed five fine flags"})
            forEachNoisyLine(face, text, 200, 12, [&](OCN_IMAGE& page, OCN_LINE* rec, const RenderedLine& line) {
                runLineDriver(page, rec, kSmallLineScale);
                const auto truth = truthOfRecords(line, rec);
                size_t k = 0;
                for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++k) {
                    if (k >= truth.size() || truth[k].size() != 1)
                        continue;
                    if (truth[k][0] == U'5') {
                        ++fives;
                        asF += c->codes[0] == 'f';
                    } else if (truth[k][0] == U'f') {
                        ++fs;
                        fsRight += c->codes[0] == 'f';
                    }
                }
            });
        ASSERT_GT(fives, 0);
        EXPECT_EQ(asF, 0) << latinFaceName(face) << ": " << asF << " of " << fives << " noisy 5s read f";
        // the f's themselves stay f's
        EXPECT_GE(fsRight * 100, fs * 85) << latinFaceName(face) << ": " << fsRight << " of " << fs << " f's read f";
    }
}

// A serif 5's stem and a 3's middle are hairlines at 200 dpi: scan noise that
// takes a row of one cuts the digit in two pieces over a band of white. The
// 5's bar then passed for a j's dot over the bowl as its hook, and the 3's
// upper arc for a semicolon's point over the lower bowl as its tail; no
// digit was listed, and numbers lost it. A dot is about as wide as high and
// fills its box: a bar or an arc is none.
TEST_F(SmallDigits, ADigitBrokenInTwoIsNoJOrSemicolon)
{
    constexpr const char* kBroken = "5 35 53 55 1955 15:59 25/7/1875 565 3 33 1939 2003 93.5 1,353 3:35";
    constexpr const char* kWords = "jam; jet; join; just; a major object; fjord; jig; b; d; ij; enjoy; A; 1; x;";
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        std::map<char32_t, int> rendered, right, twoPieceMisread; // digit -> read j or ; from two pieces
        for (const char* text : {kBroken, kWords})
            forEachNoisyLine(face, text, 200, 8, [&](OCN_IMAGE& page, OCN_LINE* rec, const RenderedLine& line) {
                runLineDriver(page, rec, kSmallLineScale);
                const auto truth = truthOfRecords(line, rec);
                size_t k = 0;
                for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++k) {
                    if (k >= truth.size() || truth[k].size() != 1)
                        continue;
                    const char32_t want = truth[k][0];
                    ++rendered[want];
                    right[want] += c->codes[0] == want;
                    if ((want == U'5' || want == U'3') && c->shape_key == 0 &&
                        (c->codes[0] == 'j' || c->codes[0] == ';'))
                        ++twoPieceMisread[want];
                }
            });
        for (char32_t d : {U'5', U'3'}) {
            ASSERT_GT(rendered[d], 300) << latinFaceName(face);
            // before: 3 to 6 in a hundred; noise that cuts the bar off
            // higher, with a stub of the stem, still leaves a few
            EXPECT_LE(twoPieceMisread[d] * 100, rendered[d]) << latinFaceName(face) << ": " << twoPieceMisread[d]
                                                              << " of " << rendered[d] << " noisy "
                                                              << static_cast<char>(d) << "s read j or ;";
        }
        // the j's and semicolons of words stay what they are
        for (char32_t c : {U'j', U';'}) {
            ASSERT_GT(rendered[c], 100) << latinFaceName(face);
            EXPECT_GE(right[c] * 100, rendered[c] * 85) << latinFaceName(face) << ": " << right[c] << " of "
                                                        << rendered[c] << " " << static_cast<char>(c) << " read right";
        }
    }
}

// A small serif 2's hairlines are one pixel at 200 dpi, and scan noise that
// takes a pixel of one breaks the 2 in two pieces in one of three places:
//   the hook    set apart in the upper left; the body alone (the arch's right
//               side, the diagonal and the base) was read L (or l, t), but no
//               L has ink at its right side a quarter down; a 3's top
//               terminal breaks off alike, and its bowl is no base
//   the base    set apart, a bar across the bottom where the diagonal meets
//               it; the rest over it was read a question mark over its dot,
//               but a question mark's dot is no wider than its stroke
//   across      higher up the diagonal: white rows part the hook and the arch
//               from the rest and the base, read a colon; a colon's dots are
//               no taller than wide, and neither is a base across the width
// Numbers lost the 2 each time. Each case: its 2s read 2, and the shape they
// were taken for (or that breaks alike) is never read 2.
namespace {

struct BrokenTwo {
    const char* name;
    const char* text;   // a 12 pt line of 2s and of the other shape
    char32_t other;     // never read 2
    int tenthsRead;     // of the 2s broken so, at least this many tenths read 2
    // whether a 2's two pieces are broken so
    bool (*brokenSo)(const OCN_CHAR* c, const OCN_CPNT* a, const OCN_CPNT* b);
};

bool hookApart(const OCN_CHAR* c, const OCN_CPNT* a, const OCN_CPNT* b)
{
    // the hook, smaller, ending above the middle in the left half
    const OCN_CPNT* hook = a->pixels < b->pixels ? a : b;
    return hook->box.bottom < (c->box.top + c->box.bottom) / 2 && hook->box.right < (c->box.left + c->box.right) / 2;
}

bool baseApart(const OCN_CHAR* c, const OCN_CPNT* a, const OCN_CPNT* b)
{
    // a bar in the bottom rows across most of the width, and the rest over it
    const OCN_CPNT* base = a->box.bottom > b->box.bottom ? a : b;
    const OCN_CPNT* rest = base == a ? b : a;
    const int height = c->box.bottom - c->box.top + 1, width = c->box.right - c->box.left + 1;
    return rest->box.bottom <= base->box.top && 4 * (base->box.top - c->box.top) >= 3 * height &&
           3 * (base->box.right - base->box.left + 1) >= 2 * width;
}

bool brokenAcross(const OCN_CHAR* c, const OCN_CPNT* a, const OCN_CPNT* b)
{
    // white rows between the two, the lower one no bar in the bottom rows alone
    const OCN_CPNT* lower = a->box.bottom > b->box.bottom ? a : b;
    const OCN_CPNT* upper = lower == a ? b : a;
    const int height = c->box.bottom - c->box.top + 1;
    return upper->box.bottom + 1 < lower->box.top && 4 * (lower->box.top - c->box.top) < 3 * height;
}

class SmallBrokenTwo : public RecogTest, public ::testing::WithParamInterface<BrokenTwo> {};

// before: 5 in 10 with the hook apart, 3 in 10 with the base apart, none
// broken across
constexpr BrokenTwo kBrokenTwos[] = {
    {"HookApart", "2 25 250 214 23 120 1913 1910 10:40 26 2019 22 12 2,200 31 3 33 13", U'3', 9, hookApart},
    {"BaseApart", "2 25 250 214 23 120 1913 1910 10:40 26 2019 22 12 2,200 Why? Who? 2?", U'?', 6, baseApart},
    {"Across", "2 25 250 214 23 120 1913 1910 10:40 26 2019 22 12 2,200 Note: 9:45 a: b:", U':', 6, brokenAcross},
};

} // namespace

TEST_P(SmallBrokenTwo, IsReadAsTwo)
{
    const BrokenTwo& cs = GetParam();
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        int broken = 0, readTwo = 0, others = 0, othersAsTwo = 0;
        std::string misread;
        forEachNoisyLine(face, cs.text, 200, 12, [&](OCN_IMAGE& page, OCN_LINE* rec, const RenderedLine& line) {
            runLineDriver(page, rec, kSmallLineScale);
            const auto truth = truthOfRecords(line, rec);
            size_t k = 0;
            for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++k) {
                if (k >= truth.size() || truth[k].size() != 1)
                    continue;
                if (truth[k][0] == cs.other) {
                    ++others;
                    othersAsTwo += c->codes[0] == '2';
                    continue;
                }
                if (truth[k][0] != U'2')
                    continue;
                const OCN_CPNT* a = c->cpnt_list;
                const OCN_CPNT* b = a ? a->next : nullptr;
                if (!a || !b || b->next || !cs.brokenSo(c, a, b))
                    continue;
                ++broken;
                readTwo += c->codes[0] == '2';
                if (c->codes[0] != '2')
                    misread += " " + (c->codes[0] > 32 && c->codes[0] < 127 ? std::string(1, static_cast<char>(c->codes[0]))
                                                                          : "code " + std::to_string(c->codes[0]));
            }
        });
        ASSERT_GT(broken, 10) << latinFaceName(face) << ": the renderings no longer break 2s so; choose other seeds";
        EXPECT_GE(readTwo * 10, broken * cs.tenthsRead) << latinFaceName(face) << ": " << readTwo << " of " << broken
                                                        << " 2s broken so read 2; misread as" << misread;
        EXPECT_EQ(othersAsTwo, 0) << latinFaceName(face) << ": " << othersAsTwo << " of " << others << " "
                                  << static_cast<char>(cs.other) << " read 2";
    }
}

INSTANTIATE_TEST_SUITE_P(SmallDigits, SmallBrokenTwo, ::testing::ValuesIn(kBrokenTwos),
                         [](const ::testing::TestParamInfo<BrokenTwo>& info) { return std::string(info.param.name); });

// A serif 6 whose top is an arch from the stem over to a heavy end, as book
// faces draw it, small enough for a 10 pt line at 200 dpi; its hairline top
// is broken two pixels right of the stem, so the arch's end stands apart at
// the top right over the bowl. Drawn, since no build face draws its 6 so.
constexpr const char* kArchBrokenSix[] = {
    "....###..####..", "...##......####", "..###.......###", ".###.........#.", ".###...........",
    "###............", "###...#####....", "###.#########..", "#####......###.", "####........###",
    "###.........###", "###.........###", "###.........###", "###.........###", ".###.......###.",
    ".####.....###..", "..#####.####...", "....######.....",
};

// Without the arch's end, dropped as a stray piece before any verifier saw
// it, the stem and bowl were read b, and a number lost its 6. A line of the
// build faces has each of its 6s drawn over so, at every sub-pixel phase; the
// b's of the same line, with no ink at their top right, stay b's.
TEST_F(SmallDigits, ASixWithItsArchBrokenIsNoB)
{
    constexpr int kRows = static_cast<int>(std::size(kArchBrokenSix));
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        int sixes = 0, sixesRight = 0, bs = 0, bsRight = 0;
        std::string misread;
        for (double phase : {0.0, 0.25, 0.5, 0.75}) {
            LineOptions o;
            o.face = face;
            o.pointSize = 10.0;
            o.dpi = 200;
            o.phase = phase;
            auto line = renderLatinLine("a bed and 6 of 6 by 6 or 6 in a bob 6 to 6", o);
            ASSERT_TRUE(line) << latinFaceName(face);
            for (LineGlyph& g : line->glyphs) {
                if (g.code != U'6')
                    continue;
                for (int y = g.top; y <= g.bottom; ++y)
                    for (int x = g.left; x <= g.right; ++x)
                        line->page.set(x, y, false);
                g.top = g.bottom - kRows + 1;
                g.right = g.left + static_cast<int>(std::strlen(kArchBrokenSix[0])) - 1;
                for (int r = 0; r < kRows; ++r)
                    for (int x = 0; kArchBrokenSix[r][x]; ++x)
                        line->page.set(g.left + x, g.top + r, kArchBrokenSix[r][x] == '#');
            }
            OCN_IMAGE page = lineImage(*line, o.dpi);
            OCN_LINE* rec = buildLineRecord(*line);
            runLineDriver(page, rec, kSmallLineScale);
            const auto truth = truthOfRecords(*line, rec);
            size_t k = 0;
            for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++k) {
                if (k >= truth.size() || truth[k].size() != 1)
                    continue;
                if (truth[k][0] == U'6') {
                    ++sixes;
                    sixesRight += c->codes[0] == '6';
                    if (c->codes[0] != '6')
                        misread += " " + (c->codes[0] > 32 && c->codes[0] < 127
                                              ? std::string(1, static_cast<char>(c->codes[0]))
                                              : "code " + std::to_string(c->codes[0]));
                } else if (truth[k][0] == U'b') {
                    ++bs;
                    bsRight += c->codes[0] == 'b';
                }
            }
            ocn_line_free(rec);
        }
        ASSERT_EQ(sixes, 24) << latinFaceName(face) << ": the drawn sixes are no longer characters of their own";
        EXPECT_EQ(sixesRight, sixes) << latinFaceName(face) << ": " << sixesRight << " of " << sixes
                                     << " sixes with a broken arch read 6; misread as" << misread;
        EXPECT_EQ(bsRight, bs) << latinFaceName(face) << ": a b read otherwise";
    }
}

// The cut of a shape no wider than one character that reads a left piece
// alone has explained nothing of the rest: a serif digit whose hairline scan
// noise broke (an 8 read r, c or f, a 5 read l, a 6 read t) then stood in the
// line as that letter beside an unread rest. The digit stays one character.
TEST_F(SmallDigits, ADigitIsNoLetterBesideAnUnreadRest)
{
    constexpr int16_t kCutPass = 8; // the pass the cut's records carry
    int digits = 0;
    std::map<std::string, int> split; // digit -> its records' first codes, @ unread
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif, LatinFace::NimbusSans}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        forEachNoisyLine(face, "6 for a 1946 16, 46 8 18 88 1908 5 55 1925 35 0 10 2019 3,500 7 9 4 26 36 66", 200, 16,
                         [&](OCN_IMAGE& page, OCN_LINE* rec, const RenderedLine& line) {
                             runLineDriver(page, rec, kSmallLineScale);
                             for (const LineGlyph& g : line.glyphs) {
                                 if (g.code < U'0' || g.code > U'9')
                                     continue;
                                 ++digits;
                                 std::string read;
                                 for (const OCN_CHAR* c = rec->char_list; c; c = c->next) {
                                     const int mid = (c->box.left + c->box.right) / 2;
                                     if (mid >= g.left && mid <= g.right && c->codes[0] != ' ' && c->pass == kCutPass)
                                         read += c->codes[0] == 0 ? '@'
                                             : c->codes[0] < 127   ? static_cast<char>(c->codes[0])
                                                                   : '?';
                                 }
                                 if (read.size() == 2 && read[1] == '@' && std::isalpha(static_cast<unsigned char>(read[0])))
                                     ++split[std::string(1, static_cast<char>(g.code)) + " as " + read + " (" +
                                             latinFaceName(face) + ")"];
                             }
                         });
    }
    EXPECT_GT(digits, 5000);
    for (const auto& [what, n] : split)
        ADD_FAILURE() << n << " times " << what;
}
