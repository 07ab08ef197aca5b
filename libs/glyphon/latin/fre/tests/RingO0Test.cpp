// The ring group o, O, 0: its paths on states set by hand, and rendered
// rings read in their carrier lines after a letter and after a digit.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using RingO0 = RecogTest;

// A candidate slot that still holds this value was not written. The refused cases expect it in the
// three slots checked, together with code 0 and flags 0.
constexpr uint16_t kRingUntouched = kUntouchedCandidate;

// The state is filled field by field instead of from an image, so that a case can change one
// condition at a time. The setters overwrite what the constructor prepared and a case may
// overwrite them in turn, so the order of calls matters.
struct Ring : HandSetBar {
    using HandSetBar::HandSetBar;
    void profiles(std::initializer_list<int16_t> left, std::initializer_list<int16_t> right)
    {
        // Both lists hold columns counted from the left edge and fill the profiles from slot 0;
        // slots past the end of a list keep what they held.
        int i = 0;
        for (int16_t v : left)
            s->left_profile[i++] = v;
        i = 0;
        for (int16_t v : right)
            s->right_profile[i++] = v;
    }
    // A bay open at the top from row 1 down to `last`, its mouth 1 column.
    void topBay(int last)
    {
        s->deep_top_bays->count = 1;
        FRE_REGION& b = s->deep_top_bays->regions[0];
        b.kind = 0;
        b.first_row = 1;
        b.last_row = static_cast<int16_t>(last);
        b.open_start = 7;
        b.open_end = 8;
    }
    // Two black halves spanning `left` and `right` rows.
    void halves(int left, int right)
    {
        // Key -1 replaces the key given to the constructor. Both parts start at row 0, so the
        // bottom row is also the span that is measured against h - h/8.
        s->shape_key = -1;
        s->black_parts->count = 2;
        s->black_parts->parts[0].top_row = 0;
        s->black_parts->parts[0].bottom_row = static_cast<int16_t>(left);
        s->black_parts->parts[1].top_row = 0;
        s->black_parts->parts[1].bottom_row = static_cast<int16_t>(right);
        s->right_stroke = -5;
        s->left_stroke = 4;
    }
};

} // namespace

