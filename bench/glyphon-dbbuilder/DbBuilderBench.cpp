// Builds the full GB database (3,755 classes from every installed GB font)
// and prints its time, then reads every class rendered in a face the build
// never uses (the held-out Droid Sans Fallback, 40 px) and prints the top-1 and top-10
// rates and the recognition speed. With the argument "all" it also builds
// the Big5, JIS and KSC databases and prints the time of the four.
//
//   glyphon_dbbuilder_bench [all] [output folder]
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace glyphon::dbbuilder;
using Clock = std::chrono::steady_clock;

namespace {

// Wall-clock seconds as a double. The steady clock never jumps when the system time is changed,
// which matters over a build that runs for a long time.
double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Builds one code page's database into the folder and prints a single line of figures. A failed
// build puts its reason on stderr and answers false, which main turns into exit code 1. The report
// filled here is also what evaluate() sizes the classifier from.
bool build(CodePage page, const std::string& folder, BuildReport& report)
{
    BuildOptions o;
    o.page = page;
    o.outFolder = folder;
    o.tablesFolder = DBBUILDER_TABLES;
    std::string error;
    const auto start = Clock::now();
    if (buildDatabase(o, report, error) != 1) {
        std::fprintf(stderr, "%s: %s\n", codePageName(page), error.c_str());
        return false;
    }
    std::printf("%-4s %5d classes, %7d renderings, %3d clusters (%.0f classes each): %.1f s\n", codePageName(page),
                report.classes, report.samples, report.clusters, report.averageGroupSize, since(start));
    // Stdout is usually block-buffered when it goes to a file or a pipe; the flush makes each
    // build's line appear as soon as that build ends.
    std::fflush(stdout);
    return true;
}

// Starts the classifier on the database just built and reads each class once. If the classifier or
// the face cannot be opened it prints why and returns, and main still goes on to the other builds.
void evaluate(const std::string& folder, const BuildReport& report)
{
    OCR_DBS_CTRL ctrl{};
    ctrl.nCodePage = ctrl.nDisplayCodePage = 1;
    // The class count comes from the build's report rather than a constant, so it follows what was
    // really built.
    ctrl.nCharSet = report.classes;
    ctrl.nFeatureDim = 128;
    ctrl.nRecognitionSpeed = 5;
    ctrl.nGroupNum = 3;
    // Both paths name the one output folder of the build, and each gets a closing slash here
    // because the folder is passed without one.
    std::snprintf(ctrl.szRecogPath, sizeof ctrl.szRecogPath, "%s/", folder.c_str());
    std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s/", folder.c_str());
    if (init_recognizing_system(&ctrl) != 1) {
        std::printf("the classifier does not start\n");
        return;
    }
    std::vector<ClassEntry> classes;
    std::string error;
    listClasses(CodePage::GB, DBBUILDER_TABLES, classes, error);
    GlyphRenderer renderer;
    if (!renderer.open({"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", ""}, error)) {
        std::printf("%s\n", error.c_str());
        close_recognizing_system();
        return;
    }
    int tried = 0, top1 = 0, top10 = 0;
    double seconds = 0;
    {
        // The inner scope ends the work page's life before close_recognizing_system() is called
        // below.
        WorkPage page("dbbuilder_bench");
        for (const ClassEntry& e : classes) {
            BinaryGlyph g;
            RenderStyle style;
            style.pixels = 40;
            // A class the face has no glyph for, or that fails to render, is left out before it is
            // counted, so the rates are over the glyphs really tried.
            if (!renderer.hasGlyph(e.unicode) || !renderer.render(e.unicode, style, g))
                continue;
            OCR_CHAR ch = page.place(g);
            // The clock runs around the recognition alone; rendering the glyph and placing it on
            // the page are not in the printed speed.
            const auto start = Clock::now();
            recognize_chinese_character(page.image(), &ch);
            seconds += since(start);
            ++tried;
            top1 += ch.Code[0] == e.code;
            top10 += amongCandidates(ch, e.code, 10);
        }
    }
    close_recognizing_system();
    // With nothing tried the divisor becomes 1 and both rates print as 0.0. With 50 tried and 45
    // first candidates right, top-1 is 100.0 * 45 / 50 = 90.0 %.
    std::printf("held-out Droid Sans Fallback, 40 px: %d glyphs, top-1 %.1f %%, top-10 %.1f %%, %.0f characters/s\n",
                tried, 100.0 * top1 / std::max(tried, 1), 100.0 * top10 / std::max(tried, 1),
                seconds > 0 ? tried / seconds : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    bool all = false;
    std::string out = (std::filesystem::temp_directory_path() / "glyphon-dbbuilder-bench").string();
    // The arguments may come in either order; if several folders are given, the last one wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "all") == 0)
            all = true;
        else
            out = argv[i];
    }
    const auto start = Clock::now();
    BuildReport gb;
    if (!build(CodePage::GB, out + "/gb", gb))
        return 1;
    // Read before evaluate() runs, and the clock for the other code pages starts after it, so the
    // total of the four leaves the evaluation out.
    const double gbSeconds = since(start);
    evaluate(out + "/gb", gb);
    if (all) {
        const auto rest = Clock::now();
        for (CodePage page : {CodePage::Big5, CodePage::JIS, CodePage::KSC}) {
            BuildReport report;
            if (!build(page, out + "/" + codePageName(page), report))
                return 1;
        }
        std::printf("Big5, JIS and KSC: %.1f s; the four code pages: %.1f s (GB build included, its evaluation not)\n",
                    since(rest), gbSeconds + since(rest));
    }
    return 0;
}
