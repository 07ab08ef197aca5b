#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostChg.h"
#include "libs/glyphon/Kernel/Post/PostConnect.h"
#include "libs/glyphon/Kernel/Post/PostGrammar.h"
#include "libs/glyphon/Kernel/Post/PostIs.h"
#include "libs/glyphon/Kernel/Post/PostMark.h"
#include "libs/glyphon/Kernel/Post/PostTrigram.h"
#include "libs/glyphon/Kernel/Post/PostUnmark.h"
#include "libs/glyphon/Kernel/Post/PostSim.h"
#include "libs/glyphon/Kernel/Post/PostSjis.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>

namespace {

// Pages as recognition may leave them: empty blocks, sub-blocks and lines,
// picture sub-blocks, candidate counts outside 0..10, codes outside every
// table. Every walk must end and every step stay inside the records.
struct RandomPage {
    std::deque<OCR_BLOCK> blocks;
    std::deque<OCR_SUBBLOCK> subblocks;
    std::deque<OCR_LINE> lines;
    std::deque<OCR_CHAR> chars;

    explicit RandomPage(std::mt19937& rng)
    {
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        OCR_BLOCK** nb = nullptr;
        for (int b = pick(1, 3); b > 0; --b) {
            OCR_BLOCK& block = blocks.emplace_back();
            if (nb)
                *nb = &block;
            nb = &block.lpNext;
            OCR_SUBBLOCK** ns = &block.lpSubBlock;
            for (int s = pick(0, 3); s > 0; --s) {
                OCR_SUBBLOCK& sb = subblocks.emplace_back();
                const int kinds[] = {'h', 'v', 0, 7};
                sb.nKind = kinds[pick(0, 3)];
                *ns = &sb;
                ns = &sb.lpNext;
                OCR_LINE** nl = &sb.lpLine;
                for (int l = pick(0, 3); l > 0; --l) {
                    OCR_LINE& line = lines.emplace_back();
                    line.nDirection = pick(0, 1) ? 'h' : 'v';
                    *nl = &line;
                    nl = &line.lpNext;
                    OCR_CHAR** nc = &line.lpChar;
                    for (int c = pick(0, 4); c > 0; --c) {
                        OCR_CHAR& ch = chars.emplace_back();
                        ch.nCandidate = pick(-2, 12);
                        for (int32_t& code : ch.Code)
                            code = pick(-300, 9000);
                        ch.fixed_mark = static_cast<uint8_t>(pick(0, 3) == 0);
                        *nc = &ch;
                        nc = &ch.lpNext;
                    }
                }
            }
        }
    }
};

TEST(PostRandomPages, EveryStepStaysInside)
{
    std::mt19937 rng(20261217);
    const int limit = 1000;
    size_t visited = 0;
    for (int page = 0; page < 300; ++page) {
        SCOPED_TRACE(page);
        const int codePage = page % 4;
        SetCodeParameter(codePage, codePage);
        PostInit("/nonexistent/", codePage);
        RandomPage p(rng);
        const int total = static_cast<int>(p.chars.size());
        POSTLIST cursor{};
        InitPostList(&cursor, &p.blocks.front());

        POSTLIST walk = cursor;
        std::vector<POSTLIST> seen;
        while (PickCh_(&walk) == 1 && static_cast<int>(seen.size()) < limit) {
            seen.push_back(walk);
            walk.ch = walk.ch->lpNext;
        }
        ASSERT_LE(static_cast<int>(seen.size()), total);
        visited += seen.size();
        POSTLIST eol = cursor;
        int positions = 0;
        while (PickChWithEOL(&eol, &eol) == 1 && positions < limit) {
            ++positions;
            MoveToNextChWithEOL(&eol);
        }
        ASSERT_LE(positions, 2 * total);

        POSTLIST dst{};
        for (const POSTLIST& at : seen) {
            POSTLIST back = at;
            int steps = 0;
            while (PickPrevCh(&back, &back) == 1 && steps < limit)
                ++steps;
            EXPECT_LT(steps, total);
            back = at;
            steps = 0;
            while (PickPrevChWithEOL(&back, &back) == 1 && steps < limit)
                ++steps;
            EXPECT_LT(steps, 2 * total + 1);
            NextIndex(&at, &dst, 3);
            JustNextCode(&at, &dst, 0);
            PrevCode(&at, &dst, 9);
            JustPrevIndex(&at, &dst, 0);
            IsTwoSizeKana(&at);
            LikeKatakana(&at);
            FindCand(&at, 0x8341);
            CheckIndexFullLength(&at, at.ch->Code[0]);
        }
        for (size_t i = 0; i < seen.size(); ++i) {
            POSTLIST at = seen[i];
            const int32_t before = at.ch->nCandidate;
            PushIndex(&at, static_cast<int>(i % 15) - 3, static_cast<int32_t>(rng() % 9000));
            PushCh(&at, static_cast<int>(i % 4) - 2, 0x8341);
            EXPECT_LE(at.ch->nCandidate, std::max(before, 10));
            SetCode(&at, 0x8ABF, static_cast<int>(i % 12) - 1);
            int32_t pattern[5] = {4, static_cast<int32_t>(i % 3), -1, 0, -2};
            POSTLIST window[4] = {seen[i], seen[i], seen[i], seen[i]};
            for (size_t k = 1; k < 4 && i + k < seen.size(); ++k)
                window[k] = seen[i + k];
            uint8_t word[2 * (MAX_WRD + 1)];
            uint16_t codes[MAX_WRD];
            int32_t indexes[MAX_WRD];
            EXPECT_LE(CollectCodes(window, pattern, word, codes, indexes, nullptr, nullptr), 4);
        }
    }
    EXPECT_GT(visited, 500u); // the pages do hold characters to walk
}

// Every change step over generated pages with random marks, types, sizes
// and candidate lists, on each code page, with and without tables.
TEST(PostRandomPages, EveryChangeStepStaysInside)
{
    std::mt19937 rng(5517);
    HIDDIC empty;
    HiddenDicInit(&empty);
    std::vector<int32_t> group = {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, -1};
    for (int page = 0; page < 300; ++page) {
        SCOPED_TRACE(page);
        const int codePage = page % 4;
        SetCodeParameter(codePage, codePage);
        PostInit("/nonexistent/", codePage);
        similar[0] = page % 2 ? group.data() : nullptr;
        similar_no = page % 2;
        RandomPage p(rng);
        for (OCR_CHAR& ch : p.chars) {
            set_attribute(9, ch.attri, static_cast<int>(rng() % 2));
            ch.nType = static_cast<int32_t>(rng() % 4) - 1;
            ch.coord = OCR_COORDINATE{static_cast<int32_t>(rng() % 500), static_cast<int32_t>(rng() % 500),
                                      static_cast<int32_t>(rng() % 500), static_cast<int32_t>(rng() % 500)};
            for (int32_t& d : ch.Distance)
                d = static_cast<int32_t>(rng() % 2000) - 100;
            if (rng() % 3 == 0)
                ch.Code[0] = 300 + static_cast<int32_t>(rng() % 12);
        }
        POSTLIST cursor{};
        InitPostList(&cursor, &p.blocks.front());
        const POSTLIST before = cursor;
        SJIS_Change(&cursor);
        SJIS_Unmark(&cursor);
        for (auto rule : {SJIS_Change8371, SJIS_Change838A, SJIS_Change8ADB, SJIS_Change_Vertical_Line,
                          SJIS_Change_Circle, Change_JDic_All_Kanzi, Change_common_error, Change_Similar,
                          Change_Similar1, Change_format})
            EXPECT_EQ(rule(&cursor), 1);
        EXPECT_EQ(Change_JDic(&cursor, 0, 342), 1);
        EXPECT_EQ(Change_CDic(&cursor, 0, 342), 1);
        Change_Hidden_Dic(&empty, &cursor, 18);
        Change_connect_word(&cursor, 35, nullptr);
        Change_connect_word1(&cursor, 0, 35, nullptr);
        for (auto rule : {Unmark_common_pattern, Unmark_common_pattern1, Unmark_common_pattern2, Unmark_AuxVerb,
                          Unmark_AuxVerb_1, UnmarkCompoundSingle, Unmark_symbol_single, Patch_Common_Error,
                          Unmark_phrase, Unmark_single_phrase, Unmark_pair, Unmark_common_pattern_BIG,
                          Unmark_symbol_single_BIG, Unmark_digit, Unmark_trigram_kana, Unmark_trigram_katakana,
                          Unmark_and_Change_digits_alphabet, UnMark_Adjust, Init_all_char})
            rule(&cursor);
        Unmark_Dic(&cursor, 18, 2, page % 2);
        Unmark_Hidden_Dic(&empty, &cursor, 5);
        Unmark_JDic_strict(&cursor, 18, 2);
        for (POST_PAIR_RULE rule : {RetTRUE, Strict_SJIS_bigram_rule, All_Kanzi_bigram_rule})
            Unmark_connect_word_1(&cursor, rule), Unmark_connect_word_BIG(&cursor, rule),
                Unmark_connect_word(&cursor, rule);
        EXPECT_EQ(cursor.ch, before.ch);
        auto record = std::make_unique<PAGEINFO>();
        record->lpBlock = &p.blocks.front();
        const int32_t steps[] = {0, 25601, 25602, 25603, 25604, 25605, 25606, 25607, 25608, 25609, 25610,
                                 5630, 5634, 5635, 5639};
        EXPECT_EQ(PostMark(nullptr, nullptr, nullptr, record.get(), 4 + page % 2, page % 3 == 0), 1);
        EXPECT_EQ(PostMarkAndChange(&p.blocks.front(), "/nonexistent/u.dic", nullptr, record.get(),
                                    steps[static_cast<size_t>(page) % std::size(steps)], page % 2),
                  1);
        Grammar(record.get());
        Change_pair(record.get());
        unmarkcharacter_by_connection_table(&p.blocks.front(), static_cast<signed char>(codePage), page % 2);
        for (OCR_SUBBLOCK& s : p.subblocks)
            set_attribute(6, s.attri, 2);
        process_direction_of_hor_title(&p.blocks.front());
        EXPECT_EQ(process_similar_character(&p.blocks.front(), static_cast<signed char>(codePage)), 1);
        for (OCR_SUBBLOCK& s : p.subblocks)
            EXPECT_EQ(process_similar_character_per_sblk(&s, static_cast<signed char>(codePage)), 1);
    }
    similar[0] = nullptr;
    similar_no = 0;
}

} // namespace
