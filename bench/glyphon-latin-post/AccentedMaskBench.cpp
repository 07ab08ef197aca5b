// What the accented letters cost the line flow: the French corpus page
// rendered at 300 dpi with mild edge noise, read through the Latin engine's
// whole line flow under the French mask (every character asks the
// accented-letter dispatcher first) and under the English mask (it never
// does), and the ratio of the two speeds.
//
//   glyphon_accented_mask_bench [runs] [point size]
#include "bench/common/BestTime.h"
#include "bench/common/CorpusLines.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace glyphon::testkit;
using bench::bestMs;

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double size = argc > 2 ? std::atof(argv[2]) : 10.0;
    auto corpus = bench::renderCorpusLines(FRENCH_CORPUS, size);
    if (!corpus) {
        std::fprintf(stderr, "Liberation Serif is not installed\n");
        return 1;
    }
    if (corpus->lines.empty()) {
        std::fprintf(stderr, "no French corpus at %s\n", FRENCH_CORPUS);
        return 1;
    }
    std::vector<RenderedLine>& lines = corpus->lines;
    const long characters = corpus->characters;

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
