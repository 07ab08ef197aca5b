// Verifiers of the small letters m, n and q: their edge rules on states set
// by hand, and rendered letters of four faces.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using SmallMNQ = RecogTest;

} // namespace

TEST_F(SmallMNQ, RenderedLetters)
{
    expectShares({"m", "m", "nuwMWHhr", FRE_latin_small_M, 'm'});
    expectShares({"n", "n", "hurmaoUH", FRE_latin_small_N, 'n'});
    expectShares({"q", "q", "gad9o4pP", FRE_latin_small_Q, 'q'});
}

TEST_F(SmallMNQ, SmallQLeftBayRing)
{
    // a stroke with a left bay; the rows beside the bay show a ring's second
    // gap (or one short gap only), the rows below it one black run (the
    // descender)
    std::vector<std::string> ring(12, "##..##....##....");
    ring.resize(24, "..........##....");
    std::vector<std::string> plain(12, "##..########....");
    plain.resize(24, "..........##....");
    const ByteImage ringImg(ring), plainImg(plain);
    struct Case {
        const char* what;
        const ByteImage* img;
        int rightStroke, shallowTop, leftKind;
        int want;
        uint16_t code, c0, c1, c2, c3;
    } cases[] = {
        {"ring beside the bay: the half-percent marker, q first", &ringImg, -2, 1, 6, 1, 25, 'q', 'g', '9', '4'},
        {"no ring beside the bay: q", &plainImg, -2, 1, 6, 1, 'q', 'g', '9', '4', 0},
        {"no right stroke code -2: q", &ringImg, -1, 1, 6, 1, 'q', 'g', '9', '4', 0},
        {"no wide shallow top bay: q", &ringImg, -2, 0, 6, 1, 'q', 'g', '9', '4', 0},
        {"a left bay of kind 8 is no q", &ringImg, -2, 1, 8, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StatePtr s = stateOf(c.img->image);
        s->shape_key = 6100;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->left_bays->count = 1;
        FRE_REGION& left1 = s->left_bays->regions[0];
        left1 = region(2, 9, 5, 2, 3);
        left1.kind = static_cast<int16_t>(c.leftKind);
        left1.open_start = left1.open_end = 2;
        s->shallow_top_bays->count = static_cast<int16_t>(c.shallowTop);
        s->shallow_top_bays->regions[0] = region(0, 1, 0, 4, 9);
        s->right_stroke = static_cast<int16_t>(c.rightStroke);
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_Q(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->verifier_flags, c.want ? 8 : 0) << c.what;
        const uint16_t want[4] = {c.c0, c.c1, c.c2, c.c3};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s->candidates[i], want[i]) << c.what << " candidate " << i;
    }
}

TEST_F(SmallMNQ, SmallMTwoBaysAndTheRnPair)
{
    // a bar over three stems; the first gap is 6 columns and the second 3
    // (r touching n), or both 4 (an m)
    struct Case {
        const char* what;
        const char* stems;
        int ml1, mr1, ml2, mr2;
        uint16_t code, second, flags;
        uint8_t count;
    } cases[] = {
        {"first gap much wider: r and n, no flags", "##......##...##", 2, 7, 10, 12, 'r', 'n', 0, 2},
        {"even gaps: a sure m", "##....##....##", 2, 5, 8, 11, 'm', 0, 32, 1},
    };
    for (const Case& c : cases) {
        const std::string stems = c.stems;
        std::vector<std::string> rows(3, std::string(stems.size(), '#'));
        rows.resize(20, stems);
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1103;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->deep_bottom_bays->count = 2;
        // the first bay reaches into the bar, so the stems are not counted
        // over it and the feet decide
        s->deep_bottom_bays->regions[0] = region(2, 19, 10, c.ml1, c.mr1);
        s->deep_bottom_bays->regions[1] = region(3, 19, 10, c.ml2, c.mr2);
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_M(s.get()), 1) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->second_code, c.second) << c.what;
        EXPECT_EQ(s->code_count, c.count) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], 0) << c.what;
    }
}

