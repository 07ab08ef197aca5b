// Symbol verifiers of the parentheses, the equals sign and the exclamation
// and question marks: their edge rules on drawn marks.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using SymbolsParenthesesMarks = RecogTest;

// Two parts over one blank band; part p covers rows top..bottom and
// columns left..right.
void twoParts(FRE_CHAR_STATE* s, std::array<std::array<int, 4>, 2> boxes, int bandFirst, int bandLast)
{
    s->shape_key = 0;
    s->black_parts->count = 2;
    s->blank_bands[0] = 1;
    s->blank_bands[1] = static_cast<int16_t>(bandFirst);
    s->blank_bands[2] = static_cast<int16_t>(bandLast);
    for (int p = 0; p < 2; ++p) {
        FRE_BLACK_PART& part = s->black_parts->parts[p];
        part = FRE_BLACK_PART{};
        part.top_row = static_cast<int16_t>(boxes[p][0]);
        part.bottom_row = static_cast<int16_t>(boxes[p][1]);
        part.left_col = static_cast<int16_t>(boxes[p][2]);
        part.right_col = static_cast<int16_t>(boxes[p][3]);
        part.area = static_cast<int16_t>((boxes[p][1] - boxes[p][0] + 1) * (boxes[p][3] - boxes[p][2] + 1));
    }
    s->result_code = 0;
    s->verifier_flags = 0;
}


// A '<' of h rows and w columns: a two-pixel stroke from the top right to
// the left edge at the middle row and back to the bottom right.
std::vector<std::string> lessRows(int h, int w)
{
    std::vector<std::string> rows;
    const int m = (h - 1) / 2;
    for (int r = 0; r < h; ++r) {
        const int d = r <= m ? m - r : r - m;
        const int far = r <= m ? m : h - 1 - m;
        const int c = far ? (w - 2) * d / far : 0;
        std::string row(w, '.');
        row[c] = row[std::min(c + 1, w - 1)] = '#';
        rows.push_back(row);
    }
    return rows;
}

void strokesOf(FRE_CHAR_STATE* s, int right, int left)
{
    s->right_stroke = static_cast<int16_t>(right);
    s->left_stroke = static_cast<int16_t>(left);
}

void topAt(FRE_CHAR_STATE* s, int left, int right)
{
    s->top_left_col = static_cast<int16_t>(left);
    s->top_right_col = static_cast<int16_t>(right);
}

// The state of a one-part figure under `key`, its corner columns read off
// its top and bottom rows and no result written yet.
void oneFigure(FRE_CHAR_STATE* s, int16_t key)
{
    s->shape_key = key;
    s->black_parts->count = 1;
    const int h = s->height;
    s->top_left_col = static_cast<int16_t>(fre::LeftmostBk(s, 0));
    s->top_right_col = static_cast<int16_t>(fre::RightmostBk(s, 0));
    s->bottom_left_col = static_cast<int16_t>(fre::LeftmostBk(s, h - 1));
    s->bottom_right_col = static_cast<int16_t>(fre::RightmostBk(s, h - 1));
    s->result_code = 0;
    s->verifier_flags = 0;
    for (uint16_t& c : s->candidates)
        c = kUntouchedCandidate;
}

} // namespace

TEST_F(SymbolsParenthesesMarks, EqualsSignMustBeWiderThanOneAndAHalfTimesItsHeight)
{
    // h = 10: 2w > 3h needs w of 16 or more
    struct Case {
        int w, want;
    } cases[] = {{15, 0}, {16, 1}};
    for (const Case& c : cases) {
        std::vector<std::string> rows(10, std::string(c.w, '.'));
        rows[0] = rows[1] = rows[8] = rows[9] = std::string(c.w, '#');
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        twoParts(s.get(), {{{0, 1, 0, c.w - 1}, {8, 9, 0, c.w - 1}}}, 2, 7);
        EXPECT_EQ(FRE_equals_sign(s.get()), c.want) << c.w;
        EXPECT_EQ(s->result_code, c.want ? '=' : 0) << c.w;
    }
}

