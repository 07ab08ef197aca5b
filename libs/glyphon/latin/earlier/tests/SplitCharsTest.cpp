// Characters split by a band of white rows: drawn pieces featured as the
// normal pass features them, and hand-set states for the exits no drawing
// reaches cleanly.
#include "HandState.h"
#include "RenderedRecords.h"

#include <map>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using SplitChars = fretest::RecogTest;

std::vector<std::string> rows(std::initializer_list<std::pair<int, std::string>> runs)
{
    std::vector<std::string> out;
    for (const auto& [n, row] : runs)
        for (int i = 0; i < n; ++i)
            out.push_back(row);
    return out;
}

} // namespace

TEST_F(SplitChars, DrawnPieces)
{
    struct Case {
        const char* what;
        std::vector<std::string> image;
        int charType;
        int answer;
        uint16_t code;
        int16_t note; // retry note after the answer
    };
    const std::string bar(16, '#');
    const std::vector<Case> cases = {
        // two equal bars, wider than high, the gap at least twice their height
        {"wide bars", rows({{2, bar}, {5, std::string(16, '.')}, {2, bar}}), 2, 1, '=', 0},
        {"colon", rows({{4, "..####.."}, {6, "........"}, {4, "..####.."}}), 2, 1, ':', 0},
        {"colon, the lower dot a row taller", rows({{4, "..####.."}, {6, "........"}, {5, "..####.."}}), 2, 1, ':',
         0},
        // three pieces: not for the split-character rules (and the overlap
        // retry needs a through region)
        {"three pieces", rows({{3, "##....##"}, {4, "........"}, {3, "..####.."}}), 2, 0, 0, 0},
        // a dot over a wide ring: the ring's shape is noted, nothing read
        {"a wide loop under a dot",
         rows({{2, "......#....."},
               {3, "............"},
               {2, "############"},
               {6, "##........##"},
               {2, "############"}}),
         2, 0, 0, 4},
    };
    for (const Case& c : cases) {
        fretest::ByteImage img(c.image);
        fretest::StatePtr s = featured(img, c.charType);
        ASSERT_EQ(s->shape_key, 0) << c.what;
        s->defect_mark = 1; // cleared on entry
        EXPECT_EQ(FRE_hzn_broken_char_recog(10, 15, 15, s.get()), c.answer) << c.what;
        if (c.answer) {
            EXPECT_EQ(s->result_code, c.code) << c.what;
        } else {
            EXPECT_EQ(s->result_code, 0) << c.what;
        }
        EXPECT_EQ(s->defect_mark, c.note) << c.what;
    }
}

TEST_F(SplitChars, HandSetExits)
{
    // A short two-piece shape: marker 8, never in the cut pass.
    auto piece = [] {
        Hand h(20, 12, 0);
        h.band(6, 7);
        h.part(0, 0, 5, 2, 9, 30);
        h.part(1, 8, 19, 2, 9, 60);
        h.orderParts();
        h->diff_sum_bottom_left = 2;
        h->foot_right = 2;
        h.cols(2, 9, 2, 9);
        Hand::edges(h->right_profile, {9, 9, 9, 5, 9});
        return h;
    };
    struct Case {
        const char* what;
        uint16_t passMode;
        int blankBands;
        int answer;
        uint16_t code;
    };
    const std::vector<Case> cases = {
        {"normal pass", 1, 1, 1, 8},
        {"cut pass", 8, 1, 0, 0},
        {"two bands", 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        Hand h = piece();
        h->pass_tag = static_cast<uint16_t>(0x100 | c.passMode);
        h->blank_bands[0] = static_cast<int16_t>(c.blankBands);
        EXPECT_EQ(FRE_hzn_broken_char_recog(10, 15, 15, h.get()), c.answer) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.answer) {
            EXPECT_EQ(h->verifier_flags, 1) << c.what;
        }
    }
    // Three parts: not for the split-character rules; with a through region
    // the overlap retry takes the image (the engine step it adds shows it)
    Hand three(20, 12, 0);
    three.band(8, 9);
    three.part(0, 0, 19, 0, 11, 120);
    three.part(1, 2, 4, 3, 5, 9);
    three.part(2, 12, 14, 3, 5, 9);
    three.orderParts();
    three->kern_count = 1;
    EXPECT_EQ(FRE_broken(three.get()), 0);
    FRE_hzn_broken_char_recog(10, 15, 15, three.get());
    EXPECT_NE(three->pass_tag & 0x1000, 0) << "the overlap retry ran";
    // a part list whose order was never filled: the retry answers 0
    for (uint16_t& o : three->black_parts->order)
        o = 0xFFFF;
    three->pass_tag = 0x101;
    EXPECT_EQ(FRE_hzn_broken_char_recog(10, 15, 15, three.get()), 0);
    EXPECT_EQ(three->pass_tag, 0x101);
    three.orderParts();
    three->kern_count = 0;
    three->pass_tag = 0x101;
    EXPECT_EQ(FRE_hzn_broken_char_recog(10, 15, 15, three.get()), 0);
    EXPECT_EQ(three->pass_tag, 0x101) << "no retry without a through region";

    // Odd pieces, the slots past the parts' count and a band past
    // the image read as zeros or fail: no exit reads outside the state.
    Hand odd(6, 4, 0);
    odd.band(5, 9);
    odd.part(0, 0, 1, 0, 3, 4);
    odd.orderParts();
    EXPECT_EQ(FRE_hzn_broken_char_recog(10, 15, 15, odd.get()), 0);
    int16_t coords[4] = {-1, -1, -1, -1};
    UpDnCoord(odd.get(), 0, 0, 5, coords, 4); // part 5 does not exist
    UpDnCoord(odd.get(), 1, 0, 0, coords, 4); // slot 1 lies past the array
    EXPECT_EQ(coords[0], -1);
    Hand two(20, 12, 0);
    two.part(0, 0, 4, 3, 6, 12);
    two.part(1, 9, 19, 2, 9, 60);
    UpDnCoord(two.get(), 0, 0, 1, coords, 4);
    EXPECT_EQ(coords[0], 4);
    EXPECT_EQ(coords[1], 4);
    EXPECT_EQ(coords[2], 5);
    EXPECT_EQ(coords[3], 9);
}

