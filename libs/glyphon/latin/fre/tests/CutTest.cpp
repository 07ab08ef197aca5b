// Cutting touching characters: the scan, the decision, the piece checks and
// merges on windows and pieces drawn by hand, and rendered touching pairs
// cut through the cut pass.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/Cutting.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;
using namespace fre::cut;
using namespace glyphon::testkit;

namespace {

using Cut = RecogTest;

// A window drawn from rows of '#' and '.', with its run table and a state
// whose pixel map holds the same picture.
struct Window {
    ByteImage img;
    StatePtr s;
    std::vector<uint8_t> pixels;
    std::unique_ptr<fre::cut::FRE_CUT_CONTEXT> ctx = std::make_unique<fre::cut::FRE_CUT_CONTEXT>();
    std::unique_ptr<FRE_RUN_TABLE> rt = std::make_unique<FRE_RUN_TABLE>();
    explicit Window(const std::vector<std::string>& rows) : img(rows), s(stateOf(img.image))
    {
        const int H = static_cast<int>(rows.size()), W = H ? static_cast<int>(rows[0].size()) : 0;
        pixels.assign(static_cast<size_t>(kWindowCols) * std::max(H, 1), 0);
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W && c < kWindowCols; ++c)
                pixels[static_cast<size_t>(r) * kWindowCols + c] = rows[r][c] == '#';
        *ctx = fre::cut::FRE_CUT_CONTEXT{};
        *rt = FRE_RUN_TABLE{};
        ctx->window = pixels.data();
        ctx->window_width = static_cast<int16_t>(W);
        ctx->window_height = static_cast<int16_t>(H);
        ctx->window_rows_allotted = static_cast<int16_t>(H);
        ctx->image_width = ctx->image_stride = static_cast<int16_t>(W);
        ctx->image_height = static_cast<int16_t>(H);
    }
    int cutting() { return fre::cut::cutting(s.get(), ctx.get(), rt.get()); }
    int win(int r, int c) const { return pixels[static_cast<size_t>(r) * kWindowCols + c]; }
};

std::vector<std::string> block(int h, int w, char ch = '#') { return std::vector<std::string>(h, std::string(w, ch)); }

// A piece record with its original box (left, top, right, bottom); the box
// is the same.
FRE_PIECE piece(uint16_t code, int l, int t, int r, int b, uint16_t cand = 0)
{
    FRE_PIECE p{};
    p.codes[0] = code;
    p.codes[5] = cand;
    p.box = p.deskew_box = OCN_RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                                    static_cast<int16_t>(b)};
    return p;
}

} // namespace

TEST_F(Cut, ScanEdgeCases)
{
    // a window one column wide or one row high answers 0
    EXPECT_EQ(Window(block(20, 1)).cutting(), 0);
    EXPECT_EQ(Window(block(1, 20)).cutting(), 0);
    // a single stroke whose top and bottom never change: no point, empty path
    {
        Window w(block(20, 12));
        EXPECT_EQ(w.cutting(), 1);
        EXPECT_EQ(w.ctx->point_count, 0);
        EXPECT_EQ(w.ctx->path_count, 0);
    }
    // a stroke that begins in column 1 without touching a run of column 0:
    // the point for column 0 cannot be placed and the scan fails
    {
        std::vector<std::string> rows = block(20, 12, '.');
        for (int r = 0; r < 20; ++r)
            for (int c = 1; c < 12; ++c)
                rows[r][c] = r >= 10 || c > 2 ? '#' : '.';
        for (int r = 0; r < 5; ++r)
            rows[r][0] = '#';
        for (int r = 0; r < 20; ++r)
            rows[r][1] = r >= 10 ? '#' : '.';
        EXPECT_EQ(Window(rows).cutting(), 0);
    }
}

