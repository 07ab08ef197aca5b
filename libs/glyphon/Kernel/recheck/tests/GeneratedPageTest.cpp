/*
 * Drives the re-checking steps over randomly built pages whose fields also take values outside the
 * ordinary ranges. A page is built record by record from a seeded generator and then passed
 * through a sequence of steps, so a later step works on what the earlier ones left. Little is
 * compared with expected values: candidate counts must stay within limits or the record pools must
 * end up empty, and beyond that the steps have to run to the end. The blocks of a round are
 * unlinked and freed one at a time before the next page is built.
 */
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/WorkingBuffers.h"
#include "libs/glyphon/Kernel/recheck/tests/LatinWrapper.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using rechecktest::PageTest;

// Pages as recognition may leave them (empty lines and sub-blocks, candidate
// counts outside 0..10, codes outside the code page, characters without
// pixels, lines and sub-blocks of height 0, merge counts 0xFF) through every
// re-checking step, with every recogniser absent.
class GeneratedPage : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // none_ is value-initialised, so its entries are null. Its address is handed over, and as
        // a member it dies with the fixture, which is why TearDown passes null before the base
        // class cleans up.
        recog_set_engines(&none_);
    }
    void TearDown() override
    {
        recog_set_engines(nullptr);
        PageTest::TearDown();
    }
    static OCR_BLOCK* page(std::mt19937& rng)
    {
        // Both ends are included. The picks draw from one generator, so adding or removing one
        // changes the records that follow it and the later rounds as well. The mapping from
        // generator to value is left to the standard library, so the same seed can give other
        // pages with another library.
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<OCR_SUBBLOCK*> subBlocks;
        OCR_BLOCK* first = nullptr;
        // nb, ns, nl and nc point at the link to fill next, which appends in order and needs no
        // special case for the first record; a count of 0 leaves the link as it was.
        OCR_BLOCK** nb = &first;
        for (int b = pick(1, 3); b > 0; --b) {
            OCR_BLOCK* block = PageTest::block({}, pick(0, 2) == 0);
            *nb = block;
            nb = &block->lpNext;
            OCR_SUBBLOCK** ns = &block->lpSubBlock;
            for (int s = pick(0, 3); s > 0; --s) {
                // 0 and 7 are neither 'h' nor 'v', and the direction of the lines is drawn
                // separately below, so a line may disagree with its sub-block.
                const int kinds[] = {'h', 'v', 0, 7};
                OCR_SUBBLOCK* sb = subBlock({}, pick(1, 119), pick(1, 8), kinds[pick(0, 3)]);
                sb->nCharSize = pick(0, 60);
                sb->cap_threshold = pick(-5, 40);
                *ns = sb;
                ns = &sb->lpNext;
                OCR_LINE** nl = &sb->lpLine;
                for (int l = pick(0, 4); l > 0; --l) {
                    OCR_LINE* line = makeLine({}, pick(0, 1) ? 'h' : 'v');
                    line->nPresentHigh = pick(0, 60);
                    line->coord = OCR_COORDINATE{0, 0, pick(-1, 900), pick(-1, 80)};
                    *nl = line;
                    nl = &line->lpNext;
                    OCR_CHAR** nc = &line->lpChar;
                    int x = 0;
                    for (int c = pick(0, 12); c > 0; --c) {
                        const int w = pick(-1, 40), h = pick(-1, 60);
                        // With w at -1 the box ends at x - 1 and has no columns. h counts from row
                        // 30 and not from the top, so the height is 0 only when the top is 30 and
                        // h is -1.
                        OCR_CHAR* ch = makeChar(x, pick(0, 30), x + w, 30 + h);
                        x += pick(-10, 200);
                        ch->nCandidate = pick(-2, 12);
                        for (int32_t& code : ch->Code)
                            code = pick(0, 3) == 0 ? pick(-127, -1) : pick(-300, 20000);
                        for (int32_t& d : ch->Distance)
                            d = pick(-100, 6000);
                        ch->nType = pick(-1, 20);
                        ch->nHeight = pick(0, 60);
                        ch->nWidth = pick(0, 60);
                        ch->cMark = static_cast<int8_t>(pick(0, 40));
                        ch->part_count = static_cast<uint8_t>(pick(0, 1) ? 0xFF : pick(0, 255));
                        ch->fixed_mark = static_cast<uint8_t>(pick(0, 1));
                        if (pick(0, 1))
                            ch->lpCpnt = makeCpnt(ch->coord.left, ch->coord.top, ch->coord.right, ch->coord.bottom);
                        *nc = ch;
                        nc = &ch->lpNext;
                    }
                }
            }
        }
        return first;
    }
    // The limits are those the generator draws from, wider than 0..10, so this checks that no step
    // drives a count further out and not that the counts were repaired.
    static bool candidatesInRange(OCR_BLOCK* blocks)
    {
        bool ok = true;
        recheck::forEachSubBlock(blocks, [&](OCR_SUBBLOCK* s) {
            recheck::forEachChar(s, [&](OCR_CHAR* c) { ok = ok && c->nCandidate >= -2 && c->nCandidate <= 12; });
        });
        return ok;
    }

    RECOG_ENGINES none_{};
    OCR_PAGE_IMAGE image_{};
};