TEST_F(RingO0, PathsOnStatesSetByHand)
{
    struct Case {
        const char* what;
        int h, w;
        int16_t key;
        // The setters may capture straight and round by reference because the table and both
        // lambdas live in the same scope.
        std::function<void(Ring&)> set;
        int want;
        uint16_t code, flags, c0, c1, c2;
    };
    const uint16_t U = kRingUntouched;
    // bowed with straight sides, and bowed with round sides (w = 16: w/12 = 1)
    const auto straight = [](Ring& r) { r.profiles({1, 0, 0, 0, 1}, {14, 15, 15, 15, 14}); };
    // The rows are 10, 14, 16, 14 and 10 columns wide, against 14, 16, 16, 16 and 14 with straight
    // sides. With the same key, size and bay, this difference alone decides whether o or 0 comes
    // first.
    const auto round = [](Ring& r) { r.profiles({3, 1, 0, 1, 3}, {12, 14, 15, 14, 12}); };
    const std::vector<Case> cases = {
        {"open at the top, straight sides: 0 first with o, O, n", 20, 16, 1101,
         [&](Ring& r) {
             straight(r);
             r.topBay(16);
         },
         1, '0', 9, 'o', 'O', 'n'},
        {"open at the top, round sides: o first with O, 0", 20, 16, 1101,
         [&](Ring& r) {
             round(r);
             r.topBay(16);
         },
         1, 'o', 25, 'O', '0', U},
        {"the round ring after a digit: 0 first", 20, 16, 1101,
         [&](Ring& r) {
             round(r);
             r.topBay(16);
             // Only the class of the character before differs from the previous case: 0 moves
             // ahead of o and O, and the flags go from 25 to 9, losing bit 16.
             r.s->prev_char_class = 2;
         },
         1, '0', 9, 'o', 'O', U},
        {"the round ring twice as tall as wide: 0 first", 32, 16, 1101,
         [&](Ring& r) {
             // At h = 32 and w = 16 the height is exactly 2w, which already gives the order seen
             // after a digit, with no character class set.
             round(r);
             r.topBay(27);
         },
         1, '0', 9, 'o', 'O', U},
        {"the straight ring after a digit: 0 with n", 20, 16, 1101,
         [&](Ring& r) {
             straight(r);
             r.topBay(16);
             r.s->prev_char_class = 2;
         },
         1, '0', 9, 'o', 'O', 'n'},
        {"a top bay reaching down only to h/2 is refused", 20, 16, 1101,
         [&](Ring& r) {
             // With h = 20 the bay ends at row 10 = h/2, and reaching that row is not enough; the
             // same ring with its bay down to row 16 is accepted above.
             round(r);
             r.topBay(10);
         },
         0, 0, 0, U, U, U},
        {"a foot refuses every path", 20, 16, 1101,
         [&](Ring& r) {
             round(r);
             r.topBay(16);
             // The rest of the state is the accepted round ring, so the foot alone causes the
             // refusal.
             r.s->foot_left = 2;
         },
         0, 0, 0, U, U, U},
        // key -1: h = 24, h - h/8 = 21
        {"two halves spanning h - h/8 with lines (-5, 4)", 24, 16, -1, [](Ring& r) { r.halves(21, 21); }, 1, 'o', 9,
         'O', '0', U},
        {"one half a row shorter", 24, 16, -1, [](Ring& r) { r.halves(21, 20); }, 0, 0, 0, U, U, U},
        {"the halves with straight lines", 24, 16, -1,
         [](Ring& r) {
             r.halves(21, 21);
             // These lines must come after halves(), which sets the leaning pair -5 and 4. The
             // spans stay at the accepted 21 rows, so the refusal comes from the lines.
             r.s->right_stroke = -1;
             r.s->left_stroke = 1;
         },
         0, 0, 0, U, U, U},
        {"the halves twice as tall as wide: 0 first", 32, 16, -1, [](Ring& r) { r.halves(29, 29); }, 1, '0', 9, 'o',
         'O', U},
        // one loop of four rows: too short for the main steps, too tall for the fallback
        {"a four-row loop falls back and is refused", 20, 16, 1109,
         [&](Ring& r) {
             round(r);
             r.s->loops->count = 1;
             FRE_REGION& l = r.s->loops->regions[0];
             l.first_row = 8;
             l.last_row = 11;
             l.mid_row = 9;
             l.mid_right = 12;
             l.wide_len = 8;
         },
         0, 0, 0, U, U, U},
    };
    for (const Case& c : cases) {
        // A new state for each case keeps the fields set by one from reaching the next.
        Ring r(c.h, c.w, c.key);
        c.set(r);
        EXPECT_EQ(FRE_latin_O0(r.s.get()), c.want) << c.what;
        EXPECT_EQ(r.s->result_code, c.code) << c.what;
        EXPECT_EQ(r.s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(r.s->candidates[0], c.c0) << c.what;
        EXPECT_EQ(r.s->candidates[1], c.c1) << c.what;
        EXPECT_EQ(r.s->candidates[2], c.c2) << c.what;
    }
}

// Each ring of the carrier lines (four faces, x-heights of about 14, 20 and
// 28 pixels, four phases) read once more with a letter and with a digit
// before it: after a letter o or O must come first, after a digit 0.
TEST_F(RingO0, RingAfterALetterAndAfterADigit)
{
    // One count of rings serves both shares, since each ring is read twice, once after a letter
    // and once after a digit.
    struct Tally {
        int rings = 0, letterRight = 0, digitRight = 0;
    };
    std::map<char32_t, Tally> tally;
    for (char32_t ch : std::u32string(U"oO0"))
        for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                               LatinFace::LiberationSerif})
            for (double pt : {6.3, 9.0, 12.6})
                for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    auto line = renderLatinLine(carrierLine(ch), o);
                    ASSERT_TRUE(line);
                    OCN_IMAGE page = lineImage(*line);
                    OCN_LINE* rec = buildLineRecord(*line);
                    runLineDriver(page, rec);
                    // The truth is taken after the line driver has run, because a cut adds records
                    // to the list and truth[i] must belong to the i-th record as it now stands.
                    const auto truth = truthOfRecords(*line, rec);
                    const int16_t metrics[3] = {rec->x_height, rec->cap_height, rec->baseline};
                    const auto lineTop = static_cast<uint16_t>(rec->deskew_box.top);
                    size_t i = 0;
                    OCN_CHAR* previous = nullptr;
                    // The step runs on `continue` too, so previous and i keep pace with c over the
                    // records that are skipped.
                    for (OCN_CHAR* c = rec->char_list; c; previous = c, c = c->next, ++i) {
                        // Other letters of the carrier line are passed over, and so are records in
                        // which the ring touches a neighbour, whose truth has more than one
                        // character.
                        if (truth[i].size() != 1 || truth[i][0] != ch)
                            continue;
                        Tally& t = tally[ch];
                        ++t.rings;
                        for (uint16_t before : {uint16_t('n'), uint16_t('7')}) {
                            // The reading works on an unlinked copy, so the line's own record and
                            // list stay as the driver left them for the second reading and the
                            // records that follow.
                            OCN_CHAR again = *c;
                            again.next = nullptr;
                            OCN_CHAR_IMAGE img{};
                            ASSERT_EQ(GetRecogCharData(&page, &img, &again, previous, 1), 1);
                            // Mode 1 runs the first pass alone, so a ring it misses is not rescued
                            // by a later one. The pixels are freed only after this call has read
                            // them.
                            const bool read = FRE_RecogChar(&img, &again, before, metrics, lineTop, 1) == 1;
                            DUVAD_free(img.pixels);
                            // The copy still carries the codes from the driver's reading, so a
                            // failed reading must count as 0 here; otherwise the old answer could
                            // be scored as a new one.
                            const uint16_t first = read ? again.codes[0] : 0;
                            if (before == 'n')
                                t.letterRight += first == 'o' || first == 'O';
                            else
                                t.digitRight += first == '0';
                        }
                    }
                    ocn_line_free(rec);
                }
    std::printf("%-6s %8s %16s %16s\n", "ring", "rings", "o/O after n", "0 after 7");
    for (const auto& [ch, t] : tally) {
        // An entry is created only when a ring is counted, so the divisor is at least 1.
        const double letter = 100.0 * t.letterRight / t.rings, digit = 100.0 * t.digitRight / t.rings;
        std::printf("%-6c %8d %15.1f%% %15.1f%%\n", static_cast<char>(ch), t.rings, letter, digit);
        // This bound covers the drawn 0 as well: after n it must be read as o or O, and which of
        // the two is not checked. The share after 7 is printed for the three shapes but bounded
        // only for 0.
        EXPECT_GE(letter, 95.0) << static_cast<char>(ch);
        if (ch == U'0') {
            EXPECT_GE(digit, 95.0);
        }
    }
}
