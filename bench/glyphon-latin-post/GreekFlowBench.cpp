// Speed of the Latin engine's whole line flow on Greek prose read with the
// Greek mask, beside the same flow on English prose read with the English
// mask, both as pages of the same number of lines in the same face and size
// at 300 dpi with mild edge noise. The English lines repeat from the top when
// the English text is shorter. Prints characters per second of each and the
// ratio Greek / English.
//
//   glyphon_greek_flow_bench [runs] [point size]
#include "bench/common/BestTime.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace glyphon::testkit;
using bench::bestMs;

namespace {

std::vector<std::string> linesOf(const char* path)
{
    std::vector<std::string> text;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        if (!l.empty())
            text.push_back(l);
    return text;
}

// The first `count` lines of `text` (repeating it), rendered; the glyph
// count through `characters`. Empty when the face is missing.
std::optional<std::vector<RenderedLine>> page(const std::vector<std::string>& text, size_t count, LatinFace face,
                                              double size, long& characters)
{
    std::vector<RenderedLine> lines;
    characters = 0;
    for (size_t i = 0; i < count; ++i) {
        LineOptions o;
        o.face = face;
        o.pointSize = size;
        o.edgeNoise = 0.03;
        o.seed = static_cast<unsigned>(1 + i);
        auto r = renderLatinLine(text[i % text.size()], o);
        if (!r)
            return std::nullopt;
        characters += static_cast<long>(r->glyphs.size());
        lines.push_back(std::move(*r));
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double size = argc > 2 ? std::atof(argv[2]) : 10.0;
    const std::vector<std::string> greekText = linesOf(GREEK_CORPUS);
    const std::vector<std::string> englishText = linesOf(ENGLISH_CORPUS);
    if (greekText.empty() || englishText.empty()) {
        std::fprintf(stderr, "a corpus is missing: %s, %s\n", GREEK_CORPUS, ENGLISH_CORPUS);
        return 1;
    }
    const LatinFace face = LatinFace::DejaVuSans;
    long greekChars = 0, englishChars = 0;
    auto greek = page(greekText, greekText.size(), face, size, greekChars);
    auto english = page(englishText, greekText.size(), face, size, englishChars);
    if (!greek || !english) {
        std::fprintf(stderr, "DejaVu Sans is not installed\n");
        return 1;
    }

    DUVAD_mem_init_bank();
    ocn_init_block();
    ocn_init_subblock();
    ocn_init_line();
    ocn_init_char();
    ocn_init_cpnt();
    const double greekMs = bestMs(runs, [&] { readBlock(*greek, OCN_LANG_GREEK); });
    const double englishMs = bestMs(runs, [&] { readBlock(*english, OCN_LANG_ENGLISH); });
    const double greekRate = greekChars / (greekMs / 1000), englishRate = englishChars / (englishMs / 1000);

    std::printf("%zu lines each, DejaVu Sans %.1f pt, 300 dpi, best of %d runs\n", greek->size(), size, runs);
    std::printf("Greek line flow (Greek mask):     %5ld characters %8.2f ms %10.0f characters/s\n", greekChars, greekMs,
                greekRate);
    std::printf("English line flow (English mask): %5ld characters %8.2f ms %10.0f characters/s\n", englishChars,
                englishMs, englishRate);
    std::printf("Greek / English characters per second: %.2f\n", greekRate / englishRate);
    return 0;
}