TEST_F(GeneratedPage, EveryStepStaysInsideTheRecords)
{
    std::mt19937 rng(20261217);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // Rounds 4, 9, 14 and so on use 255, the others the remainder by 4. Languages 0 and 2
        // therefore fall on even rounds, where bForeignLanguage is 0, and 1 and 3 on odd ones,
        // where it is 15; 255 meets both.
        nDudoLanguage = static_cast<uint8_t>(round % 5 == 4 ? 255 : round % 4);
        PAGEINFO info{};
        info.lpBlock = page(rng);
        info.bForeignLanguage = static_cast<uint8_t>(round % 2 ? 15 : 0);
        OCR_BLOCK* blocks = info.lpBlock;
        remove_Class_II_character(blocks, 0);
        DisableHongKongFont(blocks, 0);
        patch_index_for_AP(blocks);
        for (OCR_BLOCK* b = blocks; b; b = b->lpNext) {
            const int tableThreshold = calculate_capital_height_per_table_blk(b);
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
                if (tableThreshold > 0)
                    s->cap_threshold = tableThreshold;
                process_capital_english_per_sblk(s, static_cast<char>(nDudoLanguage));
                process_alpha_numeric_per_sblk(&image_, s);
                AddBlankCharacterForSpellingCheck(s);
                // The pointers start as null and recording is skipped if chars is still null after
                // the preparation. The blanks added above stay in the lines while the results are
                // recorded and are taken out only after the buffers are released.
                WORK_CHAR* chars = nullptr;
                WORK_WORD* words = nullptr;
                PrepareWorkingBufferForRecognitionResult(s, &chars, &words);
                int count = 0;
                if (chars)
                    RecordRecognitionResultToWorkingBuffer(s, chars, &count);
                OCR_free(chars);
                OCR_free(words);
                RemoveBlankCharacterForSpellingCheck(s);
                RemoveRedundantResult(s);
                // Latin results over the first line's characters.
                if (s->lpLine && s->lpLine->lpChar) {
                    std::vector<OCR_CHAR> latin(static_cast<size_t>(std::uniform_int_distribution<int>(0, 30)(rng)));
                    int x = 0;
                    for (OCR_CHAR& r : latin) {
                        r.ori_coord = r.coord = OCR_COORDINATE{x, 0, x + 15, 30};
                        x += std::uniform_int_distribution<int>(0, 40)(rng);
                        r.Code[0] = std::uniform_int_distribution<int>(0, 1)(rng) ? -64 : -97;
                        r.nCandidate = 1;
                    }
                    // A dummy record in front of the first character lets the call replace that
                    // character too. The line takes its new start from head.lpNext afterwards;
                    // otherwise it could keep pointing at a record that is no longer in the list.
                    OCR_CHAR head{};
                    head.lpNext = s->lpLine->lpChar;
                    compare_recognition_result(&head, nullptr, 100, static_cast<int>(latin.size()), latin.data(), 0,
                                               s->nKind == 'v');
                    s->lpLine->lpChar = head.lpNext;
                }
            }
        }
        calculate_fone_face_id(&info, &image_);
        remove_invalid_candidate(blocks);
        reverse_patch_index_for_AP(blocks);
        RemoveInvalidEnglishResult(&info);
        ConvertDoubleByteEnglishToSingleByte(blocks);
        EXPECT_TRUE(candidatesInRange(blocks));
        while (blocks) {
            OCR_BLOCK* next = blocks->lpNext;
            blocks->lpNext = nullptr;
            block_free(blocks);
            blocks = next;
        }
    }
}

