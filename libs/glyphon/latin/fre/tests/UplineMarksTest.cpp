// The accent-mark driver and its detectors: the driver's rules on drawn
// marks over a body, and the marks read from rendered accented letters.
#include "RenderedState.h"
#include "libs/glyphon/latin/accented/Accented.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace fretest;
using glyphon::testkit::LatinFace;

constexpr uint16_t kAllMarks = 0x7FF;

struct Drawn {
    ByteImage img;
    StatePtr s;
    explicit Drawn(const std::vector<std::string>& rows) : img(rows), s(stateOf(img.image))
    {
        s->pass_tag = 0x101;
        s->language_mask = OCN_LANG_ENGLISH;
        FRE_coll_feature(s.get());
        FRE_hook_init(s.get());
    }
};

struct DriverOutcome {
    int answer;
    uint16_t mask;
    uint32_t more;
};

DriverOutcome drive(FRE_CHAR_STATE* s, uint16_t mask)
{
    uint32_t more = 0;
    const int a = FRE_upline_shape_detect(s, &mask, &more);
    return {a, mask, more};
}

const std::vector<std::string> kBody = {
    "..########..", "..########..", "..########..", "..########..", "..########..", "..########..",
};

std::vector<std::string> over(std::vector<std::string> mark, int blankRows = 1)
{
    for (int i = 0; i < blankRows; ++i)
        mark.push_back(std::string(kBody[0].size(), '.'));
    mark.insert(mark.end(), kBody.begin(), kBody.end());
    return mark;
}

const std::vector<std::string> kDot = over({".....##.....", ".....##....."});
const std::vector<std::string> kTwins = over({"..##....##..", "..##....##.."});
const std::vector<std::string> kCaret = over({".....##.....", "....#..#....", "...#....#..."});
const std::vector<std::string> kBar = over({"..########.."});
// A grave-like stroke too square for anything but the dot to be sure of it.
const std::vector<std::string> kSquareSlant = over({"...###......", "....###.....", ".....###....", "......###..."});
// A long flat slant: the grave and the tilde both find it plausible.
const std::vector<std::string> kFlatSlant = over({"..#######...", "...#######..", "....#######.", ".....#######"});
const std::vector<std::string> kTwoSlants = over({"....##..##..", "...##..##...", "..##..##...."});

TEST(UplineMarks, DriverRules)
{
    struct Case {
        const char* what;
        const std::vector<std::string>& rows;
        uint16_t maskIn;
        int answer;
        uint16_t maskOut;
        uint32_t more;
    };
    const Case cases[] = {
        {"mask 0 examines nothing", kDot, 0, 0, 0, 0},
        {"no blank band", kBody, kAllMarks, 0, kAllMarks, 0},
        {"part 0 ends on row 0", kBar, kAllMarks, 0, kAllMarks, 0},
        {"every detector fails, high bits kept", kFlatSlant, 0xF7EE, 0, 0xF000, 0},
        {"failing mark cleared, high bits kept", kDot, 0xF802, 0, 0xF800, 0},
        {"dot certain stops the walk", kDot, kAllMarks, 1, 0x200, 0},
        {"twin dots centred: diaeresis certain", kTwins, kAllMarks, 1, 0x400, 0},
        {"caret: circumflex certain", kCaret, kAllMarks, 1, 0x4, 0},
        {"two plausible marks", kFlatSlant, kAllMarks, 1, 0x11, 1},
        {"one plausible mark", kFlatSlant, 0x1, 1, 0x1, 0},
        {"dot narrows the mask after a plausible grave", kSquareSlant, kAllMarks, 1, 0x200, 0},
        {"double acute narrows the mask to its bit", kTwoSlants, kAllMarks, 1, 0x8, 0},
    };
    for (const Case& c : cases) {
        Drawn d(c.rows);
        const DriverOutcome o = drive(d.s.get(), c.maskIn);
        EXPECT_EQ(o.answer, c.answer) << c.what;
        EXPECT_EQ(o.mask, c.maskOut) << c.what;
        EXPECT_EQ(o.more, c.more) << c.what;
    }
    // Missing state or outputs answer 0.
    uint16_t mask = kAllMarks;
    uint32_t more = 0;
    EXPECT_EQ(FRE_upline_shape_detect(nullptr, &mask, &more), 0);
    Drawn d(kDot);
    EXPECT_EQ(FRE_upline_shape_detect(d.s.get(), nullptr, &more), 0);
    EXPECT_EQ(FRE_upline_shape_detect(d.s.get(), &mask, nullptr), 0);
}