TEST_F(SplitChars, SpecialIReadsTheAccentOverTheStem)
{
    // i, i grave, i acute and i circumflex in the four faces: the record
    // split by its band, measured in the upper piece's box, reads as the
    // letter its mark makes; a plain dot makes a plain i.
    struct Letter {
        char32_t ch;
        uint16_t code;
        double share; // held
    } letters[] = {{U'i', 'i', 100.0}, {U'\u00ec', 236, 80.0}, {U'\u00ed', 237, 80.0}, {U'\u00ee', 238, 80.0}};
    for (const Letter& l : letters) {
        int reached = 0, right = 0;
        std::map<int, int> codes;
        forEachSetting([&](const glyphon::testkit::LineOptions& o) {
            forEachRecord(
                glyphon::testkit::carrierLine(l.ch), o, OCN_LANG_ENGLISH,
                [&](const RecordView&, FRE_CHAR_STATE& s) {
                    if (s.shape_key != 0 || s.black_parts->count != 2)
                        return;
                    ++reached;
                    const FRE_BLACK_PART mark = s.black_parts->parts[0];
                    ASSERT_EQ(FRE_special_i(&s), 1);
                    EXPECT_EQ(s.verifier_flags, 32);
                    // the state keeps the mark's box
                    EXPECT_EQ(s.height, mark.bottom_row - mark.top_row + 1);
                    EXPECT_EQ(s.width, mark.right_col - mark.left_col + 1);
                    ++codes[s.result_code];
                    right += s.result_code == l.code;
                },
                [&](const std::vector<char32_t>& t) { return t.size() == 1 && t[0] == l.ch; });
        });
        std::printf("U+%04X: %d of %d read right;", static_cast<unsigned>(l.ch), right, reached);
        for (const auto& [code, n] : codes)
            std::printf(" %d x%d", code, n);
        std::printf("\n");
        ASSERT_GT(reached, 0);
        EXPECT_GE(100.0 * right / reached, l.share) << static_cast<unsigned>(l.ch);
    }
}

TEST_F(SplitChars, SpecialIWithAFirstPartOutsideTheImage)
{
    // A part record that does not fit the image leaves the state as it is.
    Hand h(rows({{3, "..##.."}, {2, "......"}, {8, "..##.."}}));
    h->black_parts->count = 2;
    h.part(0, 0, 2, 2, 3, 6);
    h.part(1, 5, 12, 2, 3, 16);
    for (auto bad : {+[](FRE_BLACK_PART& p) { p.right_col = 6; }, +[](FRE_BLACK_PART& p) { p.bottom_row = 13; },
                     +[](FRE_BLACK_PART& p) { p.left_col = 4; }, +[](FRE_BLACK_PART& p) { p.top_row = -1; }}) {
        FRE_BLACK_PART kept = h->black_parts->parts[0];
        bad(h->black_parts->parts[0]);
        fretest::clearResult(h.get());
        EXPECT_EQ(FRE_special_i(h.get()), 0);
        EXPECT_EQ(h->result_code, 0);
        EXPECT_EQ(h->height, 13);
        EXPECT_EQ(h->width, 6);
        h->black_parts->parts[0] = kept;
    }
    h->black_parts->count = 0;
    EXPECT_EQ(FRE_special_i(h.get()), 0);
}
