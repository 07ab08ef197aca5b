// Speed of the Latin structural recogniser's primary features beside the
// kernel's character features, on the same rendered glyphs: every glyph of
// Liberation Serif and DejaVu Sans pages (11 pt, 300 dpi) is cut from the
// page and its shape key with black parts collected; the same glyphs go
// through the kernel's decoding and feature set. Prints characters per
// second of each and their ratio; then the secondary feature pass beside the
// shape key on the same glyphs, in microseconds per character.
#include "bench/common/FeatureTables.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/latin/engine/CharImageCopy.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using glyphon::testkit::Font;

int main()
{
    mem_init_bank();
    DUVAD_mem_init_bank();
    bench::setTables();
    struct Page {
        glyphon::testkit::TextPage text;
        std::unique_ptr<glyphon::testkit::BoundPage> bound;
    };
    std::vector<std::unique_ptr<Page>> pages;
    int n = 0;
    for (Font font : {Font::LiberationSerif, Font::DejaVuSans}) {
        glyphon::testkit::TextOptions o;
        o.font = font;
        o.pointSize = 11;
        // Both faces are given the same sample arguments, so the length and seed of the text do
        // not differ between them.
        auto tp = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(900, 5), o);
        if (!tp) {
            std::printf("fonts missing: run scripts/deps.sh\n");
            return 1;
        }
        auto page = std::make_unique<Page>();
        page->text = std::move(*tp);
        page->bound = std::make_unique<glyphon::testkit::BoundPage>(page->text.page, 300,
                                                                    n == 0 ? "FrePageA" : "FrePageB");
        ++n;
        pages.push_back(std::move(page));
    }

    // the recogniser's primary features (and, timed apart, the secondary pass)
    long keySum = 0;
    int freDone = 0;
    double hookSeconds = 0, keySeconds = 0;
    auto start = std::chrono::steady_clock::now();
    for (const auto& page : pages) {
        // A header over the page's own bits, one bit per pixel. Nothing is copied, so the page
        // must outlive it.
        OCN_IMAGE image{};
        image.width = static_cast<uint16_t>(page->text.page.width);
        image.height = static_cast<uint16_t>(page->text.page.height);
        image.row_bytes = static_cast<uint16_t>(page->text.page.rowBytes);
        image.bits = 1;
        image.pixels = page->text.page.bits.data();
        for (const auto& g : page->text.glyphs) {
            OCN_CHAR_IMAGE work{};
            work.bits = 8;
            work.box = {static_cast<int16_t>(g.left), static_cast<int16_t>(g.top), static_cast<int16_t>(g.right),
                        static_cast<int16_t>(g.bottom)};
            // Box edges are inclusive: left 100 and right 119 make a width of 20.
            work.width = static_cast<int16_t>(g.right - g.left + 1);
            work.height = static_cast<int16_t>(g.bottom - g.top + 1);
            // Rows hold one byte per pixel and are rounded up to a multiple of 32: a width of 20
            // takes 32 bytes, a width of 33 takes 64.
            work.row_bytes = static_cast<int16_t>((work.width + 31) / 32 * 32);
            // Zeroed, with 32 bytes to spare after the last row: a 20 by 30 glyph takes 32 * 30 +
            // 32 = 992 bytes. The vector owns the pixels that work points to, and lives until the
            // end of this glyph's turn, after the state is freed.
            std::vector<uint8_t> pixels(static_cast<size_t>(work.row_bytes) * work.height + 32, 0);
            work.pixels = pixels.data();
            CopyImageDataToBuffer(&image, &work, 0);
            FRE_CHAR_STATE* s = FRE_new_state();
            s->height = work.height;
            s->width = work.width;
            // The conversion runs only if the initialisation succeeds. A glyph that fails either
            // step skips the features, but its state is still freed and it still counts in
            // freDone.
            if (CharOCRInit(s) && FRE_bit_to_gap(&work, s) == 1) {
                FRE_HW_feature(s);
                const auto k0 = std::chrono::steady_clock::now();
                FRE_coll_feature(s);
                const auto k1 = std::chrono::steady_clock::now();
                // Placed between the two timed stretches, so the black parts count in the whole
                // loop's time but neither in the shape key's nor in the secondary pass's.
                FRE_coll_black_part(s);
                keySum += s->shape_key + s->black_parts->count;
                const auto h0 = std::chrono::steady_clock::now();
                FRE_hook_init(s);
                const auto h1 = std::chrono::steady_clock::now();
                keySeconds += std::chrono::duration<double>(k1 - k0).count();
                hookSeconds += std::chrono::duration<double>(h1 - h0).count();
                keySum += s->left_stroke + s->top_hbar;
            }
            FRE_free_state(s);
            ++freDone;
        }
    }
    // Covers the whole loop, including the state's allocation, the copy out of the page and the
    // secondary pass, which is taken off again below.
    const double freSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // the kernel's features on the same glyphs
    OCR_CHAR ch{};
    ch.nType = 1;
    long checksum = 0;
    int kernelDone = 0;
    // The same clock variable is restarted, so the kernel's time begins here.
    start = std::chrono::steady_clock::now();
    for (const auto& page : pages) {
        for (const auto& g : page->text.glyphs) {
            // Counted before decoding, as freDone counts its failures too, so both rates divide
            // the same number of glyphs by their times.
            ++kernelDone;
            // The record is reused for every glyph, so its size and both boxes are set anew each
            // time; the size uses the same inclusive edges as above.
            ch.nWidth = static_cast<int16_t>(g.right - g.left + 1);
            ch.nHeight = static_cast<int16_t>(g.bottom - g.top + 1);
            ch.ori_coord = OCR_COORDINATE{g.left, g.top, g.right, g.bottom};
            ch.coord = ch.ori_coord;
            if (char_decode(&page->bound->image, &ch, &char_image) != 1)
                continue;
            checksum += bench::kernelFeatures(&ch, &char_image);
        }
    }
    const double kernelSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only the secondary pass is subtracted: 4,000 glyphs in 0.5 s, of which 0.1 s was that pass,
    // give 4,000 / 0.4 = 10,000 per second.
    const double freRate = freDone / (freSeconds - hookSeconds), kernelRate = kernelDone / kernelSeconds;
    std::printf("shape key with black parts: %d characters, %.0f per second (checksum %ld)\n", freDone, freRate,
                keySum);
    std::printf("kernel character features:  %d characters, %.0f per second (checksum %ld)\n", kernelDone,
                kernelRate, checksum);
    // Above 1, the shape key path handles more characters per second than the kernel's features.
    std::printf("ratio (shape key / kernel features): %.2f\n", freRate / kernelRate);
    // Both averages divide by all glyphs, skipped ones included: 0.02 s over 4,000 glyphs prints
    // as 5.00 us. The last ratio is of times, so above 1 the secondary pass is the slower.
    std::printf("secondary pass %.2f us per character, shape key %.2f us: ratio %.2f\n", 1e6 * hookSeconds / freDone,
                1e6 * keySeconds / freDone, hookSeconds / keySeconds);
    // The pages go first, since they were bound while the banks were open; the banks then close in
    // the reverse of the order they were opened.
    pages.clear();
    DUVAD_mem_close_bank();
    mem_close_bank();
    return 0;
}
