// Touching pairs read whole: r r, t r, r t, u r, r u, r m and W i drawn so tight that it is one
// component, read through the engine's per-line order in the held-out
// faces; single characters of the verifier's keys never taken for it.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using TouchingR = RecogTest;

// One pair under test. The text must be exactly two ASCII characters, since the tests widen both
// to the expected codes. The verifier answers 1 when it accepts, leaving the codes in result_code
// and second_code.
struct PairCase {
    const char* text;
    int (*verifier)(FRE_CHAR_STATE*);
    // Shape keys under which a single character is offered to this verifier; the touching test
    // doesn't look at them.
    std::vector<int> keys;
};

// Built once and returned by reference, so the index of a pair stays the same in every call and
// can pair up with the counters kept beside it.
const std::vector<PairCase>& pairCases()
{
    static const std::vector<PairCase> cases = {
        {"rr", FRE_2char_rr, {1102, 1106, 1108, 1202, 1602, 1606, 1608}},
        {"tr", FRE_2char_tr, {1610, 1710, 1810}},
        {"rt", FRE_2char_rt, {1102, 1602, 6102, 6602, 7102, 7602}},
        {"ur", FRE_2char_ur, {1101, 1104, 1604, 6104, 6604, 1108, 1608, 6108, 6608}},
        {"ru", FRE_2char_ru,
         {1105, 1605, 6105, 6605, 1107, 1108, 1117, 1607, 1608, 1617, 6107, 6108, 6117, 6607, 6608, 6617}},
        {"rm", FRE_2char_rm, {1107, 1607, 6107, 6607, 1117, 1118, 1617, 1618, 6117, 6118, 6617, 6618}},
        {"Wi", FRE_2char_Wi, {-1}},
    };
    return cases;
}

} // namespace

// Tightens the tracking until the two glyphs merge, then counts how often the line driver and the
// bare verifier read them as the pair. Reading results are only printed; what is asserted is that
// lines render and that each pair touched at least once.
TEST_F(TouchingR, TightPairReadWhole)
{
    for (const PairCase& pc : pairCases()) {
    // An x on either side gives the pair neighbours on the line. The spaces yield no glyph in the
    // accepted case of four, which makes the pair glyphs 1 and 2.
    const std::string text = std::string("x ") + pc.text + " x";
    const std::u16string want(pc.text, pc.text + 2);
    int touched = 0, right = 0, whole = 0;
    for (LatinFace face : fourFaces())
        for (double pt : {9.0, 11.0, 14.0})
            for (double phase : {0.0, 0.5})
                for (int t = 0; t >= -6; --t) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    o.tracking = t;
                    auto line = renderLatinLine(text, o);
                    ASSERT_TRUE(line);
                    // With another glyph count the indices 1 and 2 below would not be the pair, so
                    // this combination of face, size and phase is given up.
                    if (line->glyphs.size() != 4)
                        break;
                    const int left = line->glyphs[1].left, rightEdge = line->glyphs[2].right;
                    OCN_LINE* rec = buildLineRecord(*line);
                    // Counts the records whose middle column lies within the pair's extent, both
                    // ends included, and on request collects their first codes in list order.
                    // Testing the middle keeps out the x on either side even if a box edge reaches
                    // in.
                    auto span = [&](std::u16string* codes) {
                        int n = 0;
                        for (const OCN_CHAR* c = rec->char_list; c; c = c->next) {
                            const int mid = (c->box.left + c->box.right) / 2;
                            if (mid >= left && mid <= rightEdge) {
                                ++n;
                                if (codes)
                                    *codes += static_cast<char16_t>(c->codes[0]);
                            }
                        }
                        return n;
                    };
                    // Exactly one record means that the two letters have merged. Otherwise the
                    // record is freed and the next tighter tracking is tried.
                    if (span(nullptr) != 1) {
                        ocn_line_free(rec);
                        continue;
                    }
                    // the whole component before the cut: the pair verifier
                    OCN_IMAGE page = lineImage(*line);
                    runLineDriver(page, rec);
                    std::u16string got;
                    // The list is walked again after the driver has run, because one component
                    // read as a pair becomes two records, and both codes are needed for the
                    // comparison.
                    span(&got);
                    ++touched;
                    right += got == want;
                    ocn_line_free(rec);
                    // Stops at the loosest tracking that merges the pair, so each face, size and
                    // phase adds at most one to touched.
                    break;
                }
    // the verifier itself on the touching component's own state
    for (LatinFace face : fourFaces())
        for (double pt : {9.0, 11.0, 14.0})
            for (int t = -1; t >= -6; --t) {
                // This sweep draws the pair alone and leaves the phase at its default. It adds at
                // most one try per face and size, so whole is not a share of touched.
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.tracking = t;
                auto line = renderLatinLine(pc.text, o);
                ASSERT_TRUE(line);
                OCN_IMAGE page = lineImage(*line);
                OCN_LINE* rec = buildLineRecord(*line);
                // Worked out before the record is freed, since the loop still needs the answer
                // afterwards.
                const bool one = rec->char_list && !rec->char_list->next;
                OCN_CHAR_IMAGE img{};
                if (one && GetRecogCharData(&page, &img, rec->char_list, nullptr, 1) == 1) {
                    StatePtr s = stateOf(img);
                    // Pass and language are set before the features are collected, and the result
                    // is cleared last, so that the codes compared below can only come from the
                    // verifier.
                    s->pass_tag = 0x101;
                    s->language_mask = OCN_LANG_ENGLISH;
                    FRE_coll_feature(s.get());
                    FRE_hook_init(s.get());
                    clearResult(s.get());
                    whole += pc.verifier(s.get()) == 1 && s->result_code == want[0] && s->second_code == want[1];
                    DUVAD_free(img.pixels);
                }
                ocn_line_free(rec);
                if (one)
                    break;
            }
    std::printf("%s touching %d, read as the pair %d; the pair verifier alone accepts %d\n", pc.text, touched, right,
                whole);
    // Without this a pair that never merged would pass with nothing examined.
    EXPECT_GT(touched, 0) << pc.text;
    }
}

