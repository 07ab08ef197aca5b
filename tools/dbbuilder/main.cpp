// dbbuilder: writes the recognition databases of a code page.
//
//   dbbuilder --codepage gb|big5|jis|ksc|latin --out FOLDER [--common FOLDER]
//             [--tables FOLDER] [--classes N] [--sizes 28,36,48] [--plain] [--spread N]
//   dbbuilder --peng FOLDER      (the template recogniser's five files, and those of
//                                 its set of worn small type in FOLDER/worn/)
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/PengSet.h"

#include "libs/glyphon/latin/engine/peng/Peng.h"

#include "platform/bundle/Bundle.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace glyphon::dbbuilder;

namespace {

// Returns the exit status of a bad command line, 2, for main to hand straight back; a failed build
// ends with 1 instead.
int usage()
{
    std::fprintf(stderr, "usage: dbbuilder --codepage gb|big5|jis|ksc|latin --out FOLDER [--common FOLDER] [--tables FOLDER]\n"
                         "                 [--classes N]\n"
                         "                 [--sizes 28,36,48] [--plain] [--spread N]\n"
                         "       dbbuilder --peng FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    BuildOptions options;
    options.neural = true;
    options.orderSource = "/";
    options.tablesFolder = suite::bundle::resourcesFolder("glyphon");
    bool havePage = false;
    std::string pengFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that takes a value matches only when another argument follows; as the last
        // word it falls through to the usage message. The value is taken as it stands, even if it
        // looks like an option.
        const bool more = i + 1 < argc;
        if (a == "--codepage" && more) {
            if (!codePageFromName(argv[++i], options.page))
                return usage();
            havePage = true;
        } else if (a == "--out" && more) {
            options.outFolder = argv[++i];
        } else if (a == "--common" && more) {
            options.commonFolder = argv[++i];
        } else if (a == "--tables" && more) {
            options.tablesFolder = argv[++i];
        } else if (a == "--classes" && more) {
            options.classLimit = std::atoi(argv[++i]);
        } else if (a == "--spread" && more) {
            options.clusterSpread = std::atoi(argv[++i]);
        } else if (a == "--sizes" && more) {
            // The list replaces the sizes set so far instead of adding to them.
            options.sizes.clear();
            std::stringstream list(argv[++i]);
            // An item that is not a number reads as 0, so the lower bound drops it as well:
            // "28,x,300,48" leaves 28 and 48.
            for (std::string item; std::getline(list, item, ',');)
                if (const int s = std::atoi(item.c_str()); s >= 8 && s <= 200)
                    options.sizes.push_back(s);
        } else if (a == "--peng" && more) {
            pengFolder = argv[++i];
        } else if (a == "--plain") {
            options.variants = false;
        } else {
            return usage();
        }
    }
    // A code page takes precedence: when both are given, the database is built and this branch is
    // skipped.
    if (!pengFolder.empty() && !havePage) {
        // The template recogniser's files alone.
        PengReport report;
        std::string error;
        auto print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
        std::string folder = pengFolder;
        // The worn set's folder name is appended directly below, so the slash has to be there
        // first. The branch condition guarantees a last character to look at.
        if (folder.back() != '/')
            folder += '/';
        // The worn set is started only after the plain one succeeded, so error tells of the first
        // build that failed.
        if (buildPengSet({}, folder, report, error, print) != 1 ||
            buildPengSet(wornPengOptions(), folder + peng::kWornSetFolder, report, error, print) != 1) {
            std::fprintf(stderr, "dbbuilder: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!havePage || options.outFolder.empty())
        return usage();
    // Flushed after each line so that progress shows at once even when the output goes to a pipe
    // or a file.
    options.progress = [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); };
    // A steady clock keeps a change of the system time during the build out of the reported
    // seconds.
    const auto start = std::chrono::steady_clock::now();
    BuildReport report;
    std::string error;
    if (buildDatabase(options, report, error) != 1) {
        std::fprintf(stderr, "dbbuilder: %s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d classes, %d renderings, %d clusters (%.1f classes each), %d classes without a glyph, %.1f s\n",
                codePageName(options.page), report.classes, report.samples, report.clusters, report.averageGroupSize,
                report.classesWithoutGlyph, seconds);
    return 0;
}