// Detectors called on their own: what each writes into the three words.
TEST(UplineMarks, DetectorAnswers)
{
    using Detector = int (*)(FRE_CHAR_STATE*, int32_t*, uint16_t*, uint16_t*);
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Detector detector;
        int32_t moreIn;
        uint16_t foundIn;
        int answer;
        uint16_t maskOut;
        int32_t moreOut;
        uint16_t foundOut;
    };
    const std::vector<std::string> shifted = {"..##....##..", "..##....##..", "............", "......######",
                                              "......######", "......######", "......######"};
    const Case cases[] = {
        {"dot after a plausible mark leaves the count", kDot, FRE_upline_dot_detect, 1, 1, 1, 0x200, 1, 1},
        {"dot on a fresh call", kDot, FRE_upline_dot_detect, 0, 0, 1, 0x200, 0, 0},
        {"double acute is never certain", kTwoSlants, FRE_upline_double_acute_detect, 0, 0, 1, 0x8, 1, 1},
        {"twins centred over the body", kTwins, FRE_upline_diaeresis_detect, 1, 0, 1, 0x400, 0, 0},
        {"twins shifted from the body", shifted, FRE_upline_diaeresis_detect, 0, 0, 1, 0x400, 1, 1},
        {"one blob is no diaeresis", kDot, FRE_upline_diaeresis_detect, 0, 0, 0, kAllMarks, 0, 0},
        {"flat slant: tilde plausible", kFlatSlant, FRE_upline_tilde_detect, 0, 0, 1, kAllMarks, 1, 1},
        {"no blank band", kBody, FRE_upline_tilde_detect, 0, 0, 0, kAllMarks, 0, 0},
    };
    for (const Case& c : cases) {
        Drawn d(c.rows);
        uint16_t mask = kAllMarks, found = c.foundIn;
        int32_t more = c.moreIn;
        EXPECT_EQ(c.detector(d.s.get(), &more, &mask, &found), c.answer) << c.what;
        EXPECT_EQ(mask, c.maskOut) << c.what;
        EXPECT_EQ(more, c.moreOut) << c.what;
        EXPECT_EQ(found, c.foundOut) << c.what;
    }
    // The grave and the acute are plausible on the flat slant only for the grave.
    Drawn d(kFlatSlant);
    int16_t left = 0, right = 0;
    FRE_upper_line_detect(d.s.get(), 0, d.s->blank_bands[1] - 1, &left, &right);
    uint16_t mask = kAllMarks, found = 0;
    int32_t more = 0;
    EXPECT_EQ(FRE_upline_grave_detect(d.s.get(), &more, &mask, left, right, &found), 1);
    EXPECT_EQ(FRE_upline_acute_detect(d.s.get(), &more, &mask, left, right, &found), 0);
    EXPECT_EQ(found, 1);
}