// Offers each rendered letter and digit to the pair verifiers that list its shape key and limits
// how many are accepted. A key can belong to several pairs: 1108 is listed for rr, ur and ru.
TEST_F(TouchingR, SingleCharactersAreNotTakenForThePair)
{
    std::vector<int> offered(pairCases().size()), taken(pairCases().size());
    forEachRendering("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", fourFaces(),
                     [&](char, FRE_CHAR_STATE& s) {
                         for (size_t i = 0; i < pairCases().size(); ++i) {
                             const PairCase& pc = pairCases()[i];
                             if (std::find(pc.keys.begin(), pc.keys.end(), s.shape_key) == pc.keys.end())
                                 continue;
                             ++offered[i];
                             // The same state goes through several verifiers in turn, so what an
                             // earlier one wrote must be removed first.
                             clearResult(&s);
                             // Any acceptance counts against the pair, whatever codes were
                             // written.
                             taken[i] += pc.verifier(&s) == 1;
                         }
                     });
    for (size_t i = 0; i < pairCases().size(); ++i) {
        // A pair that was offered nothing gets a share of 0 and passes, which also avoids dividing
        // by zero.
        const double share = offered[i] ? 100.0 * taken[i] / offered[i] : 0.0;
        std::printf("%s accepts %d of %d single characters of its keys (%.2f%%)\n", pairCases()[i].text, taken[i],
                    offered[i], share);
        EXPECT_LE(share, 2.0) << pairCases()[i].text;
    }
}

namespace {

// r m drawn as a bar over four stems, 3 columns each, a white column at
// either side: the r's space 7 wide, the m's counters 4 and 4 + d.
ByteImage fourStems(int h, int d)
{
    // The row is 29 + d wide, with stems starting at columns 1, 11, 18 and 25 + d. With d = 1 the
    // m's counters are 4 and 5 columns.
    const std::string stem = "###", row = "." + stem + std::string(7, '.') + stem + std::string(4, '.') + stem +
                                          std::string(4 + d, '.') + stem + ".";
    std::vector<std::string> rows(h, row);
    // Turns the top three rows into the bar that joins the stems, so h must be at least 3.
    for (int r = 0; r < 3; ++r)
        rows[r] = "." + std::string(row.size() - 2, '#') + ".";
    return ByteImage(rows);
}

// Makes a region run from just under the three-row bar to the bottom row. For h = 24 that is rows
// 3 to 23 with the middle at 12.
void tallRegion(FRE_REGION& g, int h)
{
    g.first_row = 3;
    g.last_row = static_cast<int16_t>(h - 1);
    g.mid_row = static_cast<int16_t>(h / 2);
}

} // namespace