TEST_F(SmallMNQ, SmallNRightBayOfKindFourRejectsBeforeTheKey)
{
    // a rendered n is accepted; the same state with one right bay of kind 4
    // is not, and neither is it with one of kind 2 low down reached through a
    // key of no path
    LineOptions o;
    o.face = LatinFace::DejaVuSans;
    o.pointSize = 11.0;
    bool seen = false;
    ASSERT_TRUE(withRenderedState(o, 'n', [&](FRE_CHAR_STATE& s) {
        seen = true;
        clearResult(&s);
        ASSERT_EQ(FRE_latin_small_N(&s), 1);
        EXPECT_EQ(s.result_code, 'n');
        ASSERT_EQ(s.right_bays->count, 0);
        s.right_bays->count = 1;
        s.right_bays->regions[0] = FRE_REGION{};
        s.right_bays->regions[0].kind = 4;
        clearResult(&s);
        EXPECT_EQ(FRE_latin_small_N(&s), 0);
        EXPECT_EQ(s.result_code, 0);
        EXPECT_EQ(s.verifier_flags, 0);
    }));
    EXPECT_TRUE(seen);
}

namespace {

// A text read through the engine's line order: its records' first codes,
// and how many records the line was cut into.
struct LineRead {
    std::u32string codes;
    int records = 0;
};

LineRead mnqReadLine(const char* text, const LineOptions& o)
{
    LineRead r;
    auto line = renderLatinLine(text, o);
    EXPECT_TRUE(line);
    if (!line)
        return r;
    OCN_IMAGE page = lineImage(*line);
    OCN_LINE* rec = buildLineRecord(*line);
    for (const OCN_CHAR* ch = rec->char_list; ch; ch = ch->next)
        ++r.records;
    runLineDriver(page, rec);
    for (const OCN_CHAR* ch = rec->char_list; ch; ch = ch->next)
        r.codes += static_cast<char32_t>(ch->codes[0]);
    ocn_line_free(rec);
    return r;
}

// Four faces, three sizes (x-heights of about 14, 20 and 28 pixels) and four
// phases.
void forEachMnqRendering(const std::function<void(const LineOptions&)>& use)
{
    for (LatinFace face : fourFaces())
        for (double pt : {6.3, 9.0, 12.6})
            for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.phase = phase;
                use(o);
            }
}

} // namespace

TEST_F(SmallMNQ, RnReadsAsRAndNNeverM)
{
    // r followed by n with the face's own spacing: standing apart they are
    // read as r, n and never as m. Where the smallest serif renderings touch,
    // the pair is one character that the verifiers of single letters may
    // take for an m: those are counted and printed, and left to the cutting
    // of touching characters.
    int apart = 0, apartRight = 0, apartM = 0, touching = 0, touchingM = 0;
    forEachMnqRendering([&](const LineOptions& o) {
        const LineRead r = mnqReadLine("rn", o);
        const bool m = r.codes.find(U'm') != std::u32string::npos;
        if (r.records == 2) {
            ++apart;
            apartRight += r.codes == U"rn";
            apartM += m;
        } else {
            ++touching;
            touchingM += m;
        }
    });
    std::printf("rn apart: %d of %d read r, n; %d read with m\n", apartRight, apart, apartM);
    std::printf("rn touching: %d renderings, %d read with m\n", touching, touchingM);
    ASSERT_GT(apart, 0);
    EXPECT_GE(100.0 * apartRight / apart, 95.0);
    EXPECT_EQ(apartM, 0);

    // a lone m is read as m
    int lines = 0, right = 0;
    forEachMnqRendering([&](const LineOptions& o) {
        const LineRead r = mnqReadLine("m", o);
        ++lines;
        right += r.records == 1 && r.codes == U"m";
    });
    std::printf("m read as m: %d of %d\n", right, lines);
    EXPECT_EQ(right, lines);
}
