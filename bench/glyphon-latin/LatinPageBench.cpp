// Seconds per A4 page at 300 dpi through the Latin engine's block entry, one
// core, for a one-column and a two-column page: the whole call (layout,
// recognition, post-processing), the layout alone, the driver alone, and the
// call without post-processing, so that the shares of each show.
//
//   glyphon_latin_page_bench [runs] [data folder]
//     (the folder holding PENG/ and the word lists; without one the engine
//     runs on its rules alone)
#include "bench/common/BestTime.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/PendingServices.h"
#include "libs/glyphon/testkit/PageComposer.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace glyphon::testkit;
using bench::bestMs;

namespace {

int readCount = 0;

double timeBlock(int runs, BitPage& page, int flags)
{
    OCN_PAGE_IMAGE image{static_cast<uint32_t>(page.width), static_cast<uint32_t>(page.height),
                         static_cast<uint32_t>(page.rowBytes), 1, 300, 300, page.bits.data()};
    return bestMs(runs, [&] {
        OCN_BLOCK* block = ocn_block_alloc();
        block->box = {0, 0, static_cast<int16_t>(page.width - 1), static_cast<int16_t>(page.height - 1)};
        OCN_ProcessBlock(flags, &image, block, OCN_LANG_ENGLISH);
        readCount = 0;
        for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
            for (OCN_LINE* l = s->line_list; l; l = l->next)
                for (OCN_CHAR* c = l->char_list; c; c = c->next)
                    readCount += c->codes[0] != 0;
        ocn_block_free(block);
    });
}

// The driver alone on one laid-out block of the page.
double timeRecognition(int runs, BitPage& page)
{
    OCN_PAGE_IMAGE image{static_cast<uint32_t>(page.width), static_cast<uint32_t>(page.height),
                         static_cast<uint32_t>(page.rowBytes), 1, 300, 300, page.bits.data()};
    OCN_IMAGE work{static_cast<uint16_t>(page.width), static_cast<uint16_t>(page.height),
                   static_cast<uint16_t>(page.rowBytes), 1, 300, 300, page.bits.data()};
    OCN_BLOCK* block = ocn_block_alloc();
    block->box = {0, 0, static_cast<int16_t>(page.width - 1), static_cast<int16_t>(page.height - 1)};
    OCN_ProcessBlock(0x10000, &image, block, OCN_LANG_ENGLISH);
    const double ms = bestMs(runs, [&] { PerformRecog(1, &work, block); });
    ocn_block_free(block);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    TextOptions o; // A4, 300 dpi, 12 pt
    auto one = renderText(sampleParagraph(500, 11), o);
    PageComposer two;
    const PixelRect body{300, 300, two.page().page.width - 300, two.page().page.height - 300};
    if (!one || two.addText(body, Font::LiberationSerif, 10.0, false, 2, 120, 700, 5) < 0) {
        std::fprintf(stderr, "the pages' fonts are not installed\n");
        return 1;
    }
    const std::string data = argc > 2 ? std::string(argv[2]) + "/" : "/nonexistent/";
    if (QX_InitialDUVADSystem(55, data.c_str()) != 1) {
        std::fprintf(stderr, "the engine does not start\n");
        return 1;
    }
    bool post = false;
    for (const ocn::PendingService& s : ocn::pendingServices())
        post = post || (std::string(s.name) == "PerformPostProcess" && s.present);
    std::printf("Latin engine, A4 at 300 dpi, one core, best of %d:\n", runs);
    struct Layout {
        const char* name;
        BitPage* page;
        size_t glyphs;
    };
    for (const Layout& l : {Layout{"one column, 12 pt", &one->page, one->glyphs.size()},
                            Layout{"two columns, 10 pt", &two.page().page, two.page().glyphs.size()}}) {
        const double layout = timeBlock(runs, *l.page, 0x10000);
        const double read = timeBlock(runs, *l.page, 0x10000 | 0x100);
        const double whole = timeBlock(runs, *l.page, 0x10000 | 0x100 | 0x1);
        const double recognition = timeRecognition(runs, *l.page);
        // Best times of separate calls: the post-processing share is what
        // the whole call takes beyond the same call without it.
        const double postMs = std::max(0.0, whole - read);
        std::printf("  %-20s %zu characters (%d read): %.3f s a page; layout %.3f s (%.0f %%), recognition %.3f s "
                    "(%.0f %%, %.0f characters a second), post-processing %.3f s (%.0f %%%s)\n",
                    l.name, l.glyphs, readCount, whole / 1000.0, layout / 1000.0, 100.0 * layout / whole,
                    recognition / 1000.0, 100.0 * recognition / whole,
                    static_cast<double>(readCount) / (recognition / 1000.0), postMs / 1000.0,
                    100.0 * postMs / whole, post ? "" : ", not linked");
    }
    QX_TerminateDUVADSystem();
    return 0;
}
