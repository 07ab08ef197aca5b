// What the accented letters cost the line flow: the French corpus page
// rendered at 300 dpi with mild edge noise, read through the Latin engine's
// whole line flow under the French mask (every character asks the
// accented-letter dispatcher first) and under the English mask (it never
// does), and the ratio of the two speeds.
//
//   glyphon_accented_mask_bench [runs] [point size]
#include "bench/common/BestTime.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace glyphon::testkit;
using bench::bestMs;

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double size = argc > 2 ? std::atof(argv[2]) : 10.0;
    std::vector<std::string> text;
    std::ifstream in(FRENCH_CORPUS);
    for (std::string l; std::getline(in, l);)
        if (!l.empty())
            text.push_back(l);
    if (text.empty()) {
        std::fprintf(stderr, "no French corpus at %s\n", FRENCH_CORPUS);
        return 1;
    }
    std::vector<RenderedLine> lines;
    long characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        LineOptions o;
        o.face = LatinFace::LiberationSerif;
        o.pointSize = size;
        o.edgeNoise = 0.03;
        o.seed = static_cast<unsigned>(1 + i);
        auto r = renderLatinLine(text[i], o);
        if (!r) {
            std::fprintf(stderr, "Liberation Serif is not installed\n");
            return 1;
        }
        characters += static_cast<long>(r->glyphs.size());
        lines.push_back(std::move(*r));
    }

    DUVAD_mem_init_bank();
    ocn_init_block();
    ocn_init_subblock();
    ocn_init_line();
    ocn_init_char();
    ocn_init_cpnt();
    const double french = bestMs(runs, [&] { readBlock(lines, OCN_LANG_FRENCH); });
    const double english = bestMs(runs, [&] { readBlock(lines, OCN_LANG_ENGLISH); });

    std::printf("%zu lines, %ld characters, Liberation Serif %.1f pt, best of %d runs\n", lines.size(), characters,
                size, runs);
    std::printf("mask 1 (English): %8.2f ms  %10.0f characters/s\n", english, characters / (english / 1000));
    std::printf("mask 4 (French):  %8.2f ms  %10.0f characters/s\n", french, characters / (french / 1000));
    std::printf("speed under mask 4 / speed under mask 1: %.3f\n", english / french);
    return 0;
}
