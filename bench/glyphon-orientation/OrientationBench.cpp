// Orientation and code-page detection on rendered A4 pages at 300 dpi in
// held-out faces: every recognition language in four quarter turns (ten
// pages each unless --pages says), English pages under each CJK set, Big5
// and GB pages under the set of both Chinese code pages; then the deskew
// service's time per page with orientation detection and with skew alone.
//
//   glyphon_orientation_bench [--pages N]
#include "bench/common/BestTime.h"
#include "tools/dbbuilder/tests/orientation/OrientationPages.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace glyphon::orientationproof;
namespace fs = std::filesystem;

namespace {

// Builds the detector's sets in a temporary folder, composes pages whose turn and code page are
// known, and counts how often readPage finds them; at the end it times skew measurement with and
// without that reading. The recognition language is global state that outlasts a call, so
// codePageFor runs before a page is read under another set. The sets and the three init calls must
// be in place before the first reading, and the folder goes only after the systems are closed.
void codePageFor(int set)
{
    // Set 3 is sets 1 and 2 together and shares language 1 with set 2; sets 1 and 16 fall through
    // to 0.
    const int language = set == 2 || set == 3 ? 1 : set == 4 ? 2 : set == 8 ? 3 : 0;
    recog_language = language;
    SetCodeParameter(language, language);
}

// A language whose face is missing has no readings, and prints 0 instead of dividing by zero.
double percent(int part, int whole) { return whole ? 100.0 * part / whole : 0.0; }

} // namespace

int main(int argc, char** argv)
{
    int pages = 10;
    // A trailing --pages without a value is ignored; the ++i steps over the value so that it is
    // not looked at as an option.
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--pages") && i + 1 < argc)
            pages = std::max(1, std::atoi(argv[++i]));

    const fs::path root = fs::temp_directory_path() / ("glyphon-orientation-bench-" + std::to_string(getpid()));
    const std::string cjk = (root / "cjk").string() + "/", latin = (root / "latin").string() + "/";
    fs::create_directories(cjk);
    fs::create_directories(latin);
    std::string error;
    const auto buildStart = std::chrono::steady_clock::now();
    if (!buildDetectorSets(cjk, latin, error)) {
        std::fprintf(stderr, "cannot build the detector's sets: %s\n", error.c_str());
        fs::remove_all(root);
        return 1;
    }
    std::printf("detector sets built in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count());
    mem_init_bank();
    init_blocking_system();
    init_lining_system();
    // Only set 16 reads from the Latin folder; every other set uses the CJK one.
    auto folderOf = [&](int set) { return set == 16 ? latin : cjk; };

    int allPages = 0, allTurn = 0, allPage = 0, allBoth = 0;
    for (const Language& language : languages()) {
        int n = 0, turn = 0, page = 0, both = 0;
        for (int p = 0; p < pages; ++p) {
            // The text's number starts at 1 here and at 100 and 200 in the later loops, so the
            // three ranges stay apart up to 99 pages.
            auto composed = pageOf(runningText(language, 2400, static_cast<unsigned>(p + 1)), language, p);
            if (!composed) {
                std::fprintf(stderr, "%s: face not installed\n", language.name);
                break;
            }
            // Each composed page is read in all four turns, so ten pages give 40 readings, and n
            // counts readings.
            for (int quarters = 0; quarters < 4; ++quarters) {
                glyphon::testkit::BitPage turned = turnClockwise(composed->page, quarters);
                codePageFor(language.set);
                const Reading r = readPage(turned, language.set, folderOf(language.set));
                ++n;
                turn += r.orientation == quarters;
                page += r.codePage == language.codePage;
                // Counted on its own because the two rates do not give it: with 8 of 10 right in
                // each, both can be right on anything from 6 to 8.
                both += r.orientation == quarters && r.codePage == language.codePage;
            }
        }
        std::printf("%-6s %3d pages: orientation %6.2f %%, code page %6.2f %%, both %6.2f %%\n", language.name, n,
                    percent(turn, n), percent(page, n), percent(both, n));
        // Sums readings, not percentages, so a language cut short by a missing face weighs less in
        // the total.
        allPages += n, allTurn += turn, allPage += page, allBoth += both;
    }
    std::printf("all    %3d pages: orientation %6.2f %%, code page %6.2f %%, both %6.2f %% (goal 98 %%)\n", allPages,
                percent(allTurn, allPages), percent(allPage, allPages), percent(allBoth, allPages));

    const Language& english = languages()[0];
    // None of these sets contains 16, yet 16 is the answer counted as right for an English page.
    for (int set : {1, 2, 4, 8}) {
        int n = 0, right = 0, turn = 0;
        for (int p = 0; p < pages; ++p) {
            auto composed = pageOf(runningText(english, 2400, static_cast<unsigned>(100 + p)), english, p);
            if (!composed)
                break;
            codePageFor(set);
            const Reading r = readPage(composed->page, set, cjk);
            ++n;
            right += r.codePage == 16;
            turn += r.orientation == 0;
        }
        std::printf("English under set %d: %d pages, code page 16 %6.2f %% (goal 98 %%), upright %6.2f %%\n", set, n,
                    percent(right, n), percent(turn, n));
    }
    for (const Language& language : languages()) {
        // Keeps the languages that have set 1 or 2 to themselves; their pages are then read under
        // set 3, where either code page could be the answer.
        if (language.set != 1 && language.set != 2)
            continue;
        int n = 0, right = 0;
        for (int p = 0; p < pages; ++p) {
            auto composed = pageOf(runningText(language, 2400, static_cast<unsigned>(200 + p)), language, p);
            if (!composed)
                break;
            codePageFor(3);
            const Reading r = readPage(composed->page, 3, cjk);
            ++n;
            right += r.codePage == language.codePage;
        }
        std::printf("%s under both Chinese pages: %d pages, own code page %6.2f %% (goal 95 %%)\n", language.name, n,
                    percent(right, n));
    }

    // The deskew service measures the skew of every page and, with the
    // detector, brackets the vote with its start and stop.
    for (const Language* language : {&languages()[0], &languages()[9]}) {
        auto composed = pageOf(runningText(*language, 2400, 1), *language, 0);
        if (!composed)
            continue;
        // Bound once outside the timing, so neither figure includes the binding.
        glyphon::testkit::BoundPage bound(composed->page, 300);
        const OCR_COORDINATE whole{0, 0, composed->page.width, composed->page.height};
        float angle = 0;
        const double skew = bench::bestMs(3, [&] { CalRegionSkewAngle(bound.info.get(), &whole, &angle, 1); });
        codePageFor(language->set);
        // Repeats the skew measurement and adds the reading, so the ratio gives the whole cost: 30
        // ms of skew and 15 ms of reading print 1.50. The language is set before the clock starts.
        const double withOrientation = bench::bestMs(3, [&] {
            CalRegionSkewAngle(bound.info.get(), &whole, &angle, 1);
            readPage(composed->page, language->set, folderOf(language->set));
        });
        std::printf("deskew, %s page: skew alone %.1f ms, with orientation %.1f ms, ratio %.2f\n", language->name, skew,
                    withOrientation, withOrientation / skew);
    }
    close_blocking_system();
    close_lining_system();
    mem_close_bank();
    fs::remove_all(root);
    return 0;
}
