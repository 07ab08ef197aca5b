// Speed of the template recogniser on letters and digits of a face held out
// of its database (DejaVu Sans, 10-14 pt at 300 dpi): characters per second
// of the plain matching (the 28-position coarse stage, then the full vector
// for 15 survivors) beside a full scan of every class over the whole vector,
// and of the expert matching beside the plain one. The database is built
// first from the Latin build faces.
//
//   glyphon_peng_bench [runs]
#include "bench/common/BestTime.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "tools/dbbuilder/PengSet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace glyphon::dbbuilder;
using bench::bestMs;

// Builds a template database in a temporary folder, loads it, renders the test characters and
// times three ways of classifying the same images: PENG_Recog_Char with expert 0 and with 1, and a
// plain nearest-template loop over the raw database file. The recogniser and the loop both take
// their data from that folder, so the build has to come first. Each timed loop adds its answers to
// a volatile sink, which keeps the compiler from dropping the work.
int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, so "0" and "abc" both mean one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("peng-bench-" + std::to_string(::getpid()))).string() + "/";
    PengReport report;
    std::string error;
    if (buildPengSet({}, folder, report, error) != 1) {
        std::fprintf(stderr, "peng bench: %s\n", error.c_str());
        return 1;
    }
    DUVAD_mem_init_bank();
    if (PENG_Init_System(0, folder.c_str()) != 1) {
        std::fprintf(stderr, "peng bench: the built database does not load\n");
        return 1;
    }
    // The templates as stored, for the full scan.
    std::ifstream in(folder + "rcg_big.dbs", std::ios::binary);
    const std::vector<uint8_t> dbs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int D = 172, C = report.classes;

    std::vector<PengImage> images;
    GlyphRenderer renderer;
    if (!renderer.open({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""}, error)) {
        std::fprintf(stderr, "peng bench: %s\n", error.c_str());
        return 1;
    }
    // Pixel sizes of 10, 12 and 14 pt at 300 dpi: 12 * 300 / 72 = 50, the other two rounded.
    for (int size : {42, 50, 58})
        for (char32_t c = 33; c <= 126; ++c) {
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                continue;
            RenderStyle st;
            st.pixels = size;
            BinaryGlyph g;
            PengImage img;
            // A character that fails to render or convert is left out, so n counts just the images
            // that are timed.
            if (renderer.render(c, st, g) && pengImageOf(g, img))
                images.push_back(std::move(img));
        }
    const double n = static_cast<double>(images.size());
    volatile int sink = 0;
    auto recogAll = [&](int expert) {
        for (const PengImage& img : images) {
            int16_t code = 0;
            PENG_Recog_Char(img.bits.data(), img.width, img.height, img.rowBytes, 16, expert, &code);
            sink = sink + code;
        }
    };
    const double plainMs = bestMs(runs, [&] { recogAll(0); });
    const double expertMs = bestMs(runs, [&] { recogAll(1); });
    std::array<float, PENG_MAX_DIM> weights{};
    {
        std::ifstream inf(folder + "rcg_big.inf", std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(inf)), std::istreambuf_iterator<char>());
        // 172 four-byte floats follow a 6-byte start, the last at byte 690, so the file must hold
        // at least 694 bytes. Weights from D upward stay zero.
        for (int k = 0; k < D; ++k)
            std::memcpy(&weights[static_cast<size_t>(k)], &b[static_cast<size_t>(6 + 4 * k)], 4);
    }
    const double fullMs = bestMs(runs, [&] {
        std::array<uint8_t, PENG_MAX_DIM> raw{};
        for (const PengImage& img : images) {
            // Measured inside the timed loop, because PENG_Recog_Char also starts from the bitmap.
            peng::measureRaw(img.bits.data(), img.width, img.height, img.rowBytes, {6, 6, 4, 4, 4, 4}, weights, raw);
            int best = 1 << 30, bestClass = -1;
            for (int c = 0; c < C; ++c) {
                // A record takes D + 2 = 174 bytes and its vector starts after the first two:
                // class 3 begins at 3 * 174 + 2 = 524.
                const uint8_t* t = &dbs[static_cast<size_t>(c) * (D + 2) + 2];
                int d = 0;
                for (int k = 0; k < D; ++k)
                    d += std::abs(raw[static_cast<size_t>(k)] - t[k]);
                // The distance is at most 172 * 255 = 43860, so the first class always replaces
                // the starting value; on a tie the lower class index stays.
                if (d < best) {
                    best = d;
                    bestClass = c;
                }
            }
            sink = sink + bestClass;
        }
    });
    std::printf("template recogniser, %d classes, %zu characters (DejaVu Sans 10-14 pt at 300 dpi):\n", C,
                images.size());
    std::printf("  plain matching  %9.0f chars/s\n", n / plainMs * 1000.0);
    // Speed is the inverse of time, hence full over plain: 10 ms against 2 ms prints 5.00x. The
    // expert line below divides the other way and gives a cost, where above 1 means slower.
    std::printf("  full scan       %9.0f chars/s   (plain is %.2fx the full scan)\n", n / fullMs * 1000.0,
                fullMs / plainMs);
    std::printf("  expert mode 1   %9.0f chars/s   (%.2fx the time of plain)\n", n / expertMs * 1000.0,
                expertMs / plainMs);
    PENG_Term_System();
    DUVAD_mem_close_bank();
    std::filesystem::remove_all(folder);
    return 0;
}