TEST_F(TouchingR, RmCountersMayDifferByOneUpTo24RowsAndByTwoAbove)
{
    struct Case {
        int16_t key;
        int h, d;
        int want;
    };
    // key 1107: two bottom bays under a small top bay; key 1117: a bottom
    // bay and two loops, where 2 is allowed whatever the height; key 1108
    // is not the pair's
    const std::vector<Case> cases = {
        {1107, 24, 1, 1}, {1107, 24, 2, 0}, {1107, 25, 2, 1}, {1107, 25, 3, 0}, {1107, 24, 0, 1},
        {1117, 24, 2, 1}, {1117, 25, 3, 0}, {1108, 24, 1, 0},
    };
    // The features are set by hand, not collected from the image, so each case fixes exactly what
    // the verifier sees. Key 1107 with d = 2 is refused at 24 rows and accepted at 25, while 1117
    // accepts it at 24.
    for (const Case& c : cases) {
        ByteImage img = fourStems(c.h, c.d);
        StatePtr s = stateOf(img.image);
        s->shape_key = c.key;
        s->black_parts->count = 1;
        clearResult(s.get());
        if (c.key == 1117) {
            s->deep_bottom_bays->count = 1;
            s->loops->count = 2;
            tallRegion(s->loops->regions[0], c.h);
            tallRegion(s->loops->regions[1], c.h);
        } else {
            // Key 1108 comes through here too and gets the same bays as 1107, so its refusal at h
            // 24, d 1 rests on the key alone.
            s->deep_top_bays->count = 1;
            s->deep_top_bays->regions[0].last_row = 1;
            s->deep_top_bays->regions[0].wide_len = 1;
            s->deep_bottom_bays->count = 2;
            s->deep_bottom_bays->regions[0].single_bay = 1;
            tallRegion(s->deep_bottom_bays->regions[1], c.h);
        }
        // Both layouts have a first bottom bay, so it is filled here for either branch.
        tallRegion(s->deep_bottom_bays->regions[0], c.h);
        const std::string what = std::to_string(c.key) + " h " + std::to_string(c.h) + " d " + std::to_string(c.d);
        EXPECT_EQ(FRE_2char_rm(s.get()), c.want) << what;
        if (c.want) {
            EXPECT_EQ(s->result_code, 'r') << what;
            EXPECT_EQ(s->second_code, 'm') << what;
            EXPECT_EQ(s->code_count, 2) << what;
            EXPECT_TRUE(s->verifier_flags & 4) << what;
        } else {
            // A refusal must leave the cleared result untouched, with no half-written pair.
            EXPECT_EQ(s->code_count, 0) << what;
        }
    }
}

TEST_F(TouchingR, RuNeedsTheWidthOfOnePointSixHeights)
{
    struct Case {
        int h, w;
        int want;
    };
    // The limit is met exactly by 20 x 32, 15 x 24 and 25 x 40, as 1.6 times 20, 15 and 25 gives
    // 32, 24 and 40. One column less, 31 or 39, is refused.
    const std::vector<Case> cases = {{20, 32, 1}, {20, 31, 0}, {15, 24, 1}, {25, 40, 1}, {25, 39, 0}};
    for (const Case& c : cases) {
        // path B: the u's bowl a deep top bay right of the space under the r's arm
        HandSetBar bar(c.h, c.w, 1107);
        FRE_CHAR_STATE* s = bar.s.get();
        clearResult(s);
        s->deep_top_bays->count = 1;
        s->deep_top_bays->regions[0].last_row = static_cast<int16_t>(c.h - 1);
        // The top bay is centred at three quarters of the width and the bottom bay at one quarter,
        // columns 24 and 8 for a width of 32, which puts the u's bowl right of the r's space.
        s->deep_top_bays->regions[0].gravity_col = static_cast<int16_t>(3 * c.w / 4);
        s->deep_top_bays->regions[0].wide_len = 6;
        s->deep_bottom_bays->count = 1;
        s->deep_bottom_bays->regions[0].first_row = 1;
        s->deep_bottom_bays->regions[0].gravity_col = static_cast<int16_t>(c.w / 4);
        s->deep_bottom_bays->regions[0].wide_len = 6;
        EXPECT_EQ(FRE_2char_ru(s), c.want) << c.h << " x " << c.w;
        if (c.want) {
            EXPECT_EQ(s->result_code, 'r');
            EXPECT_EQ(s->second_code, 'u');
        }
    }
}