TEST_F(Cut, ScanErasesASmallDotNearTheRightEdge)
{
    // a bar, then a dot of 3 pixels that begins in the last 7 columns and
    // reaches the last one
    std::vector<std::string> rows = block(24, 28, '.');
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 20; ++c)
            rows[r][c] = '#';
    rows[2][26] = rows[2][27] = rows[3][27] = '#';
    Window w(rows);
    ASSERT_EQ(w.cutting(), 1);
    EXPECT_EQ(w.win(2, 26) + w.win(2, 27) + w.win(3, 27), 0) << "erased from the window";
    EXPECT_EQ(px(w.s.get(), 2, 26) + px(w.s.get(), 2, 27) + px(w.s.get(), 3, 27), 0) << "and from the piece image";
    for (int k = 1; k <= w.ctx->point_count; ++k)
        EXPECT_LT(w.ctx->points[k].column, 26) << "no point on the erased dot";
    // a larger mark stays
    rows[4][26] = rows[4][27] = rows[5][27] = rows[6][27] = '#';
    Window big(rows);
    big.cutting();
    EXPECT_EQ(big.win(2, 26), 1);
}

TEST_F(Cut, DecisionPassesOverAPointBesideAForcedCut)
{
    Window w(block(24, 40));
    w.rt->count[0] = 0;
    auto& pts = w.ctx->points;
    w.ctx->point_count = 2;
    pts[1] = FRE_CUT_POINT{};
    pts[1].type = 6;
    pts[1].kind = 3;
    pts[1].column = 10;
    pts[2] = FRE_CUT_POINT{};
    pts[2].type = 1;
    pts[2].kind = 1;
    pts[2].column = 12;
    ASSERT_EQ(decision(w.ctx.get(), w.rt.get()), 1);
    ASSERT_EQ(w.ctx->path_count, 1);
    EXPECT_EQ(w.ctx->path[1], 1) << "the forced cut is chosen";
    EXPECT_EQ(w.ctx->flags[2], kFlagChosen) << "the kind-1 point two columns right is consumed, not chosen";
    // without points the path is empty
    w.ctx->point_count = 0;
    ASSERT_EQ(decision(w.ctx.get(), w.rt.get()), 1);
    EXPECT_EQ(w.ctx->path_count, 0);
}

