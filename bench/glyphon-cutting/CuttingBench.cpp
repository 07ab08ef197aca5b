// Speed of character cutting on A4 300-dpi pages (10.5 pt) in each language:
// GB and Big5 in Droid Sans Fallback, Japanese in VL Gothic (horizontal and
// vertical), Korean in UnBatang. Each page is segmented as the page flow
// does (block analysis, regions settled, lines cut and re-checked), then
// every text sub-block is cut in the page's code page; both are printed in
// pages per second, with their ratio. The GB page is also cut with three
// sets of stages taken from the stage table.
//
//   glyphon_cutting_bench [runs]
#include "bench/common/BestTime.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/cutting/Cutting.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/testkit/SegmentedPage.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace glyphon::testkit;

namespace {

const char* const kGb = "我们在中国的大学生都说学习很重要，他们每天早上六点起来读书。这个城市有很多新的高楼，"
                        "人们的生活也越来越好了。明天我和朋友要去看电影，然后一起吃饭。";
const char* const kBig5 = "我們在台灣的大學生都說學習很重要，他們每天早上六點起來讀書。這個城市有很多新的高樓，"
                          "人們的生活也越來越好了。明天我和朋友要去看電影，然後一起吃飯。";
const char* const kJis = "私たちは毎朝早く起きて学校に行きます。駅の近くには新しい図書館ができました。"
                         "明日は友だちと映画を見に行き、それからご飯を食べる予定です。";
const char* const kKsc = "우리는 매일 아침 일찍 일어나서 학교에 갑니다. 역 근처에 새 도서관이 생겼습니다. "
                         "내일은 친구와 영화를 보러 가고 그 다음에 밥을 먹을 예정입니다. ";

// The page segmented as the page flow does; its line count in *lines.
OCR_BLOCK* segment(OCR_PAGE_IMAGE* image, int w, int h, bool vertical, int* lines)
{
    SegmentOptions options;
    options.vertical = vertical;
    OCR_BLOCK* head = segmentAsThePageFlowDoes(image, w, h, options);
    *lines = 0;
    for (OCR_BLOCK* b = head; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                ++*lines;
    return head;
}

struct Language {
    const char* name;
    const char* text;
    Font font;
    bool vertical;
    int codePage;
};

struct Timing {
    double segMs = 0, cutMs = 0;
    int lines = 0, cells = 0;
    size_t glyphs = 0;
    int w = 0, h = 0;
};

// Times segmentation and cutting of one language's page, the cutting with
// the stages in `stages` (null: the engine's own).
bool measure(const Language& lang, int runs, const CCH_STAGES* stages, Timing& t)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += lang.text;
    TextOptions o;
    o.font = lang.font;
    o.fallback = Font::DejaVuSans;
    o.pointSize = 10.5;
    o.vertical = lang.vertical;
    auto tp = renderText(text, o);
    if (!tp)
        return false;
    BoundPage bound(tp->page, 300);
    t.w = tp->page.width;
    t.h = tp->page.height;
    t.glyphs = tp->glyphs.size();
    t.segMs = bench::bestMs(runs, [&] {
        if (OCR_BLOCK* head = segment(&bound.image, t.w, t.h, lang.vertical, &t.lines))
            close_blocking_per_image(head);
    });
    // Cutting consumes the lines' components: each run cuts a freshly
    // segmented page, and only the cutting is timed.
    cch_set_stages(stages);
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        OCR_BLOCK* head = segment(&bound.image, t.w, t.h, lang.vertical, &t.lines);
        if (!head)
            break;
        const auto t0 = std::chrono::steady_clock::now();
        for (OCR_BLOCK* b = head; b; b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                if (s->nKind == OCR_DIR_HORIZONTAL || s->nKind == OCR_DIR_VERTICAL)
                    cut_char_of_subblock(&bound.image, s, lang.codePage);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
        t.cells = 0;
        for (OCR_BLOCK* b = head; b; b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                    for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
                        ++t.cells;
        close_blocking_per_image(head);
    }
    cch_set_stages(nullptr);
    t.cutMs = best;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    mem_init_bank();
    init_blocking_system();
    init_lining_system();
    init_charing_system();

    const Language languages[] = {
        {"GB", kGb, Font::DroidSansFallback, false, CCH_GB},
        {"Big5", kBig5, Font::DroidSansFallback, false, CCH_BIG5},
        {"Japanese", kJis, Font::VLGothic, false, CCH_JIS},
        {"Japanese vertical", kJis, Font::VLGothic, true, CCH_JIS},
        {"Korean", kKsc, Font::UnBatang, false, CCH_KSC},
    };
    std::printf("best of %d runs; A4 300 dpi, 10.5 pt\n", runs);
    for (const Language& lang : languages) {
        Timing t;
        if (!measure(lang, runs, nullptr, t)) {
            std::printf("%s: the face is not installed (scripts/deps.sh installs it)\n", lang.name);
            continue;
        }
        std::printf("%s: %zu glyphs, %d lines, %d cells; segmentation + lines %.2f ms (%.1f pages/s), "
                    "cutting %.2f ms (%.1f pages/s), cutting %.2f times as fast\n",
                    lang.name, t.glyphs, t.lines, t.cells, t.segMs, 1000.0 / t.segMs, t.cutMs, 1000.0 / t.cutMs,
                    t.segMs / t.cutMs);
    }

    // Three sets of stages on the GB page: the first stages (initial
    // rectangles, sizes and attributes, profile split, finishing), then with
    // the wall and post stages, then everything (radicals and recovery too).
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
        Timing t;
    };
    Set sets[] = {{"first stages", &first, {}}, {"with wall and post stages", &walls, {}}, {"whole cutting", &all, {}}};
    for (Set& set : sets)
        if (!measure(languages[0], runs, set.stages, set.t))
            return 1;
    for (const Set& set : sets)
        std::printf("GB %s: %.2f ms per page, %.1f pages per second, %d cells; %.2f times the time of the first "
                    "stages\n",
                    set.name, set.t.cutMs, 1000.0 / set.t.cutMs, set.t.cells, set.t.cutMs / sets[0].t.cutMs);
    close_charing_system();
    close_lining_system();
    close_blocking_system();
    mem_close_bank();
    return 0;
}