TEST_F(GeneratedPage, EverySuspectKanaAndLayoutStepStaysInsideTheRecords)
{
    std::mt19937 rng(20261218);
    // page_dir outlives the test, so its value is put back at the end. The EXPECT in the loop does
    // not leave the function, so the restoring line is reached after a failed check too.
    const int savedDir = page_dir;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        nDudoLanguage = static_cast<uint8_t>(round % 5 == 4 ? 255 : round % 4);
        // The language pattern repeats after 20 rounds and the direction after 3, so 60 rounds go
        // through all their pairings and 150 cover them at least twice.
        page_dir = round % 3 == 2 ? 1 : 0;
        PAGEINFO info{};
        info.lpBlock = page(rng);
        for (OCR_BLOCK* b = info.lpBlock; b; b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
                // valid is drawn apart from the averages, so a sub-block may claim valid averages
                // that are 0 or negative.
                s->AvgPara.valid = std::uniform_int_distribution<int>(0, 1)(rng);
                s->AvgPara.avg_width = std::uniform_int_distribution<int>(-5, 60)(rng);
                s->AvgPara.avg_height = std::uniform_int_distribution<int>(-5, 60)(rng);
                s->AvgPara.avg_gap = std::uniform_int_distribution<int>(-5, 30)(rng);
            }
        OCR_BLOCK* blocks = info.lpBlock;
        check_similar_character_by_size(&info, &image_);
        recheck_pure_english(&image_, blocks);
        process_fuzzy_kana(&image_, blocks);
        process_error_reading_of_I(blocks);
        CheckSimilarGanaAndKana(blocks);
        Distinguish_KANA_By_Size(blocks);
        recheck_parenthesis(&image_, blocks);
        RecheckSuspensiveCharacter(&info);
        SpellingMarkPage(&info, 4);
        process_capital_and_small_english(blocks);
        process_alpha_numeric(&image_, blocks);
        process_En_in_table(blocks);
        for (OCR_BLOCK* b = blocks; b; b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
                process_similar_kana_per_sblk(&image_, s);
                InsertSpaceBetweenCharactersPerSblk(s);
            }
        // The address of the list head is passed, so the first block may change. The step after
        // it, the check and the freeing use blocks and not info.lpBlock, which may be out of date
        // by then.
        SingleColumnProcess(&blocks, 0, round % 2);
        InsertSpaceBetweenCharacters(blocks);
        EXPECT_TRUE(candidatesInRange(blocks));
        while (blocks) {
            OCR_BLOCK* next = blocks->lpNext;
            blocks->lpNext = nullptr;
            block_free(blocks);
            blocks = next;
        }
    }
    page_dir = savedDir;
}

// The inline English, digit-group and neural re-check steps with a Latin
// engine that answers anything: no characters or ten thousand, failed
// requests, results off the region, all unread, without height; lines of one
// and of 2,000 characters, sub-blocks without lines, typical errors and
// spreads of 0 and 5,000. Every record goes back to its pool (working
// buffers are checked by the sanitizer build's leak check: the pools' own
// banks come from the same heap and grow on demand).
class GeneratedLatinPage : public rechecktest::LatinPageTest {
protected:
    void useEngines(RECOG_ENGINES& e) override { e = RECOG_ENGINES{}; }
};

