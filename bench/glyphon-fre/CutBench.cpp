// Speed of the cut pass: touching components (pairs rendered with their
// tracking tightened until they are one component, held-out faces, 9 and
// 12 pt) through the cut pass alone, beside single characters through the
// first attempt. Prints milliseconds per component and per character and
// their ratio.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace glyphon::testkit;

namespace {

struct Sample {
    RenderedLine line;
    int index = 0; // the component's place in the line's record list
};

// Recognises the component `index` of the line `times` times in `mode`,
// starting from a fresh record list each time; answers the seconds spent in
// FRE_RecogChar.
double timeComponent(Sample& s, uint32_t mode, int times)
{
    double seconds = 0;
    OCN_IMAGE page = lineImage(s.line);
    for (int t = 0; t < times; ++t) {
        OCN_LINE* rec = buildLineRecord(s.line);
        LineHeightAnalysis(rec);
        OCN_CHAR* previous = nullptr;
        OCN_CHAR* c = rec->char_list;
        for (int i = 0; c && i < s.index; ++i) {
            previous = c;
            c = c->next;
        }
        OCN_CHAR_IMAGE img{};
        if (c && GetRecogCharData(&page, &img, c, previous, 1) == 1) {
            const int16_t metrics[3] = {rec->x_height, rec->cap_height, rec->baseline};
            const auto start = std::chrono::steady_clock::now();
            FRE_RecogChar(&img, c, 0, metrics, static_cast<uint16_t>(rec->deskew_box.top), mode);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            DUVAD_free(img.pixels);
        }
        ocn_line_free(rec);
    }
    return seconds;
}

} // namespace

int main()
{
    DUVAD_mem_init_bank();
    ocn_init_block();
    ocn_init_subblock();
    ocn_init_line();
    ocn_init_char();
    ocn_init_cpnt();
    const LatinFace faces[] = {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                               LatinFace::LiberationSerif};
    std::vector<Sample> touching, single;
    for (LatinFace face : faces)
        for (double pt : {9.0, 12.0}) {
            for (const char* pair : {"rn", "cl", "ct", "fi", "rt", "ur", "ff", "ft", "fr", "tt"})
                for (int t = 0; t >= -6; --t) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.tracking = t;
                    auto line = renderLatinLine(std::string("x ") + pair + " x", o);
                    if (!line) {
                        std::printf("fonts missing: run scripts/deps.sh\n");
                        return 1;
                    }
                    OCN_LINE* rec = buildLineRecord(*line);
                    int count = 0;
                    for (OCN_CHAR* c = rec->char_list; c; c = c->next)
                        ++count;
                    ocn_line_free(rec);
                    if (count == 3) {
                        touching.push_back({std::move(*line), 1});
                        break;
                    }
                }
            for (char ch : std::string("aemnorstu")) {
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                auto line = renderLatinLine(std::string("x ") + ch + " x", o);
                if (line)
                    single.push_back({std::move(*line), 1});
            }
        }
    constexpr int kTimes = 20;
    double cutSeconds = 0, singleSeconds = 0;
    for (Sample& s : touching)
        cutSeconds += timeComponent(s, 6, kTimes);
    for (Sample& s : single)
        singleSeconds += timeComponent(s, 1, kTimes);
    const double cutMs = touching.empty() ? 0 : 1000.0 * cutSeconds / (kTimes * touching.size());
    const double singleMs = single.empty() ? 0 : 1000.0 * singleSeconds / (kTimes * single.size());
    std::printf("touching components: %zu, cut pass %.3f ms each\n", touching.size(), cutMs);
    std::printf("single characters:   %zu, first attempt %.3f ms each\n", single.size(), singleMs);
    std::printf("ratio (cut pass / single character): %.1f\n", singleMs > 0 ? cutMs / singleMs : 0.0);
    return 0;
}
