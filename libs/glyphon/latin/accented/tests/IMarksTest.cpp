// I with grave, acute and diaeresis: the step stem's small letter, the fallback capital with the
// small letter second, the side-line codes the chain requires, and the
// joined grave needing the capital's bars; the diaeresis over three parts.
#include "AccentedFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <map>

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using IMarks = fretest::RecogTest;

constexpr uint16_t kIGrave = 204, kiGrave = 236, kIAcute = 205;

// 24 x 8: the grave apart over rows 0..3, a band at rows 4..5, the stem.
void iMarksApart(FRE_CHAR_STATE* s)
{
    s->wing_row = s->wing_row2 = s->has_waist = 0;
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
}

// A small step to the right near the bottom: one short right bay low down.
void stepStem(FRE_CHAR_STATE* s)
{
    iMarksApart(s);
    setList(s->right_bays, {region(19, 20, 6, 2)});
    s->wing_row = 1;
}

TEST_F(IMarks, FormsByKey)
{
    const ScriptedDetection sure{1, 0xFFFF, 0}, noGrave{1, kCircumflex, 0}, failed{0, 0, 0};
    std::vector<Case> cases{
        {"step stem: the small letter alone", 0, kItalian, sure, stepStem, 1, kiGrave, 32},
        {"plain bar: the capital with the small letter second",
         0,
         kItalian,
         sure,
         iMarksApart,
         1,
         kIGrave,
         16,
         {kiGrave}},
        {"the check finds no grave", 0, kItalian, noGrave, iMarksApart, 0},
        {"the check fails", 0, kItalian, failed, iMarksApart, 0},
        {"right line 0 is not a stem's", 0, kItalian, sure,
         [](FRE_CHAR_STATE* s) {
             iMarksApart(s);
             s->right_stroke = 0;
         },
         0},
        {"one part", 0, kItalian, sure,
         [](FRE_CHAR_STATE* s) {
             iMarksApart(s);
             setParts(s, {23});
         },
         0},
        {"joined without the capital's bars", 6100, kItalian, sure,
         [](FRE_CHAR_STATE* s) { s->top_hbar = s->bottom_hbar = 0; }, 0},
        {"a key it does not take", 1600, kItalian, sure, stepStem, 0},
    };
    runTable(FRE_latin_I_grave, cases, 24, 8);
}

TEST_F(IMarks, DiaeresisNeedsThreeParts)
{
    const ScriptedDetection sure{1, 0xFFFF, 0};
    const auto threeParts = [](FRE_CHAR_STATE* s) {
        iMarksApart(s);
        setParts(s, {3, 3, 23});
    };
    std::vector<Case> cases{
        {"three parts, a straight stem ending where it runs: the small letter", 0, kItalian, sure, threeParts, 1, 239,
         32},
        {"two parts", 0, kItalian, sure, iMarksApart, 0},
        {"a key it does not take", 6100, kItalian, sure, threeParts, 0},
    };
    runTable(FRE_latin_I_diaeresis, cases, 24, 8);
}

// 24 x 12: a capital I touching its acute, the stem a little wider at the
// top, the bars set.
void joinedCapital(FRE_CHAR_STATE* s)
{
    for (int r = 0; r < 24; ++r)
        setRow(s, r, r == 0 || r == 23 ? std::initializer_list<int>{1, 1}
                     : r < 8           ? std::initializer_list<int>{3, 5}
                                       : std::initializer_list<int>{4, 4});
    s->top_hbar = s->bottom_hbar = 1;
    s->bottom_hbar_last = 23;
    s->bottom_hbar_width = 10;
    s->left_stroke = 1;
    s->right_stroke = -1;
}

TEST_F(IMarks, AcuteForms)
{
    const ScriptedDetection sure{1, 0xFFFF, 0}, failed{0, 0, 0};
    std::vector<Case> cases{
        {"acute joined to the capital: accepted from the shape", 1600, kItalian, failed, joinedCapital, 1, 205, 32},
        {"acute joined, left line 2", 1600, kItalian, failed,
         [](FRE_CHAR_STATE* s) {
             joinedCapital(s);
             s->left_stroke = 2;
         },
         0},
        {"apart over a straight stem: i second, flags 40", 0, kItalian, sure, iMarksApart, 1, 237, 40, {105}},
        {"apart, right line 0 still a stem",
         0,
         kItalian,
         sure,
         [](FRE_CHAR_STATE* s) {
             iMarksApart(s);
             s->right_stroke = 0;
         },
         1,
         237,
         40,
         {105}},
    };
    runTable(FRE_latin_I_acute, cases, 24, 12);
}

} // namespace

