// Speed of character cutting on an A4 300-dpi page of Chinese text (10.5 pt,
// Droid Sans Fallback): the page is segmented into sub-blocks and lines, then
// every text sub-block is cut as Chinese text with three sets of stages
// taken from the stage table. Each is printed in pages per second, with
// ratios.
//
//   glyphon_cutting_bench [runs]
#include "bench/common/BestTime.h"
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/cutting/Cutting.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace glyphon::testkit;

namespace {

const char* const kText = "我们在中国的大学生都说学习很重要，他们每天早上六点起来读书。这个城市有很多新的高楼，"
                          "人们的生活也越来越好了。明天我和朋友要去看电影，然后一起吃饭。";

// Block analysis of the page as one region, every sub-block cut into lines
// and its lines re-checked; text sub-blocks get the data type of Chinese text.
OCR_BLOCK* segment(OCR_PAGE_IMAGE* image, int w, int h, int* lines)
{
    OCR_RECTANGLE region{};
    region.coord = {0, 0, w - 1, h - 1};
    set_attribute(OCR_ATTR_TYPE, region.attri, 1);
    OCR_PAGE_PARAM pp{};
    InitBlockParam(300, w, h, &pp);
    OCR_BLOCK* head = nullptr;
    if (CreateBlockHead(1, &region, &head, nullptr, &pp) != 1)
        return nullptr;
    seg_image_to_block(image, &head, 1);
    *lines = 0;
    for (OCR_BLOCK* b = head; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            OCR_LINE* first = nullptr;
            seg_cut_line(image, s, &first);
            Line_Post(image, s, 1);
            set_attribute(OCR_ATTR_DATA_TYPE, s->attri, 71);
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                ++*lines;
        }
    return head;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += kText;
    TextOptions o;
    o.font = Font::DroidSansFallback;
    o.pointSize = 10.5;
    auto tp = renderText(text, o);
    if (!tp) {
        std::fprintf(stderr, "Droid Sans Fallback is not installed\n");
        return 1;
    }
    mem_init_bank();
    init_blocking_system();
    init_lining_system();
    init_charing_system();
    BoundPage bound(tp->page, 300);
    const int w = tp->page.width, h = tp->page.height;

    int lines = 0;
    const double seg = bench::bestMs(runs, [&] {
        if (OCR_BLOCK* head = segment(&bound.image, w, h, &lines))
            close_blocking_per_image(head);
    });
    // Cutting consumes the lines' components: each run cuts a freshly
    // segmented page, and only the cutting is timed.
    auto timeCutting = [&](int* cells) {
        double best = 1e300;
        for (int r = 0; r < runs; ++r) {
            OCR_BLOCK* head = segment(&bound.image, w, h, &lines);
            if (!head)
                break;
            const auto t0 = std::chrono::steady_clock::now();
            for (OCR_BLOCK* b = head; b; b = b->lpNext)
                for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                    if (s->nKind == OCR_DIR_HORIZONTAL || s->nKind == OCR_DIR_VERTICAL)
                        cut_char_of_subblock(&bound.image, s, CCH_GB);
            const auto t1 = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
            *cells = 0;
            for (OCR_BLOCK* b = head; b; b = b->lpNext)
                for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
                            ++*cells;
            close_blocking_per_image(head);
        }
        return best;
    };
    // Three sets of stages: the first stages (initial rectangles, sizes and
    // attributes, profile split, finishing), then with the wall and post
    // stages, then everything (radicals and recovery as well).
    const CCH_STAGES all = *cch_stages();
    CCH_STAGES walls = all;
    walls.process_radical_and_simple_char = nullptr;
    walls.recover_horizontal_subblock = nullptr;
    walls.recover_vertical_subblock = nullptr;
    CCH_STAGES first = walls;
    first.check_wall_by_merged_property = nullptr;
    first.check_wall_by_english_word = nullptr;
    first.check_wall_by_gap_between_char = nullptr;
    first.check_wall_by_pitch_between_char = nullptr;
    first.remove_wall_inside_character = nullptr;
    first.cch_post = nullptr;
    struct Set {
        const char* name;
        const CCH_STAGES* stages;
        double ms = 0;
        int cells = 0;
    };
    Set sets[] = {{"first stages", &first}, {"with wall and post stages", &walls}, {"whole cutting", &all}};
    for (Set& set : sets) {
        cch_set_stages(set.stages);
        set.ms = timeCutting(&set.cells);
    }
    cch_set_stages(nullptr);
    std::printf("page %d x %d pixels, %zu glyphs, %d lines\n", w, h, tp->glyphs.size(), lines);
    std::printf("segmentation + lines: %.2f ms per page, %.1f pages per second (best of %d)\n", seg, 1000.0 / seg, runs);
    for (const Set& set : sets)
        std::printf("%s: %.2f ms per page, %.1f pages per second, %d cells; %.2f times as fast as segmentation + "
                    "lines, %.2f times the time of the first stages\n",
                    set.name, set.ms, 1000.0 / set.ms, set.cells, seg / set.ms, set.ms / sets[0].ms);
    close_charing_system();
    close_lining_system();
    close_blocking_system();
    mem_close_bank();
    return 0;
}
