// Speed of the Latin engine's first layout steps on an A4 text page at 300
// dpi: components, their classes (with the quarter-turned rule search),
// lines, the deskew of the block, and the whole skew measurement, each beside
// the kernel's labelling of the same page; and the whole page analysis of a
// two-column A4 page beside the component extraction of that page.
//
//   glyphon_latin_bench [runs]
#include "bench/common/BestTime.h"
#include "bench/common/KernelLabelling.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/testkit/PageComposer.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace glyphon::testkit;
using bench::bestMs;

namespace {

// A null head gives 0, so a page without components is counted, not dereferenced.
int count(const OCN_CPNT* c)
{
    int n = 0;
    for (; c; c = c->next)
        ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that atoi cannot read gives 0 and is raised to 1, so each measurement runs at least
    // once; with no runs the line and deskew times would stay at their 1e300 start.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TextOptions o; // A4, 300 dpi, 12 pt
    // The turn gives the deskew steps a known angle; the report prints it beside the two they
    // measure.
    o.rotationDegrees = 1.5;
    auto tp = renderText(sampleParagraph(600, 11), o);
    if (!tp) {
        std::fprintf(stderr, "the page's font is not installed\n");
        return 1;
    }

    // The kernel's labelling of the page.
    double kernel = 0;
    {
        // The braces end the kernel's segmentation and the bound page before the Latin engine is
        // set up; only the labelling call itself is timed.
        bench::KernelSegmentation segmentation;
        BoundPage bound(tp->page, 300);
        OCR_PAGE_PARAM p{};
        InitBlockParam(300, tp->page.width, tp->page.height, &p);
        kernel = bestMs(runs, [&] { bench::labelWholePage(&bound.image, &p, tp->page.width, tp->page.height); });
    }

    DUVAD_mem_init_bank();
    ocn_init_block();
    ocn_init_subblock();
    ocn_init_line();
    ocn_init_char();
    ocn_init_cpnt();
    // The image borrows the page's bits, so tp must outlive every run below.
    OCN_IMAGE image{static_cast<uint16_t>(tp->page.width), static_cast<uint16_t>(tp->page.height),
                    static_cast<uint16_t>(tp->page.rowBytes), 1, 300, 300, tp->page.bits.data()};
    // Every run needs a fresh block because the steps hang their results on it. Box edges are
    // inclusive: a page 2480 pixels wide gets right = 2479. The resolution is passed by address,
    // so it is set back to 300 each time and all runs start alike.
    auto newBlock = [&] {
        OCN_BLOCK* b = ocn_block_alloc();
        b->box = {0, 0, static_cast<int16_t>(image.width - 1), static_cast<int16_t>(image.height - 1)};
        image.x_dpi = 300;
        InitialBlockParam(&image.x_dpi, image.width, image.height, b->param);
        return b;
    };

    int components = 0;
    const double labelling = bestMs(runs, [&] {
        OCN_BLOCK* b = newBlock();
        OCN_CPNT head{};
        ObtainComponentList(&image, &b->box, b->param, &head, 1);
        // Counted and moved onto the block before the free, as the list head is a local that ends
        // with the run. The count and the block's allocation and release fall inside the timing
        // too.
        components = count(head.next);
        b->cpnt_list = head.next;
        ocn_block_free(b);
    });
    const double classes = bestMs(runs, [&] {
        OCN_BLOCK* b = newBlock();
        // Starts from a block without components, so this time includes finding them as well as
        // classing them.
        ObtainCharList(&image, b);
        ocn_block_free(b);
    });
    // Lines and deskew on a classified block, timed apart from it.
    double lines = 1e300, deskew = 1e300;
    int lineCount = 0;
    float angle = 0;
    // The loop stands outside bestMs, which is given one run at a time, so that each pass can
    // rebuild its block untimed; the minimum is kept by hand.
    for (int i = 0; i < runs; ++i) {
        OCN_BLOCK* b = newBlock();
        ObtainCharList(&image, b);
        OCN_SUBBLOCK* s = ocn_subblock_alloc();
        std::copy(b->param, b->param + OCN_PARAM_COUNT, s->param);
        // DeskewSblk receives only the block, so the lines reach it through this sub-block.
        b->sblk_list = s;
        lines = std::min(lines, bestMs(1, [&] {
            OCN_CPNT head{};
            head.next = head.link = b->cpnt_list;
            OCN_LINE lineHead{};
            int H = GetPresentHeightList(b->cpnt_list, b->param);
            // The third argument is a third of the present height in whole pixels: a height of 50
            // gives 16.
            FindLine(&head, &lineHead, static_cast<int16_t>(H / 3), b->param);
            // Read back from the local head, since FindLine may change which component comes
            // first; the same holds for the line list, taken only after LineSort.
            b->cpnt_list = head.next;
            LineSort(&lineHead);
            s->line_list = lineHead.next;
        }));
        // Reset on each run, and counted between the two timings so that it burdens neither.
        lineCount = 0;
        for (OCN_LINE* l = s->line_list; l; l = l->next)
            ++lineCount;
        deskew = std::min(deskew, bestMs(1, [&] { DeskewSblk(0, b); }));
        angle = b->skew_angle;
        ocn_block_free(b);
    }
    float measured = 0;
    const double skew = bestMs(runs, [&] {
        OCN_BLOCK* b = newBlock();
        // Works from a bare block, with no components or lines prepared; the angle must be read
        // before the block is freed.
        GetDeskewAngle(&image, b);
        measured = b->skew_angle;
        ocn_block_free(b);
    });
    // The component time is left out because the class time already contains it. The three minima
    // may come from different runs: 8, 1 and 0.5 ms give 9.5 ms.
    const double total = classes + lines + deskew;

    std::printf("page %d x %d pixels, %d words; best of %d runs\n", tp->page.width, tp->page.height, tp->words, runs);
    std::printf("kernel labelling:             %8.2f ms\n", kernel);
    std::printf("components (%5d):           %8.2f ms  %.2f x the kernel's labelling\n", components, labelling,
                labelling / kernel);
    std::printf("components and classes:       %8.2f ms  %.2f x\n", classes, classes / kernel);
    std::printf("lines (%4d):                 %8.2f ms  %.2f x\n", lineCount, lines, lines / kernel);
    std::printf("deskew of the block:          %8.2f ms  %.2f x (angle %.2f, page turned 1.5)\n", deskew,
                deskew / kernel, angle);
    std::printf("components to deskewed boxes: %8.2f ms  %.2f x\n", total, total / kernel);
    std::printf("GetDeskewAngle:               %8.2f ms  %.2f x (angle %.2f)\n", skew, skew / kernel, measured);

    // The page analysis of a two-column page.
    PageComposer pc(300);
    pc.addText({150, 200, 2330, 3300}, Font::LiberationSerif, 10, false, 2, 100, 0, 7, 1.2);
    // A reference into the composer, whose bits twoImage then points at, so the composer must stay
    // alive and unchanged until the last run.
    BitPage& two = pc.page().page;
    OCN_IMAGE twoImage{static_cast<uint16_t>(two.width), static_cast<uint16_t>(two.height),
                       static_cast<uint16_t>(two.rowBytes), 1, 300, 300, two.bits.data()};
    auto pageBlock = [&] {
        OCN_BLOCK* b = ocn_block_alloc();
        b->box = {0, 0, static_cast<int16_t>(twoImage.width - 1), static_cast<int16_t>(twoImage.height - 1)};
        twoImage.x_dpi = 300;
        InitialBlockParam(&twoImage.x_dpi, twoImage.width, twoImage.height, b->param);
        return b;
    };
    const double twoComponents = bestMs(runs, [&] {
        OCN_BLOCK* b = pageBlock();
        OCN_CPNT head{};
        // The last argument is 0 here but 1 for the first page, so the two component times do not
        // come from identical calls.
        ObtainComponentList(&twoImage, &b->box, b->param, &head, 0);
        b->cpnt_list = head.next;
        ocn_block_free(b);
    });
    int sblks = 0;
    const double analysis = bestMs(runs, [&] {
        OCN_BLOCK* b = pageBlock();
        PerformPreProcess(0, &twoImage, b);
        // Cleared inside the run, so the figure printed is the last run's count and not a sum over
        // the runs.
        sblks = 0;
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            ++sblks;
        ocn_block_free(b);
    });
    std::printf("two-column page: components   %8.2f ms\n", twoComponents);
    std::printf("two-column page: analysis     %8.2f ms  %.2f x its components (%d sub-blocks)\n", analysis,
                analysis / twoComponents, sblks);
    return 0;
}