TEST_F(GeneratedLatinPage, InlineEnglishDigitsAndNeuralStepsStayInsideTheRecords)
{
    std::mt19937 rng(20261219);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 36; ++round) {
        SCOPED_TRACE(round);
        nDudoLanguage = static_cast<uint8_t>(round % 5 == 4 ? 255 : round % 4);
        // Six kinds of answer take turns over 36 rounds, six rounds each: 0 returns no characters,
        // 1 long lists, 2 sets status to 0, 3 places the characters off the region, 4 repeats a
        // single code and 5 gives no height.
        const int answer = round % 6;
        latin.status = answer == 2 ? 0 : 1;
        latin.subBlockAnswer = pick(0, 1);
        latin.lineRegionsAnswer = pick(0, 1);
        // This function is called while the steps run and draws from the same generator as the
        // page. How often the steps ask for a reading can therefore alter the pages of later
        // rounds.
        latin.read = [&, answer, round](const OCR_COORDINATE& r) {
            std::vector<OCR_CHAR> out;
            // Ten thousand characters once; long answers otherwise.
            const int n = answer == 0 ? 0 : answer == 1 ? (round == 1 ? 10000 : 300) : pick(1, 12);
            for (int i = 0; i < n; ++i) {
                // Positions advance by 7 and wrap at 400: i = 57 gives 399 and i = 58 gives 6.
                // Long answers thus cover the same columns several times and are not sorted from
                // left to right.
                const int x = (answer == 3 ? r.right + 5000 : r.left) + (i * 7) % 400;
                const int code = answer == 4 ? -64 : -pick(33, 126);
                out.push_back(rechecktest::latinResult(code, {x, r.top, x + pick(-3, 20), r.bottom},
                                                       pick(0, 40), answer == 5 ? 0 : pick(-5, 40)));
            }
            return out;
        };
        PAGEINFO page{};
        page.PageImg.wWidthByte = static_cast<uint16_t>(pick(0, 400));
        page.PageImg.wHeight = static_cast<uint16_t>(pick(0, 3000));
        page.swInlineEnglish = 1;
        page.command[3] = OCR_CMD_ORIGINAL_INLINE;
        OCR_BLOCK** nb = &page.lpBlock;
        for (int b = pick(1, 2); b > 0; --b) {
            OCR_BLOCK* blk = block({}, pick(0, 2) == 0);
            set_attribute(OCR_ATTR_LAYOUT_STYLE, blk->attri, pick(0, 4));
            *nb = blk;
            nb = &blk->lpNext;
            OCR_SUBBLOCK** ns = &blk->lpSubBlock;
            for (int k = pick(0, 3); k > 0; --k) {
                const int direction = pick(0, 4) == 0 ? 0 : pick(0, 1) ? 'h' : 'v';
                OCR_SUBBLOCK* sb = subBlock({}, pick(0, 1) ? 119 : pick(1, 120), pick(1, 4), direction);
                sb->ori_coord = OCR_COORDINATE{pick(-10, 500), pick(-10, 500), pick(-10, 3000), pick(-10, 3000)};
                sb->AvgPara.avg_width = pick(-5, 60);
                sb->AvgPara.avg_height = pick(-5, 60);
                sb->AvgPara.width_conf = pick(-1, 1);
                sb->AvgPara.height_conf = pick(-1, 1);
                set_attribute(OCR_ATTR_LATIN_BRIDGE, sb->attri, pick(0, 1));
                *ns = sb;
                ns = &sb->lpNext;
                OCR_LINE** nl = &sb->lpLine;
                for (int l = pick(0, 3); l > 0; --l) {
                    OCR_LINE* line = makeLine({}, direction ? direction : 'h');
                    set_attribute(OCR_ATTR_DATA_TYPE, line->attri, pick(1, 119));
                    line->error_level = pick(-100, 6000);
                    line->ori_coord = OCR_COORDINATE{0, 0, pick(0, 3000), pick(0, 80)};
                    *nl = line;
                    nl = &line->lpNext;
                    // The lines are linked by hand, so the count has to be kept in step with the
                    // list here.
                    ++sb->nLineCount;
                    // About one line in ten gets 2,000 characters; a quarter of the others is set
                    // to one, and the remainder get 0 to 30.
                    const int chars = pick(0, 9) == 0 ? 2000 : pick(0, 3) == 0 ? 1 : pick(0, 30);
                    OCR_CHAR** nc = &line->lpChar;
                    int x = 0;
                    for (int c = 0; c < chars; ++c) {
                        const int w = pick(-1, 40), h = pick(-1, 60);
                        OCR_CHAR* ch = makeChar(x, pick(0, 30), x + w, 30 + h);
                        x += pick(-10, 60);
                        ch->nCandidate = pick(-2, 12);
                        for (int32_t& code : ch->Code)
                            code = pick(0, 2) == 0 ? pick(-127, -1) : pick(-300, 20000);
                        ch->Distance[0] = pick(-100, 6000);
                        ch->nType = pick(0, 3) == 0 ? 1 : pick(-1, 20);
                        ch->nHeight = pick(-5, 60);
                        ch->nWidth = pick(-5, 60);
                        ch->cMark = static_cast<int8_t>(pick(0, 40));
                        ch->part_count = static_cast<uint8_t>(pick(0, 255));
                        ch->rotated = static_cast<uint8_t>(pick(0, 1));
                        set_attribute(OCR_ATTR_DOUBTFUL, ch->attri, pick(0, 1));
                        set_attribute(OCR_ATTR_SPLIT, ch->attri, pick(0, 1));
                        // x has already been moved on, so the components are placed from the start
                        // of the next character and may lie outside the box of their own. Their
                        // left and right edges can also be reversed.
                        seg_component** np = &ch->lpCpnt;
                        for (int p = pick(0, 3); p > 0; --p) {
                            *np = makeCpnt(x + pick(-10, 30), pick(0, 30), x + pick(-10, 60), pick(0, 90));
                            np = &(*np)->lpNext;
                        }
                        *nc = ch;
                        nc = &ch->lpNext;
                    }
                }
            }
        }
        const int typical = pick(0, 1) ? 0 : 5000, spread = pick(0, 1) ? 0 : 5000;
        OCR_PAGE_IMAGE image{};
        for (OCR_BLOCK* b = page.lpBlock; b; b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
                    determine_character_attribute(l, &page, &image, typical, spread, &s->AvgPara);
                    process_multiple_digit_in_VerLine(l, &page, &image, typical, spread);
                }
        process_inline_English_character(&page);
        RecheckByNeuralEngine(&page);
        while (page.lpBlock) {
            OCR_BLOCK* next = page.lpBlock->lpNext;
            page.lpBlock->lpNext = nullptr;
            block_free(page.lpBlock);
            page.lpBlock = next;
        }
        // Checked after the last block is freed and inside the loop, so a record that a step
        // dropped without returning it first shows up in the round that lost it.
        EXPECT_TRUE(glyphonfuzz::poolsEmpty());
    }
}

} // namespace
