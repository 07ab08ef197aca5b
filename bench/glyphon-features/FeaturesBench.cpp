// Speed of the character features: 10,000 rendered ideographs and kana (an em
// of 40 pixels, WenQuanYi Zen Hei) are decoded and run through every feature
// of the ideograph classifier: T, new T (with a full 128 x 128 projection),
// boundary cosine, image quality, peripheral, gradient cluster and auxiliary.
// Prints characters per second.
#include "bench/common/FeatureTables.h"
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using glyphon::testkit::Font;
using bench::setTables;

int main()
{
    if (glyphon::testkit::fontPath(Font::WenQuanYiZenHei).empty()) {
        std::printf("fonts-wqy-zenhei is not installed\n");
        return 1;
    }
    constexpr int kChars = 10000;
    mem_init_bank();
    setTables();

    // Pages are held by pointer so that they keep their address when the vector grows. The bound
    // page is declared last, so it is destroyed before the text it was made from.
    struct Page {
        glyphon::testkit::TextPage text;
        std::unique_ptr<glyphon::testkit::BoundPage> bound;
    };
    std::vector<std::unique_ptr<Page>> pages;
    size_t glyphs = 0;
    // Adds pages, each from its own seed, until they hold at least 10,000 glyphs together; the
    // surplus on the last page is not timed. Fixed seeds ask for the same pages on every run.
    for (unsigned seed = 1; glyphs < kChars; ++seed) {
        glyphon::testkit::TextOptions o;
        o.font = Font::WenQuanYiZenHei;
        // At 72 dpi a point is one pixel, so 40 points give the em of 40 pixels.
        o.dpi = 72;
        o.pointSize = 40;
        o.vertical = true;
        o.width = 2400;
        o.height = 3400;
        o.margin = 40;
        o.seed = seed;
        auto tp = glyphon::testkit::renderText(glyphon::testkit::sampleJapanese(4000, seed), o);
        if (!tp || tp->glyphs.empty()) {
            std::printf("rendering failed\n");
            return 1;
        }
        auto page = std::make_unique<Page>();
        page->text = std::move(*tp);
        // The pages are all alive at once, so each gets a bank name of its own: BenchPage1,
        // BenchPage2 and so on.
        const std::string bank = "BenchPage" + std::to_string(seed);
        page->bound = std::make_unique<glyphon::testkit::BoundPage>(page->text.page, 72, bank.c_str());
        glyphs += page->text.glyphs.size();
        pages.push_back(std::move(page));
    }

    OCR_CHAR ch{};
    ch.nType = 1;
    ch.nWidth = ch.nHeight = 40;
    int done = 0, failed = 0;
    long checksum = 0;
    // Rendering is finished by now; the time covers decoding and features only.
    const auto start = std::chrono::steady_clock::now();
    for (const auto& page : pages) {
        for (const auto& g : page->text.glyphs) {
            // This leaves only the inner loop. Any later page stops at its first glyph in the same
            // way, so the count stays at 10,000.
            if (done == kChars)
                break;
            // Counted before decoding, so glyphs that fail to decode are still part of the printed
            // rate.
            ++done;
            ch.ori_coord = OCR_COORDINATE{g.left, g.top, g.right, g.bottom};
            ch.coord = ch.ori_coord;
            if (char_decode(&page->bound->image, &ch, &char_image) != 1) {
                ++failed;
                continue;
            }
            // Summing and printing the results keeps the feature work from being optimised away.
            checksum += bench::kernelFeatures(&ch, &char_image);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("glyphon features: %d characters (%d not decodable) in %.3f s: %.0f characters per second "
                "(checksum %ld)\n",
                done, failed, seconds, done / seconds, checksum);
    // The bound pages were made after mem_init_bank(), so they are released before the bank
    // closes.
    pages.clear();
    mem_close_bank();
    return 0;
}