TEST_F(SymbolsParenthesesMarks, ExclamationMarkNeedsALongStroke)
{
    // h = 24, h/2 = 12, h/3 + 1 = 9: the stroke must give more than 9
    // single-run rows in rows 0..12
    struct Case {
        int strokeRows, want;
    } cases[] = {{9, 0}, {10, 1}, {16, 1}};
    for (const Case& c : cases) {
        std::vector<std::string> rows(24, "......");
        for (int r = 0; r < c.strokeRows; ++r)
            rows[r] = "..##..";
        for (int r = 21; r < 24; ++r)
            rows[r] = "..##..";
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        // the upper part reaches below h/2 whatever its drawn length
        twoParts(s.get(), {{{0, 17, 2, 3}, {21, 23, 2, 3}}}, 18, 20);
        s->left_stroke = 1;
        s->right_stroke = -1;
        EXPECT_EQ(FRE_exclamation_mark(s.get()), c.want) << c.strokeRows << " rows";
        EXPECT_EQ(s->result_code, c.want ? '!' : 0) << c.strokeRows << " rows";
    }
}

TEST_F(SymbolsParenthesesMarks, TallLessThanSignOffersTheParenthesis)
{
    // key 1100: from 19 rows, a sign more than 2.5 times as tall as wide is
    // doubtful and offers '('
    struct Case {
        int h, w;
        uint16_t flags, candidate;
    } cases[] = {{18, 7, 32, kUntouchedCandidate}, {19, 7, 8, '('}, {19, 8, 32, kUntouchedCandidate}};
    for (const Case& c : cases) {
        ByteImage img(lessRows(c.h, c.w));
        StatePtr s = stateOf(img.image);
        oneFigure(s.get(), 1100);
        s->foot_right = 1;
        EXPECT_EQ(FRE_less_than_sign(s.get()), 1) << c.h << " x " << c.w;
        EXPECT_EQ(s->result_code, '<') << c.h << " x " << c.w;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.h << " x " << c.w;
        EXPECT_EQ(s->candidates[0], c.candidate) << c.h << " x " << c.w;
    }
}

TEST_F(SymbolsParenthesesMarks, ComparisonSignsRefuseMisplacedOrFoldedFigures)
{
    struct Case {
        const char* what;
        int (*verifier)(FRE_CHAR_STATE*);
        int16_t key;
        bool mirrored;
        void (*set)(FRE_CHAR_STATE*);
        int want;
    } cases[] = {
        {"plain", FRE_less_than_sign, 1100, false, [](FRE_CHAR_STATE*) {}, 1},
        {"no bottom right foot", FRE_less_than_sign, 1100, false, [](FRE_CHAR_STATE* s) { s->foot_right = 0; }, 0},
        {"a loop", FRE_less_than_sign, 1100, false, [](FRE_CHAR_STATE* s) { s->loops->count = 1; }, 0},
        {"a slope change", FRE_less_than_sign, 1100, false, [](FRE_CHAR_STATE* s) { s->left_profile[10] = 1; }, 0},
        {"a left step turning in above the tip", FRE_less_than_sign, 1100, false,
         [](FRE_CHAR_STATE* s) {
             s->left_jumps[0] = 1;
             s->left_jumps[1] = -2;
         },
         0},
        {"key of no comparison sign", FRE_less_than_sign, 1300, false, [](FRE_CHAR_STATE*) {}, 0},
        {"the mirror as '>' on key 3300, lines (-5, 5)", FRE_greater_than_sign, 3300, true,
         [](FRE_CHAR_STATE* s) { strokesOf(s, -5, 5); }, 1},
        // the top neither placed nor near w/3 + w/12: only the lines (-5, 5) accept
        {"'>' on key 3300, top far right, lines (-5, 5)", FRE_greater_than_sign, 3300, true,
         [](FRE_CHAR_STATE* s) {
             topAt(s, 10, 11);
             strokesOf(s, -5, 5);
         },
         1},
        {"'>' on key 3300, top far right, lines (-1, 1)", FRE_greater_than_sign, 3300, true,
         [](FRE_CHAR_STATE* s) { topAt(s, 10, 11); }, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = lessRows(19, 12);
        if (c.mirrored)
            for (std::string& r : rows)
                r.assign(r.rbegin(), r.rend());
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        oneFigure(s.get(), c.key);
        s->foot_right = c.mirrored ? 0 : 1;
        strokesOf(s.get(), -1, 1);
        c.set(s.get());
        EXPECT_EQ(c.verifier(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? (c.mirrored ? '>' : '<') : 0) << c.what;
    }
}
