// Speed of page segmentation's hot paths on an A4 text page at 300 dpi:
// connected-component labelling of the whole page, and the word-based skew of
// the page (labelling, classes, words, same-line merge, angle vote); and the
// window steps and the whole segmentation with lines of an A4 three-column
// page, against labelling plus words of the same page in the same run, with
// the share of the second labelling of a block that has no table; and an A4
// page holding a 20 x 6 ruled table against the same text without its rules.
//
//   glyphon_segment_bench [runs]
#include "bench/common/BestTime.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/layout/BlockAnalysis.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/segmentation/tests/WindowSteps.h"
#include "libs/glyphon/testkit/PageComposer.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace glyphon::testkit;
using bench::bestMs;

namespace {

// A detection engine that reads nothing: every component scores for the page
// standing as scanned (or for no orientation, so that every sample size is tried).
int noCostScore = 1;
int noCostRead(OCR_PAGE_IMAGE*, seg_component*, int* t, int* r, int* b, int* l, int* codePage, int*)
{
    *t = noCostScore;
    *r = *b = *l = 0;
    *codePage = 16;
    return noCostScore;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TextOptions o; // A4, 300 dpi, 12 pt Liberation Serif
    o.rotationDegrees = 1.5;
    auto tp = renderText(sampleParagraph(600, 11), o);
    if (!tp) {
        std::fprintf(stderr, "Liberation Serif is not installed\n");
        return 1;
    }
    mem_init_bank();
    init_blocking_system();
    init_lining_system();
    BoundPage bound(tp->page, 300);
    OCR_PAGE_PARAM p{};
    InitBlockParam(300, tp->page.width, tp->page.height, &p);
    const OCR_COORDINATE r{0, 0, tp->page.width - 1, tp->page.height - 1};

    int components = 0;
    const double label = bestMs(runs, [&] {
        seg_component* head = adjacent(&bound.image, r.left, r.top, r.right, r.bottom, &p, 1, 0);
        components = total_component;
        if (!SEG_FAILED(head)) {
            seg_free_cpnt_list(head->lpNext);
            head->lpNext = head->lpNext2 = nullptr;
        }
    });
    float angle = 0;
    int result = 0;
    const double skew = bestMs(runs, [&] { result = CalRegionSkewAngle(bound.info.get(), &r, &angle, 1); });

    std::printf("page %d x %d pixels, %d words, %d components\n", tp->page.width, tp->page.height, tp->words,
                components);
    std::printf("labelling: %.2f ms per page (best of %d)\n", label, runs);

    const SEG_LD_ENGINE noCost{nullptr, nullptr, nullptr, nullptr, noCostRead};
    SegSetLanguageDetector(&noCost);
    for (int score : {1, 0}) {
        noCostScore = score;
        int orientation = 0, codePage = 0;
        const double vote = bestMs(runs, [&] {
            CalOrientationAndCodePageOfImage(bound.info.get(), 1, &orientation, &codePage);
        });
        std::printf("orientation vote (%s): %.2f ms per page, %.1f pages per second, %.2f times labelling; %s\n",
                    score ? "decided at the first sample" : "undecided, all four sample sizes", vote, 1000.0 / vote,
                    vote / label, ExtraInformation);
    }
    SegSetLanguageDetector(nullptr);
    std::printf("word skew: %.2f ms per page (best of %d), result %d, angle %.3f degrees (page turned 1.5)\n", skew,
                runs, result, angle * 57.296);

    // Window steps: three columns of 10.5 pt text. Labelling plus words is
    // timed alone, then with the window steps; the steps are the difference.
    PageComposer composer(300);
    composer.addText({150, 150, 2330, 3300}, Font::LiberationSerif, 10.5, false, 3, 100);
    ComposedPage& columns = composer.page();
    {
        BoundPage colBound(columns.page, 300);
        const int w = columns.page.width, h = columns.page.height;
        int windows = 0;
        const double words = bestMs(runs, [&] {
            segtest::SegmentedPage s = segtest::wordsOfPage(&colBound.image, w, h, 300);
            if (s.block)
                close_blocking_per_image(s.block);
        });
        const double whole = bestMs(runs, [&] {
            segtest::SegmentedPage s = segtest::segmentComposed(&colBound.image, w, h, 300);
            if (s.block) {
                windows = static_cast<int>(segtest::windowsOf(s.block).size());
                close_blocking_per_image(s.block);
            }
        });
        const double steps = std::max(whole - words, 1e-3);
        std::printf("three-column page: %d glyphs, %d windows\n", static_cast<int>(columns.glyphs.size()), windows);
        std::printf("labelling + words: %.2f ms per page, %.1f pages per second\n", words, 1000.0 / words);
        std::printf("window steps: %.2f ms per page, %.1f pages per second, %.2f times the speed of labelling + words\n",
                    steps, 1000.0 / steps, words / steps);

        // The whole page flow: block analysis of the page as one region, then
        // every sub-block cut into lines and the lines re-checked.
        int lines = 0;
        const double flow = bestMs(runs, [&] {
            OCR_RECTANGLE region{};
            region.coord = {0, 0, w, h};
            set_attribute(OCR_ATTR_TYPE, region.attri, 1);
            OCR_PAGE_PARAM pp{};
            InitBlockParam(300, w, h, &pp);
            OCR_BLOCK* head = nullptr;
            if (CreateBlockHead(1, &region, &head, nullptr, &pp) != 1)
                return;
            seg_image_to_block(&colBound.image, &head, 1);
            lines = 0;
            for (OCR_BLOCK* b = head; b; b = b->lpNext)
                for (OCR_SUBBLOCK* sb = b->lpSubBlock; sb; sb = sb->lpNext) {
                    OCR_LINE* first = nullptr;
                    seg_cut_line(&colBound.image, sb, &first);
                    Line_Post(&colBound.image, sb, 1);
                    for (OCR_LINE* l = sb->lpLine; l; l = l->lpNext)
                        ++lines;
                }
            close_blocking_per_image(head);
        });
        // Without a table search a block is labelled a second time without
        // rule-line grouping: one such labelling of the page, against the flow.
        OCR_PAGE_PARAM pp{};
        InitBlockParam(300, w, h, &pp);
        const double relabel = bestMs(runs, [&] {
            seg_component* head = adjacent(&colBound.image, 0, 0, w - 1, h - 1, &pp, 0, 0);
            if (!SEG_FAILED(head)) {
                seg_free_cpnt_list(head->lpNext);
                head->lpNext = head->lpNext2 = nullptr;
            }
        });
        std::printf("segmentation + lines: %.2f ms per page, %.1f pages per second, %d lines; labelling + words "
                    "runs %.2f times as fast\n",
                    flow, 1000.0 / flow, lines, flow / words);
        std::printf("second labelling of a block without a table: %.2f ms, %.1f %% of segmentation + lines\n",
                    relabel, 100.0 * relabel / flow);
    }

    // A 20 x 6 ruled table with text in every cell, and the same page with
    // the text only: block analysis of each as one region with tables searched.
    {
        TableSpec grid;
        for (int r = 0; r <= 20; ++r)
            grid.rowLines.push_back(300 + r * 140);
        for (int c = 0; c <= 6; ++c)
            grid.colLines.push_back(150 + c * 360);
        PageComposer ruled(300);
        const int firstCell = ruled.addRuledTable(grid);
        if (firstCell < 0) {
            std::fprintf(stderr, "Liberation Sans is not installed\n");
            return 1;
        }
        // The same glyphs without the rules: the text is drawn again on a
        // blank page from the glyph boxes' pixels.
        const ComposedPage& table = ruled.page();
        BitPage textOnly(table.page.width, table.page.height);
        for (const GlyphBox& g : table.glyphs)
            for (int y = g.top; y <= g.bottom; ++y)
                for (int x = g.left; x <= g.right; ++x)
                    if (table.page.get(x, y))
                        textOnly.set(x, y);
        const auto segmentPage = [&](BitPage page, int& cells) {
            BoundPage b(page, 300);
            return bestMs(runs, [&] {
                OCR_RECTANGLE region{};
                region.coord = {0, 0, page.width - 1, page.height - 1};
                set_attribute(OCR_ATTR_TYPE, region.attri, 1);
                set_attribute(OCR_ATTR_DIRECTION, region.attri, 1);
                OCR_PAGE_PARAM pp{};
                InitBlockParam(300, page.width, page.height, &pp);
                OCR_BLOCK* head = nullptr;
                if (CreateBlockHead(1, &region, &head, nullptr, &pp) != 1)
                    return;
                seg_image_to_block(&b.image, &head, 1);
                cells = 0;
                for (OCR_BLOCK* blk = head; blk; blk = blk->lpNext)
                    if (get_attribute(OCR_ATTR_TYPE, blk->attri, nullptr) == 8)
                        for (OCR_SUBBLOCK* sb = blk->lpSubBlock; sb; sb = sb->lpNext)
                            ++cells;
                close_blocking_per_image(head);
            });
        };
        int cells = 0, none = 0;
        const double withRules = segmentPage(table.page, cells);
        const double plain = segmentPage(textOnly, none);
        std::printf("ruled 20 x 6 table: %.2f ms per page, %.1f pages per second, %d cells; the same text without "
                    "rules: %.2f ms, %.1f pages per second; ratio %.2f\n",
                    withRules, 1000.0 / withRules, cells, plain, 1000.0 / plain, withRules / plain);
    }
    close_lining_system();
    close_blocking_system();
    close_char();
    mem_close_bank();
    return 0;
}