// Small marks as the smallest renderings draw them, and what the rules make
// of them: a grave three rows tall is refused unless an outline shortcut
// holds; a thick grave over a stem narrower than itself is refused as a dot
// over the stem would be, and the dot's test then takes its squat box; a
// caret whose legs part only on its last row is no circumflex, and the
// tilde's test finds it plausible.
TEST(UplineMarks, SmallMarksAtTheSmallestSize)
{
    auto stemUnder = [](std::vector<std::string> mark, const std::string& stem, int rows) {
        const std::string blank(mark[0].size(), '.');
        mark.push_back(blank);
        mark.push_back(blank);
        for (int i = 0; i < rows; ++i)
            mark.push_back(stem);
        return mark;
    };
    const std::vector<std::string> shortGrave = over({"......##....", ".......##...", "........##.."});
    const std::vector<std::string> thickGrave = stemUnder({"###...", ".###..", "...##.", "....##"}, "..##..", 14);
    const std::vector<std::string> lowCaret = over({"....###.....", "...#####....", "..##...##..."});
    struct Case {
        const char* what;
        const std::vector<std::string>& rows;
        uint16_t maskIn;
        int grave, circumflex; // the two detectors' answers on their own
        int answer;            // the driver's, with maskIn
        uint16_t maskOut;
    };
    const Case cases[] = {
        {"three-row grave over A: no mark fits", shortGrave, 0x17, 0, 0, 0, 0},
        {"thick grave over a narrow stem: the dot's", thickGrave, 0x603, 0, 0, 1, 0x200},
        {"caret parting on its last row: the tilde's", lowCaret, 0x17, 0, 0, 1, 0x10},
    };
    for (const Case& c : cases) {
        Drawn d(c.rows);
        int16_t left = 0, right = 0;
        FRE_upper_line_detect(d.s.get(), 0, d.s->blank_bands[1] - 1, &left, &right);
        uint16_t mask = kAllMarks, found = 0;
        int32_t more = 0;
        EXPECT_EQ(FRE_upline_grave_detect(d.s.get(), &more, &mask, left, right, &found), c.grave) << c.what;
        mask = kAllMarks;
        EXPECT_EQ(FRE_upline_circumflex_detect(d.s.get(), &more, &mask, left, right, &found), c.circumflex) << c.what;
        const DriverOutcome o = drive(d.s.get(), c.maskIn);
        EXPECT_EQ(o.answer, c.answer) << c.what;
        if (o.answer == 1) {
            EXPECT_EQ(o.mask, c.maskOut) << c.what;
            EXPECT_EQ(o.more, 0u) << c.what;
        }
    }
}

// One accented letter and the bit of its mark.
struct MarkedLetter {
    const char* mark;
    const char* small;
    const char* capital;
    uint16_t bit;
    bool held;
};

const MarkedLetter kLetters[] = {
    {"grave", "\u00E0", "\u00C0", 0x1, false},          {"acute", "\u00E1", "\u00C1", 0x2, true},
    {"circumflex", "\u00E2", "\u00C2", 0x4, true},     {"double acute", "\u0151", "\u0150", 0x8, true},
    {"tilde", "\u00E3", "\u00C3", 0x10, false},         {"ring", "\u00E5", "\u00C5", 0x20, false},
    {"ring acute", "\u01FB", "\u01FA", 0x40, false},    {"caron", "\u01CE", "\u01CD", 0x80, false},
    {"breve", "\u0103", "\u0102", 0x100, false},        {"dot", "\u017C", "\u017B", 0x200, true},
    {"diaeresis", "\u00E4", "\u00C4", 0x400, true},
};

// Hands the featured state of the text's first character to `use`.
bool withRendered(const glyphon::testkit::LineOptions& o, const std::string& text,
                  const std::function<void(FRE_CHAR_STATE&)>& use)
{
    using namespace glyphon::testkit;
    auto line = renderLatinLine(text, o);
    if (!line)
        return false;
    OCN_IMAGE page = lineImage(*line);
    OCN_LINE* rec = buildLineRecord(*line);
    OCN_CHAR_IMAGE img{};
    const bool decoded = rec && rec->char_list && GetRecogCharData(&page, &img, rec->char_list, nullptr, 1) == 1;
    if (decoded) {
        StatePtr s = stateOf(img);
        s->pass_tag = 0x101;
        s->language_mask = OCN_LANG_ENGLISH;
        FRE_coll_feature(s.get());
        FRE_hook_init(s.get());
        use(*s);
        DUVAD_free(img.pixels);
    }
    if (rec)
        ocn_line_free(rec);
    return decoded;
}

