/*
 * Checks how paired small and normal kana are told apart by size. A histogram is reduced to a
 * typical value, typical widths, heights and sizes are held in arrays of 26 slots, and a character
 * is compared with them to choose which of its pair goes first. The tests follow that path: the
 * histogram function alone, then one sub-block with given statistics, then whole blocks that must
 * work out their own. Only the whole-block entry is tested against nDudoLanguage, so only that
 * test sets it.
 */
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using rechecktest::PageTest;

// The small a is the code just below a, but small ka (279) and ka (205) lie far apart, so a
// partner cannot be found by adding or subtracting one.
constexpr int kSmallA = 112, kA = 113, kKa = 205, kSmallKa = 279, kKanaSizeKanji = 1125;

class KanaSize : public PageTest {
protected:
    static OCR_CHAR* kana(int code, int width, int height, int left = 0)
    {
        OCR_CHAR* c = makeChar(left, 0, left + width - 1, height - 1, code);
        c->Code[1] = 4000;
        c->nCandidate = 2;
        return c;
    }
    // The third slot lies past the count of 2. It is read on purpose, since the old first reading
    // is pushed there when a pair is put in front.
    static std::vector<int> firstThree(const OCR_CHAR* c) { return {c->Code[0], c->Code[1], c->Code[2]}; }
};

TEST_F(KanaSize, TypicalValueOfAHistogram)
{
    // With one peak the result is the mean of the peak and 4/5 of the base: peak 50 and base 100
    // give (80 + 50) / 2 = 65. With two peaks the base drops out, so 40 and 60 give 50 even with
    // base 150. For the plateau, base 40 gives 32 as well; taking its first bin 30 as the peak
    // would yield 31 instead.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> bins; // position, count
        int base;
        int typical;
    } const cases[] = {
        {"empty", {}, 50, 0},
        {"one peak pulled halfway to 4/5 of the base", {{50, 8}}, 100, (80 + 50) / 2},
        {"one peak, base 0: half its position", {{50, 8}}, 0, 25},
        {"two peaks: their mean whatever the base", {{40, 8}, {60, 8}}, 150, 50},
        {"a plateau is one peak at its middle", {{30, 8}, {31, 8}, {32, 8}, {33, 8}, {34, 8}}, 40, (32 + 32) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<unsigned short, 200> h{};
        for (auto [at, n] : c.bins)
            h[at] = static_cast<unsigned short>(n);
        EXPECT_EQ(kana_get_average_from_array(h.data(), c.base), c.typical);
    }
}

TEST_F(KanaSize, PairedKanaOrderedBySize)
{
    std::array<int, 26> w{}, h{}, s{};
    w[1] = h[1] = s[1] = 20;
    w[25] = h[25] = s[25] = 20;
    // Width, height and size each vote, and the majority wins. At 20 x 10 against a typical 20,
    // the width is on the mark but height and size fall below, so a becomes small a. Equality
    // votes for the normal kana.
    struct Case {
        const char* what;
        int code, width, height;
        std::vector<int> codes;
    } const cases[] = {
        {"exactly typical reads normal", kSmallA, 20, 20, {kA, kSmallA, kSmallA}},
        {"on one measure, below on two: small", kA, 20, 10, {kSmallA, kA, kA}},
        {"small ka read as ka, large", kSmallKa, 24, 24, {kKa, kSmallKa, kSmallKa}},
        {"ka, small", kKa, 12, 12, {kSmallKa, kKa, kKa}},
        {"width of 250 still votes", kSmallA, 250, 20, {kA, kSmallA, kSmallA}},
        {"unpaired kana untouched", 122, 5, 5, {122, 4000, 0}},
        {"kanji untouched", kKanaSizeKanji, 5, 5, {kKanaSizeKanji, 4000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* ch = kana(c.code, c.width, c.height);
        OCR_SUBBLOCK* sb = subBlock({makeLine({ch})});
        EXPECT_EQ(Distinguish_KANA_By_Size_Per_Sblk(sb, w.data(), h.data(), s.data(), 1), 1);
        EXPECT_EQ(firstThree(ch), c.codes);
        EXPECT_EQ(ch->nCandidate, 2) << "the count is left as it was";
        subblock_free(sb);
    }
}

TEST_F(KanaSize, TableBlocksShareOneSetOfStatistics)
{
    // Three large a in one cell, one smaller a alone in the other: over the
    // whole block the smaller one is below the typical size; alone (its cell
    // having no average size) it is the typical size itself.
    for (bool table : {true, false}) {
        SCOPED_TRACE(table ? "table block" : "text block");
        OCR_CHAR* lone = kana(kA, 10, 10);
        OCR_SUBBLOCK* big = subBlock({makeLine({kana(kA, 20, 20), kana(kA, 20, 20, 30), kana(kA, 20, 20, 60)})});
        // Only this cell gets average sizes; the one with the lone character keeps whatever
        // subBlock gives it.
        big->AvgPara.avg_width = big->AvgPara.avg_height = 20;
        OCR_BLOCK* b = block({big, subBlock({makeLine({lone})})}, table);
        nDudoLanguage = 2;
        EXPECT_EQ(Distinguish_KANA_By_Size(b), 1);
        EXPECT_EQ(lone->Code[0], table ? kSmallA : kA);
        EXPECT_EQ(big->lpLine->lpChar->Code[0], kA);
        // The language is switched after the first pass has done its work, so the second call must
        // both refuse and leave the earlier result in place.
        nDudoLanguage = 1;
        EXPECT_EQ(Distinguish_KANA_By_Size(b), 0) << "only JIS pages";
        EXPECT_EQ(lone->Code[0], table ? kSmallA : kA);
        block_free(b);
    }
    // Without paired kana nothing changes and the statistics are 0.
    std::array<int, 26> w{}, h{}, s{};
    // Filled with a non-zero value so that the check below proves the function clears its output
    // even when it finds no paired kana.
    w.fill(7);
    OCR_SUBBLOCK* none = subBlock({makeLine({kana(122, 10, 10), kana(kKanaSizeKanji, 30, 30, 20)})});
    EXPECT_EQ(kana_get_present_size_per_subblock(none, w.data(), h.data(), s.data()), 1);
    EXPECT_EQ(w, (std::array<int, 26>{}));
    // Null statistics are passed here for a sub-block that holds no paired kana.
    EXPECT_EQ(Distinguish_KANA_By_Size_Per_Sblk(none, nullptr, nullptr, nullptr, 1), 1);
    EXPECT_EQ(none->lpLine->lpChar->Code[0], 122);
    subblock_free(none);
}

} // namespace
