// Speed of the Latin engine's whole line flow (records, recognition, word
// spaces, line post-processing, sub-block and block passes, space insertion)
// on the prose corpus rendered as one block of lines at 300 dpi, beside the
// kernel's labelling of the same line images; and word post-processing with
// the English Hunspell lexicon beside recognition of the same lines.
//
//   glyphon_latin_post_bench [runs] [point size]
#include "bench/common/BestTime.h"
#include "bench/common/CorpusLines.h"
#include "bench/common/KernelLabelling.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/testkit/LatinLine.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordPost.h"

#include <filesystem>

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
    auto corpus = bench::renderCorpusLines(LINE_FLOW_CORPUS, size);
    if (!corpus) {
        std::fprintf(stderr, "Liberation Serif is not installed\n");
        return 1;
    }
    const std::vector<std::string>& text = corpus->text;
    std::vector<RenderedLine>& lines = corpus->lines;
    const long characters = corpus->characters;

    // The kernel's labelling of every line image.
    double labelling = 0;
    {
        bench::KernelSegmentation kernel;
        labelling = bestMs(runs, [&] {
            for (RenderedLine& l : lines) {
                BoundPage bound(l.page, 300);
                OCR_PAGE_PARAM p{};
                InitBlockParam(300, l.page.width, l.page.height, &p);
                bench::labelWholePage(&bound.image, &p, l.page.width, l.page.height);
            }
        });
    }

    DUVAD_mem_init_bank();
    ocn_init_block();
    ocn_init_subblock();
    ocn_init_line();
    ocn_init_char();
    ocn_init_cpnt();
    const double flow = bestMs(runs, [&] { readBlock(lines); });

    // word post-processing on the recognised block, the lexicon beside the build's programs
    const std::string dictionary =
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "share/glyphon/").string();
    double words = 0;
    long wordCount = 0;
    if (InitialSpellingChecker(dictionary.c_str(), OCN_LANG_ENGLISH)) {
        words = 1e300;
        for (int r = 0; r < runs; ++r) {
            OCN_BLOCK* block = nullptr;
            readBlock(lines, OCN_LANG_ENGLISH, &block);
            words = std::min(words, bestMs(1, [&] { PerformPostProcess(0, block, OCN_LANG_ENGLISH); }));
            ocn_block_free(block);
        }
        TerminateSpellingChecker();
        for (const std::string& t : text)
            for (size_t i = 0; i < t.size(); ++i)
                wordCount += t[i] != ' ' && (i == 0 || t[i - 1] == ' ');
    }

    std::printf("%zu lines, %ld characters, Liberation Serif %.1f pt, best of %d runs\n", lines.size(), characters,
                size, runs);
    std::printf("kernel labelling: %8.2f ms  %10.0f characters/s\n", labelling, characters / (labelling / 1000));
    std::printf("line flow:        %8.2f ms  %10.0f characters/s  %.2f x the labelling's time\n", flow,
                characters / (flow / 1000), flow / labelling);
    if (words > 0)
        std::printf("word post-processing (%ld words): %8.2f ms  %10.0f words/s  %.2f x recognition's time\n", wordCount,
                    words, wordCount / (words / 1000), words / flow);
    else
        std::printf("word post-processing: no English lexicon at %s\n", dictionary.c_str());
    return 0;
}