// Every mark allowed over rendered accented letters. Renderings whose mark
// touches the body (no blank band) are counted apart: the driver cannot
// look at them. The marks whose detectors come before a detector that also
// accepts them (the order is the mask's) are printed, not held to a share.
TEST(UplineMarks, RenderedMarks)
{
    for (const MarkedLetter& m : kLetters) {
        int all = 0, touching = 0, kept = 0, wrongSure = 0;
        for (const char* text : {m.small, m.capital})
            for (LatinFace face : fourFaces())
                for (double pt : {9.0, 11.0, 14.0})
                    for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                        glyphon::testkit::LineOptions o;
                        o.face = face;
                        o.pointSize = pt;
                        o.phase = phase;
                        withRendered(o, text, [&](FRE_CHAR_STATE& s) {
                            if (s.blank_bands[0] < 1) {
                                ++touching;
                                return;
                            }
                            const auto r = drive(&s, kAllMarks);
                            ++all;
                            const bool keeps = r.answer == 1 && (r.mask & m.bit) != 0;
                            kept += keeps;
                            wrongSure += r.answer == 1 && r.more == 0 && (r.mask & m.bit) == 0;
                            if (std::getenv("UPLINE_MISSES") && !keeps)
                                std::printf("  %s face %d pt %.0f phase %.2f answer %d mask %#x more %u\n", text,
                                            static_cast<int>(face), pt, phase, r.answer, r.mask, r.more);
                        });
                    }
        const double keptShare = all ? 100.0 * kept / all : 0.0;
        const double wrongShare = all ? 100.0 * wrongSure / all : 0.0;
        std::printf("%-13s apart %3d touching %3d  right mark kept %5.1f%%  wrong mark certain %5.1f%%\n", m.mark,
                    all, touching, keptShare, wrongShare);
        if (m.held) {
            EXPECT_GE(keptShare, 95.0) << m.mark;
            EXPECT_LE(wrongShare, 2.0) << m.mark;
        }
    }
}

// The same letters with only the marks a language allows over the base
// letter, for each language that writes the letter (so the driver chooses
// among the marks that language can put there); letters no language
// writes are left out. The ring with acute, which competes with the plain
// ring in the languages that write it, is printed, not held.
TEST(UplineMarks, RenderedMarksUnderTheLanguagesThatWriteThem)
{
    constexpr uint32_t kLanguages[] = {0x2,   0x4,   0x8,    0x10,   0x20,    0x40,      0x80,
                                       0x100, 0x200, 0x400,  0x800,  0x1000,  0x2000,    0x40000,
                                       0x10000000};
    const std::map<std::string, char> base{{"double acute", 'o'}, {"dot", 'z'}};
    for (const MarkedLetter& m : kLetters) {
        const char small = base.count(m.mark) ? base.at(m.mark) : 'a';
        int all = 0, kept = 0, wrongSure = 0, languages = 0;
        for (const auto& [text, letter] : {std::pair{m.small, small}, std::pair{m.capital, static_cast<char>(small - 32)}})
            for (uint32_t language : kLanguages) {
                FRE_CHAR_STATE probe{};
                probe.language_mask = language;
                uint16_t mask = 0;
                if (!FRE_set_upline_by_language(&probe, static_cast<uint8_t>(letter), &mask) || !(mask & m.bit))
                    continue;
                ++languages;
                for (LatinFace face : fourFaces())
                    for (double pt : {9.0, 11.0, 14.0})
                        for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                            glyphon::testkit::LineOptions o;
                            o.face = face;
                            o.pointSize = pt;
                            o.phase = phase;
                            withRendered(o, text, [&](FRE_CHAR_STATE& s) {
                                if (s.blank_bands[0] < 1)
                                    return;
                                const auto r = drive(&s, mask);
                                ++all;
                                kept += r.answer == 1 && (r.mask & m.bit) != 0;
                                wrongSure += r.answer == 1 && r.more == 0 && (r.mask & m.bit) == 0;
                            });
                        }
            }
        if (languages == 0) {
            std::printf("%-13s no language writes it\n", m.mark);
            continue;
        }
        std::printf("%-13s %2d language letters, %4d renderings apart: right mark kept %5.1f%%  wrong mark certain %5.1f%%\n",
                    m.mark, languages, all, all ? 100.0 * kept / all : 0.0, all ? 100.0 * wrongSure / all : 0.0);
        EXPECT_GT(all, 0) << m.mark;
        if (std::string(m.mark) != "ring acute") {
            EXPECT_GE(100.0 * kept, 95.0 * all) << m.mark;
            EXPECT_LE(100.0 * wrongSure, 2.0 * all) << m.mark;
        }
    }
}

} // namespace