TEST_F(Cut, PiecesMergeWhenTheyAreOneLetter)
{
    struct Case {
        const char* what;
        std::vector<FRE_PIECE> stored;
        FRE_PIECE current;
        int merged, count;
        uint16_t code, cand1;
    };
    const std::vector<Case> cases = {
        {"v v with tops within 3 become w", {piece('v', 0, 10, 9, 20)}, piece('v', 10, 13, 19, 20), 1, 1, 'w', 'W'},
        {"v v with tops 4 apart stay", {piece('v', 0, 10, 9, 20)}, piece('v', 10, 14, 19, 20), 0, 1, 'v', 0},
        {"r, n, l: the n and the l are one m", {piece('r', 0, 10, 5, 20), piece('n', 6, 10, 14, 20)},
         piece('l', 15, 12, 17, 20), 1, 2, 'm', 0},
        {"c then l level at top and bottom make a", {piece('c', 0, 10, 6, 20)}, piece('l', 7, 9, 9, 21), 1, 1, 'a',
         'o'},
        {"nothing stored: nothing merges", {}, piece('l', 0, 0, 2, 20), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FRE_PIECE pieces[kMaxPieces]{};
        int n = 0;
        for (const FRE_PIECE& p : c.stored)
            pieces[n++] = p;
        FRE_PIECE cur = c.current;
        EXPECT_EQ(FRE_newcut_combine(&n, pieces, &cur), c.merged) << c.what;
        EXPECT_EQ(n, c.count) << c.what;
        if (n > 0) {
            EXPECT_EQ(pieces[n - 1].codes[0], c.code) << c.what;
            EXPECT_EQ(pieces[n - 1].codes[5], c.cand1) << c.what;
            if (c.merged) {
                EXPECT_EQ(pieces[n - 1].deskew_box.right, c.current.deskew_box.right) << c.what << ": absorbs";
            }
        }
    }
}

TEST_F(Cut, PieceChecks)
{
    HandSetBar bar(20, 10, 1100);
    FRE_CHAR_STATE* s = bar.s.get();
    fre::cut::FRE_CUT_CONTEXT ctx{};
    ctx.image_width = 40;
    struct Case {
        const char* what;
        FRE_PIECE P, C;
        int suspicious, request;
    };
    const std::vector<Case> cases = {
        {"a comma level with its neighbour asks for a back-off", piece('o', 0, 10, 8, 20), piece(',', 9, 11, 11, 21),
         1, 1},
        {"a comma well below is no suspicion", piece('o', 0, 10, 8, 20), piece(',', 9, 18, 11, 24), 0, 0},
        {"i after a low narrow t", piece('t', 0, 14, 3, 30), piece('i', 4, 10, 12, 31), 1, 1},
        {"a semicolon high beside a letter without descender", piece('o', 0, 10, 8, 30), piece(';', 9, 11, 11, 19),
         1, 1},
        {"d whose top is 2 above the a's: a tall letter not clearly taller", piece('a', 0, 10, 8, 20),
         piece('d', 9, 8, 17, 20), 1, 0},
        {"d whose top is 3 above: not suspicious", piece('a', 0, 10, 8, 20), piece('d', 9, 7, 17, 20), 0, 0},
        {"l after an l, starting a third of its height lower", piece('l', 0, 10, 3, 30), piece('l', 4, 17, 7, 30), 1,
         1},
        {"J level with an n", piece('n', 0, 10, 8, 20), piece('J', 9, 10, 15, 20), 1, 1},
        {"r after an r of quite another size", piece('r', 0, 10, 4, 16), piece('r', 5, 10, 16, 30), 1, 1},
    };
    for (const Case& c : cases) {
        FRE_PIECE P = c.P, C = c.C;
        uint8_t request = 9;
        EXPECT_EQ(FRE_smart_cut_susp_check(s, &P, &C, &request), c.suspicious) << c.what;
        EXPECT_EQ(request, c.request) << c.what;
    }
    // a piece f after a pound sign of its height: the pound is the f
    s->right_bays->count = 1;
    s->left_bays->count = 0;
    s->foot_left = 0;
    s->foot_right = 3;
    FRE_PIECE P = piece(163, 0, 10, 8, 30), C = piece('f', 9, 10, 17, 30);
    uint8_t request = 0;
    EXPECT_EQ(FRE_smart_cut_susp_check(s, &P, &C, &request), 0);
    EXPECT_EQ(P.codes[0], 'f');
    // a comma, full stop, colon or exclamation mark is a piece only at the
    // component's right edge; a marker code never
    FRE_PIECE stored[kMaxPieces]{piece('o', 0, 10, 8, 20)};
    for (uint16_t code : {',', '.', ':', '!'}) {
        FRE_PIECE cur = piece(code, 9, 18, 11, 20);
        ctx.piece_right_x = 30;
        EXPECT_EQ(FRE_newcut_chk(s, &ctx, stored, 1, &cur, &request), 0) << static_cast<char>(code);
        ctx.piece_right_x = 40;
        EXPECT_EQ(FRE_newcut_chk(s, &ctx, stored, 1, &cur, &request), 1) << static_cast<char>(code);
    }
    FRE_PIECE marker = piece(8, 0, 10, 8, 20);
    EXPECT_EQ(FRE_newcut_chk(s, &ctx, stored, 0, &marker, &request), 0);
}

TEST_F(Cut, LetterClassesCoverAccentedLetters)
{
    struct Case {
        uint16_t code;
        int ascii, com;
    };
    const Case cases[] = {{'a', 3, 1}, {'b', 4, 1}, {'c', 3, 0}, {'A', 0, 1}, {'O', 0, 0}, {0xE9, 3, 1} /* é */,
                          {0xC7, 0, 0} /* Ç */, {0xFF, 4, 0} /* ÿ */, {0xD7, 0, -1} /* × */, {'1', 0, -1},
                          {0xFFFF, 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(fre_ascii_class(c.code), c.ascii) << c.code;
        EXPECT_EQ(fre_com_class(c.code), c.com) << c.code;
    }
}

TEST_F(Cut, BadComponentsLeaveTheCharacterAlone)
{
    const int16_t metrics[3] = {14, 20, 20};
    for (const auto& [h, w] : std::vector<std::pair<int, int>>{{1, 40}, {30, 1}, {2, 2}, {3, 300}}) {
        ByteImage img = ByteImage::solid(h, w);
        OCN_CHAR rec{};
        rec.box = rec.deskew_box = OCN_RECT{0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1)};
        rec.lang_mask = OCN_LANG_ENGLISH;
        const int r = FRE_Cut_recog(&img.image, &rec, 0, metrics, 0);
        if (h == 1 || w == 1) {
            EXPECT_EQ(r, 0) << h << "x" << w;
            EXPECT_EQ(rec.codes[0], 0);
            EXPECT_EQ(rec.next, nullptr);
        }
        for (OCN_CHAR* c = rec.next; c;) {
            OCN_CHAR* next = c->next;
            ocn_char_free(c);
            c = next;
        }
    }
}

TEST_F(Cut, TheFallbackHalvesAnOddComponentSharingTheMiddleColumn)
{
    // two rendered o's side by side, the last column of the first being the
    // first of the second: an odd width whose halves are the two letters
    LineOptions o;
    o.face = LatinFace::DejaVuSans;
    o.pointSize = 14;
    auto line = renderLatinLine("x o", o);
    ASSERT_TRUE(line);
    OCN_IMAGE page = lineImage(*line);
    OCN_LINE* rec = buildLineRecord(*line);
    ASSERT_EQ(LineHeightAnalysis(rec), 1u);
    OCN_CHAR* letter = rec->char_list->next;
    ASSERT_NE(letter, nullptr);
    OCN_CHAR_IMAGE one{};
    ASSERT_EQ(GetRecogCharData(&page, &one, letter, rec->char_list, 1), 1);
    const int w = one.width, h = one.height, W = 2 * w - 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * h, 0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const uint8_t b = one.bits == 8 ? one.pixels[static_cast<size_t>(r) * one.row_bytes + c] != 0
                                            : (one.pixels[static_cast<size_t>(r) * one.row_bytes + c / 8] >> (7 - c % 8)) & 1;
            pixels[static_cast<size_t>(r) * W + c] |= b;
            pixels[static_cast<size_t>(r) * W + c + w - 1] |= b;
        }
    DUVAD_free(one.pixels);
    OCN_CHAR_IMAGE both{};
    both.pixels = pixels.data();
    both.bits = 8;
    both.width = static_cast<int16_t>(W);
    both.height = static_cast<int16_t>(h);
    both.row_bytes = static_cast<int16_t>(W);
    OCN_CHAR* ch = letter;
    ch->box.right = static_cast<int16_t>(ch->box.left + W - 1);
    ch->deskew_box = ch->box;
    OCN_CHAR* after = ch->next;
    const int16_t metrics[3] = {rec->x_height, rec->cap_height, rec->baseline};
    StatePtr s(FRE_new_state());
    s->height = both.height;
    s->width = both.width;
    ASSERT_NE(CharOCRInit(s.get()), nullptr);
    ASSERT_EQ(FRE_average_cut(&both, ch, s.get(), metrics, rec->deskew_box.top), 1);
    OCN_CHAR* second = ch->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, after) << "linked directly after the character";
    EXPECT_EQ(ch->codes[0], 'o');
    EXPECT_EQ(second->codes[0], 'o');
    EXPECT_EQ(ch->pass, 8);
    EXPECT_EQ(second->pass, 8);
    EXPECT_EQ(ch->box.left, letter->box.left) << "the first half starts at the character's left";
    EXPECT_GE(ch->box.right, second->box.left) << "the halves share the middle column";
    EXPECT_EQ(second->box.right - ch->box.left, W - 1) << "the second half ends at the character's right";
    // an image too narrow or too low is not halved
    OCN_CHAR_IMAGE thin = both;
    thin.width = 1;
    EXPECT_EQ(FRE_average_cut(&thin, ch, s.get(), metrics, rec->deskew_box.top), 0);
    ocn_line_free(rec);
}

