// Speed of the template engine's flows: characters per second of the Latin
// flow (printable ASCII in DejaVu Sans), the kana flow with its two experts
// and the greedy flow (kana in Droid Sans Fallback), all at 32 px on the
// Shift_JIS set the builder makes; the greedy flow's speed is also given as a
// multiple of the kana flow's.
//
//   glyphon_template_bench [runs]
#include "bench/common/BestTime.h"
#include "tools/dbbuilder/TemplateSet.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace glyphon::dbbuilder;
using bench::bestMs;
namespace fs = std::filesystem;

namespace {

// Characters the face lacks, that fail to render, do not fit the work page or do not decode are
// dropped without a message, so the result can be shorter than chars. A face that cannot be opened
// gives an empty vector, which main takes as not installed.
std::vector<OCR_CHAR_IMAGE> images(const FontSpec& face, const std::vector<char32_t>& chars)
{
    std::vector<OCR_CHAR_IMAGE> out;
    GlyphRenderer renderer;
    std::string error;
    if (!renderer.open(face, error))
        return out;
    WorkPage page("template_bench");
    for (char32_t c : chars) {
        BinaryGlyph glyph;
        RenderStyle style;
        style.pixels = 32;
        if (!renderer.hasGlyph(c) || !renderer.render(c, style, glyph) || !WorkPage::fits(glyph))
            continue;
        OCR_CHAR ch = page.place(glyph);
        ch.nType = 4;
        // char_decode writes into the global char_image, which the next character overwrites, so a
        // copy is kept for each one decoded.
        if (char_decode(page.image(), &ch, &char_image) == 1)
            out.push_back(char_image);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string folder = (fs::temp_directory_path() / "template-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer. The
    // slash is added only afterwards, since the template must end in the six X's.
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    folder += '/';
    TemplateOptions o;
    o.page = CodePage::JIS;
    o.tablesFolder = DBBUILDER_TABLES;
    std::vector<std::string> files;
    TemplateReport report;
    std::string error;
    const int built = buildTemplateSet(o, folder, files, report, error);
    std::vector<int32_t> middle(RECOG_MAX_MIDDLE);
    // Both globals borrow memory owned by main: middle and folder must outlive the recognition
    // calls and must not be resized or reassigned after this.
    mid_class = middle.data();
    recog_comm_path = folder.data();
    recog_language = 2;
    SetCodeParameter(2, 2);
    // A failed build skips the load and gives -1, so the single test below covers both failures.
    // The folder is removed before that test, on success too, so the timed flows have to work from
    // what was loaded.
    const int loaded = built == 1 ? eng_load_database() : -1;
    fs::remove_all(folder);
    if (loaded != 1) {
        std::fprintf(stderr, "the Shift_JIS template set was not made: %s\n", error.c_str());
        return 1;
    }

    std::vector<char32_t> ascii, kana;
    for (char32_t c = 33; c <= 126; ++c)
        ascii.push_back(c);
    // Hiragana 0x3041 to 0x3093 gives 83 characters and katakana 0x30A1 to 0x30F6 another 86, so
    // at most 169 kana images.
    for (char32_t c = 0x3041; c <= 0x3093; ++c)
        kana.push_back(c);
    for (char32_t c = 0x30A1; c <= 0x30F6; ++c)
        kana.push_back(c);
    const auto latin = images({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""}, ascii);
    const auto kanaImages = images({"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", ""}, kana);
    if (latin.empty() || kanaImages.empty()) {
        std::fprintf(stderr, "the faces are not installed (scripts/deps.sh)\n");
        return 1;
    }

    // Rendering and decoding stay outside the timing. With 94 images, 20 rounds make 1880
    // recognitions; if bestMs gives 10 ms, the result is 1000 * 1880 / 10 = 188000 characters/s.
    auto perSecond = [&](const std::vector<OCR_CHAR_IMAGE>& set, auto&& flow) {
        const int rounds = 20;
        const double ms = bestMs(runs, [&] {
            for (int r = 0; r < rounds; ++r)
                for (const OCR_CHAR_IMAGE& im : set) {
                    // Each call gets a fresh copy of the image and a zeroed record, so nothing an
                    // earlier call left in them carries over. The copying is part of the measured
                    // time for all three flows.
                    char_image = im;
                    OCR_CHAR ch{};
                    flow(&ch);
                }
        });
        return 1000.0 * rounds * static_cast<double>(set.size()) / ms;
    };
    const double english = perSecond(latin, [](OCR_CHAR* ch) { Mid_English(&char_image, ch); });
    const double experts = perSecond(kanaImages, [](OCR_CHAR* ch) { Recognize_kana(&char_image, ch, 11, 1); });
    const double greedy =
        perSecond(kanaImages, [](OCR_CHAR* ch) { Recognize_kana_by_greedy_method(&char_image, ch, 11, 4); });
    std::printf("template set: %d classes\n", Loaded_eng);
    std::printf("Mid_English (%zu ASCII, DejaVu Sans 32 px): %.0f characters/s\n", latin.size(), english);
    std::printf("Recognize_kana, experts, mode 1 (%zu kana, Droid Sans Fallback 32 px): %.0f characters/s\n",
                kanaImages.size(), experts);
    // Both kana speeds come from the same images, so the ratio compares equal work; above 1 means
    // the greedy flow is faster.
    std::printf("greedy flow, mode 4 (same kana): %.0f characters/s = %.2f x Recognize_kana\n", greedy,
                greedy / experts);
    return 0;
}