namespace {

// The capital rendered alone, its mark lowered onto the stem: the body
// moved up over the blank band, then further, ORed under the mark, until
// the two are one black part. Hands the featured state to `use`; false when
// the letter gave no mark over a band or never touched.
bool withMarkLowered(const glyphon::testkit::LineOptions& o, const std::string& letter, uint32_t language,
                     const std::function<void(FRE_CHAR_STATE&)>& use)
{
    using namespace glyphon::testkit;
    auto line = renderLatinLine(letter, o);
    if (!line)
        return false;
    OCN_IMAGE page = lineImage(*line);
    OCN_LINE* rec = buildLineRecord(*line, language, CharGrouping::Glyphs);
    OCN_CHAR_IMAGE img{};
    bool used = false;
    if (rec && rec->char_list && GetRecogCharData(&page, &img, rec->char_list, nullptr, 1) == 1 && img.bits == 8) {
        const int H = img.height, W = img.width;
        auto black = [&](int r, int c) { return img.pixels[static_cast<size_t>(r) * img.row_bytes + c] != 0; };
        auto inked = [&](int r) {
            for (int c = 0; c < W; ++c)
                if (black(r, c))
                    return true;
            return false;
        };
        int bandFirst = 0;
        while (bandFirst < H && inked(bandFirst))
            ++bandFirst;
        int bodyFirst = bandFirst;
        while (bodyFirst < H && !inked(bodyFirst))
            ++bodyFirst;
        const bool markOverBand = bandFirst > 0 && bodyFirst > bandFirst && bodyFirst < H;
        for (int d = bodyFirst - bandFirst; markOverBand && !used && d < bodyFirst; ++d) {
            std::vector<std::string> rows(static_cast<size_t>(H - d), std::string(static_cast<size_t>(W), '.'));
            for (int r = 0; r < H; ++r) {
                const int to = r < bandFirst ? r : r - d;
                for (int c = 0; c < W; ++c)
                    if (r < bandFirst || r >= bodyFirst)
                        if (black(r, c))
                            rows[static_cast<size_t>(to)][static_cast<size_t>(c)] = '#';
            }
            fretest::ByteImage lowered(rows);
            fretest::StatePtr st = fretest::stateOf(lowered.image);
            st->pass_tag = 0x101;
            st->language_mask = language;
            if (!FRE_coll_feature(st.get()) || st->black_parts->count != 1)
                continue;
            FRE_hook_init(st.get());
            use(*st);
            used = true;
        }
    }
    if (img.pixels)
        DUVAD_free(img.pixels);
    ocn_line_free(rec);
    return used;
}

// An acute lowered onto the capital I, read from the joined shape on its
// key (1600), beside the joined grave's path (key 6100): printed, not held.
// Most lowered renderings come out as a plain stroke (key 1100), which
// neither verifier takes, and the joined forms ask for the capital's bars,
// which the sans faces lack.
TEST_F(IMarks, MarksLoweredOntoTheCapital)
{
    struct Row {
        const char* letter;
        uint32_t language;
        int (*verifier)(FRE_CHAR_STATE*);
        uint16_t code;
    };
    for (const Row& row :
         {Row{"Í", kSpanish, FRE_latin_I_acute, kIAcute}, Row{"Ì", kItalian, FRE_latin_I_grave, kIGrave}}) {
        std::map<int, std::pair<int, int>> byKey; // key: renderings, read
        for (glyphon::testkit::LatinFace face : fretest::fourFaces())
            for (double pt : {6.3, 9.0, 12.6})
                for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                    glyphon::testkit::LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    withMarkLowered(o, row.letter, row.language, [&](FRE_CHAR_STATE& s) {
                        auto& [all, read] = byKey[s.shape_key];
                        ++all;
                        s.result_code = 0;
                        read += row.verifier(&s) == 1 && s.result_code == row.code;
                    });
                }
        int all = 0;
        std::printf("%s lowered onto the stem, by key (renderings, read):", row.letter);
        for (const auto& [key, counts] : byKey) {
            std::printf(" %d (%d, %d)", key, counts.first, counts.second);
            all += counts.first;
        }
        std::printf("\n");
        EXPECT_GE(all, 40) << row.letter;
        EXPECT_EQ(byKey[1100].second, 0) << row.letter << ": the plain stroke's key is not the joined form's";
    }
}

} // namespace