// After a failed piece the re-cut steps back one piece: the previous
// piece's left cut becomes the left cut again and the piece is loaded from
// there; at most two steps back, and none without a remembered piece.
TEST_F(Cut, AReCutBacksOffOnePieceAfterAFailedPiece)
{
    struct Case {
        const char* name;
        int16_t backoffs, histPos0, histPos1;
        int want;
    } cases[] = {
        {"first step back", 0, 2, 0, 1},
        {"third step back refused", 2, 2, 0, 0},
        {"nothing remembered", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Window w(block(24, 40));
        auto& ctx = *w.ctx;
        ctx.point_count = 3;
        for (int k = 1; k <= 3; ++k) {
            ctx.points[k] = FRE_CUT_POINT{};
            ctx.points[k].type = 2;
            ctx.points[k].column = static_cast<int16_t>(10 * k);
            ctx.path[k] = static_cast<int16_t>(k);
        }
        ctx.path_count = 3;
        // the piece from column 20 to 30 failed; the one before ran from 10 to 20
        ctx.left_point = 2;
        ctx.prev_path_pos = 3;
        ctx.hist_left[0] = 1;
        ctx.hist_pos[0] = c.histPos0;
        ctx.hist_pos[1] = c.histPos1;
        ctx.backoff_count = c.backoffs;
        int16_t done = 0, back = 1;
        const int r = FRE_re_cut(w.pixels.data(), w.s.get(), &ctx, w.rt.get(), &done, &back);
        EXPECT_EQ(r, c.want) << c.name;
        if (c.want != 1)
            continue;
        EXPECT_EQ(ctx.left_point, 1) << c.name;
        EXPECT_EQ(ctx.backoff_count, 1) << c.name;
        EXPECT_EQ(ctx.left_col, 10) << "the piece starts at the previous left cut";
        EXPECT_EQ(ctx.right_col, 30);
        EXPECT_EQ(w.s->width, 20);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(back, 0);
    }
}

// A re-cut searching between the left cut (column 10) and the failed right
// cut (column 30) meets a cut already on the path: 3 columns right of the
// left cut an ordinary one is passed over (the piece runs to the window's
// end) and a forced one is taken again (the piece ends at it); 5 columns
// right an ordinary one is taken again too.
TEST_F(Cut, AReCutTakesACutBesideTheLeftCutOnlyWhenForced)
{
    struct Case {
        uint8_t type;
        int16_t column;
        int right;
    } cases[] = {{2, 13, 40}, {6, 13, 13}, {2, 15, 15}};
    for (const auto& [type, column, right] : cases) {
        Window w(block(24, 40));
        auto& ctx = *w.ctx;
        const int16_t columns[] = {0, 10, column, 30};
        ctx.point_count = 3;
        for (int k = 1; k <= 3; ++k) {
            ctx.points[k] = FRE_CUT_POINT{};
            ctx.points[k].type = 2;
            ctx.points[k].column = columns[k];
            ctx.path[k] = static_cast<int16_t>(k);
            ctx.flags[k] = kFlagChosen;
        }
        ctx.points[2].type = type;
        ctx.path_count = 3;
        ctx.left_point = 1;
        ctx.prev_path_pos = 3;
        int16_t done = 0, back = 0;
        EXPECT_EQ(FRE_re_cut(w.pixels.data(), w.s.get(), &ctx, w.rt.get(), &done, &back), 1) << int{type};
        EXPECT_EQ(done, 0) << int{type};
        EXPECT_EQ(ctx.left_col, 10) << int{type};
        EXPECT_EQ(ctx.right_col, right) << "type " << int{type};
    }
}