namespace {

// A pair read whole shares its record's box (30 columns, 30 rows; the
// original box 30 columns further right) and moves the line between the
// two: equal shares of 15, then per pair the move below.
TEST_F(TouchingR, APairReadWholeMovesItsCutLine)
{
    // Box edges are inclusive, so 100 to 129 is 30 columns. An unmoved cut leaves column 114 in
    // both boxes; a moved one starts the second box just after the first. A third of 15 is 5,
    // giving 109 for rm and 119 for Wi, and a sixth of 30 rows lowers the r's top from 20 to 25.
    struct Case {
        char16_t first, second;
        OCN_RECT wantFirst, wantSecond; // working boxes; the original ones follow them 100 columns on
    } cases[] = {
        {u't', u'r', {100, 20, 114, 49}, {114, 25, 129, 49}}, // r's top lowered by a sixth
        {u'r', u't', {100, 25, 114, 49}, {114, 20, 129, 49}}, // r's top lowered by a sixth
        {u'r', u'm', {100, 20, 109, 49}, {110, 20, 129, 49}}, // r narrowed by a third of its share
        {u'W', u'i', {100, 20, 119, 49}, {120, 20, 129, 49}}, // W widened by a third of its share
        {u'r', u'r', {100, 20, 114, 49}, {114, 20, 129, 49}}, // no move
    };
    for (const Case& c : cases) {
        OCN_CHAR* rec = ocn_char_alloc();
        rec->box = {100, 20, 129, 49};
        rec->deskew_box = {200, 20, 229, 49};
        ByteImage img = ByteImage::solid(30, 30);
        StatePtr s = stateOf(img.image);
        FRE_write_result(s.get(), c.first, c.second, 0, 2);
        s->pass_tag = 0x0101;
        ASSERT_EQ(SaveRecogChar(&img.image, s.get(), rec), 1);
        OCN_CHAR* second = rec->next;
        // The second letter is expected as a new record linked after the first; the checks below
        // read through it, so the test must stop here if it is missing.
        ASSERT_NE(second, nullptr);
        // The shift applies to columns only, because the two boxes of a record share their rows in
        // this test.
        const auto same = [](const OCN_RECT& got, const OCN_RECT& want, int shift) {
            return got.left == want.left + shift && got.top == want.top && got.right == want.right + shift &&
                   got.bottom == want.bottom;
        };
        const std::string pair{static_cast<char>(c.first), static_cast<char>(c.second)};
        EXPECT_EQ(rec->codes[0], c.first) << pair;
        EXPECT_EQ(second->codes[0], c.second) << pair;
        EXPECT_TRUE(same(rec->box, c.wantFirst, 0)) << pair << " first " << rec->box.left << "," << rec->box.top
                                                    << "," << rec->box.right;
        EXPECT_TRUE(same(second->box, c.wantSecond, 0))
            << pair << " second " << second->box.left << "," << second->box.top << "," << second->box.right;
        EXPECT_TRUE(same(rec->deskew_box, c.wantFirst, 100)) << pair;
        EXPECT_TRUE(same(second->deskew_box, c.wantSecond, 100)) << pair;
        // The second record is freed through its own pointer, taken before rec goes.
        ocn_char_free(second);
        ocn_char_free(rec);
    }
}

} // namespace
