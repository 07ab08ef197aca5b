// The VAROZ sub-engine on faces held out of its templates (DejaVu Sans,
// Liberation Serif, Liberation Mono) at 20 to 48 px, per group: top-1, the
// share of right answers at level 2 or more and the wrong ones at level 3;
// and characters per second, with the nearest-cluster pruning of the built
// set and with an exhaustive scan of all its templates, side by side. The set
// is built into a private folder first, with the stage's time printed.
//
//   glyphon_varoz_bench [prefix]   (default: the build folder)
//   glyphon_varoz_bench --validate [levels] (the choice of size bands and
//                                  clusters, then of the levels' thresholds)
#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"
#include "libs/glyphon/Kernel/classify/VarozEngine.h"
#include "libs/glyphon/api/DeskewService.h"
#include "tools/dbbuilder/CommonFolder.h"
#include "tools/dbbuilder/VarozSet.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace glyphon::dbbuilder;

namespace {

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Probe {
    char ch;
    std::vector<uint8_t> bits;
    tagCHRIMG image{};
};

struct Result {
    int right[3] = {}, total[3] = {}, rightLevel2 = 0, wrongLevel3 = 0, wrong = 0, twins = 0, twinLevel3 = 0;
    int groupLevel2[3] = {}, groupWrongLevel3[3] = {}; // by the drawn character's group
    double perSecond = 0;
};

int groupOf(char c) { return c >= 'A' && c <= 'Z' ? 0 : c >= 'a' && c <= 'z' ? 1 : 2; }

// Shapes the callers' pattern rule counts as one answer (0 O o, 1 l I, and
// C P S V W X Z in either case): drawn alike, they differ in size alone,
// which the ink box handed to the engine does not carry.
bool twins(char a, char b) { return a != b && same_pattern(a, b, 0) == 1; }

// Exhaustive: every template of the slot compared, the nearest wins.
Result run(const std::string& folder, std::vector<Probe>& probes, bool exhaustive)
{
    Result r;
    if (CreateEngine(folder.c_str(), 0x20054) != 1) {
        std::printf("no engine in %s\n", folder.c_str());
        return r;
    }
    const _tagTU_ENCR_DBS& dbs = P_TuEncrDbs[1];
    const auto start = std::chrono::steady_clock::now();
    for (Probe& p : probes) {
        p.image.bits = p.bits.data();
        tagCANDIDATE out[3] = {};
        int n = 0;
        if (exhaustive) {
            int32_t raw[TU_FEATURE_DIM];
            if (extract_Tu_feature(raw, &p.image)) {
                long best = -1;
                for (uint32_t e = 0; e < dbs.nEntries; ++e) {
                    const auto* entry = reinterpret_cast<const _tagTU_ENTRY*>(dbs.lpEntries + e * dbs.nStride);
                    long d = 0;
                    for (int j = 0; j < TU_FEATURE_DIM; ++j)
                        d += std::labs(raw[j] / dbs.lpFactor[j] - entry->lpFeature[j]);
                    if (best < 0 || d < best) {
                        best = d;
                        out[0].code = entry->wCode;
                    }
                }
                n = best >= 0 ? 1 : 0;
            }
        } else {
            n = ReadCharImage(&p.image, 0x20054, out, 3);
        }
        const int g = groupOf(p.ch);
        ++r.total[g];
        if (n >= 1 && out[0].code == static_cast<uint8_t>(p.ch)) {
            ++r.right[g];
            r.rightLevel2 += out[0].similarity >= 2;
            r.groupLevel2[g] += out[0].similarity >= 2;
        } else {
            ++r.wrong;
            const bool twin = n >= 1 && twins(p.ch, static_cast<char>(out[0].code));
            r.twins += twin;
            r.wrongLevel3 += n >= 1 && out[0].similarity == 3;
            r.groupWrongLevel3[g] += n >= 1 && out[0].similarity == 3;
            r.twinLevel3 += twin && out[0].similarity == 3;
        }
    }
    r.perSecond = probes.size() / std::max(since(start), 1e-9);
    FreeEngine();
    return r;
}

// Every letter and digit of the faces at the sizes, plain strokes, each
// cut to its ink box the way the classifier's glue hands it over.
std::vector<Probe> probesOf(const std::vector<FontSpec>& fonts, const std::vector<int>& sizes)
{
    std::string classes;
    for (char c = 'A'; c <= 'Z'; ++c)
        classes += c;
    for (char c = 'a'; c <= 'z'; ++c)
        classes += c;
    for (char c = '0'; c <= '9'; ++c)
        classes += c;
    std::vector<Probe> probes;
    std::string error;
    for (const FontSpec& font : fonts) {
        GlyphRenderer renderer;
        if (!renderer.open(font, error))
            continue;
        for (int size : sizes)
            for (char c : classes) {
                BinaryGlyph g;
                if (!renderer.render(static_cast<char32_t>(c), RenderStyle{size, Stroke::Normal, false, 0}, g) || g.blank())
                    continue;
                Probe p;
                p.ch = c;
                const int h = g.bottom - g.top + 1;
                p.image = {static_cast<int16_t>(g.right - g.left + 1), static_cast<int16_t>(h), static_cast<int16_t>(g.left % 8),
                           static_cast<int16_t>(g.rowBytes - g.left / 8), nullptr};
                // Rows start at the byte holding the ink's first column.
                for (int y = g.top; y <= g.bottom; ++y)
                    p.bits.insert(p.bits.end(), g.bits.begin() + y * g.rowBytes + g.left / 8, g.bits.begin() + (y + 1) * g.rowBytes);
                probes.push_back(std::move(p));
            }
    }
    return probes;
}

int rightOf(const Result& r) { return r.right[0] + r.right[1] + r.right[2]; }

// Choosing the stage's size bands and cluster count without the held-out
// faces: each Latin build face in turn is left out of a build from the
// others and read at sizes no build renders (22 to 46 px); the figures are
// summed over the six folds. A full build of each cluster count shows its
// largest cluster, which must stay within the matcher's 1200 members.
// One build of the options without the left-out face, read at sizes no
// build renders; the result is added into sum.
bool fold(const std::string& root, VarozOptions options, size_t out, Result& sum, int& total)
{
    const std::vector<FontSpec> faces = latinBuildFonts();
    for (size_t f = 0; f < faces.size(); ++f)
        if (f != out)
            options.fonts.push_back(faces[f]);
    const std::string folder = root + "/fold/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    VarozReport report;
    std::string error;
    if (buildVarozSet(options, folder, files, report, error) != 1) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::vector<Probe> probes = probesOf({faces[out]}, {22, 26, 30, 34, 38, 42, 46});
    const Result r = run(folder, probes, false);
    for (int g = 0; g < 3; ++g)
        sum.right[g] += r.right[g];
    sum.rightLevel2 += r.rightLevel2;
    sum.wrong += r.wrong;
    sum.wrongLevel3 += r.wrongLevel3;
    sum.twins += r.twins;
    sum.twinLevel3 += r.twinLevel3;
    total += static_cast<int>(probes.size());
    return true;
}

int validate(const std::string& root, bool levelsOnly)
{
    struct Config {
        int bands, clusters; // bands 0: every size its own band
    };
    std::vector<Config> configs;
    for (int bands : {1, 2, 4, 0})
        for (int clusters : {12, 16, 24, 32, 48, 64})
            configs.push_back({bands, clusters});
    Config best{-1, 0};
    double bestShare = -1;
    const size_t folds = latinBuildFonts().size();
    std::string error;
    for (const Config& c : levelsOnly ? std::vector<Config>{} : configs) {
        Result sum;
        int total = 0;
        VarozOptions options;
        options.bands = c.bands;
        options.clusters = c.clusters;
        for (size_t out = 0; out < folds; ++out)
            if (!fold(root, options, out, sum, total))
                return 1;
        const std::string folder = root + "/full/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::vector<std::string> files;
        VarozReport report;
        if (buildVarozSet(options, folder, files, report, error) != 1) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const int right = rightOf(sum);
        const double share = 100.0 * right / std::max(total, 1);
        std::printf("%d bands a face (0: one a size), %2d clusters: left-out faces top-1 %.2f%% (%d of %d); full build %d "
                    "templates, largest cluster %d, %d memberships dropped\n",
                    c.bands, c.clusters, share, right, total, report.templates, report.largestCluster, report.dropped);
        std::fflush(stdout);
        if (report.dropped == 0 && share > bestShare) {
            bestShare = share;
            best = c;
        }
    }
    if (!levelsOnly)
        std::printf("best with no cluster over 1200 members: %d bands a face (0: one a size), %d clusters, %.2f%%\n", best.bands,
                best.clusters, bestShare);

    // The levels, with the stage's bands and clusters: the threshold
    // percentile and the check margin against the shares of right answers
    // at level 2 or more and of wrong ones at level 3.
    // Chosen: the lowest percentile keeping 95% of right answers at level 2
    // or more, five points above the bar, since a left-out face still has
    // a near twin among the build faces (FreeSans and Nimbus Sans) that a
    // foreign face lacks.
    int chosen = -1;
    for (int percentile : {30, 40, 50, 52, 54, 56, 58, 60, 70, 80, 95})
        for (int margin : {4, 1, 0}) {
            VarozOptions options;
            options.thresholdPercentile = percentile;
            options.checkMargin = margin;
            Result sum;
            int total = 0;
            for (size_t out = 0; out < folds; ++out)
                if (!fold(root, options, out, sum, total))
                    return 1;
            const int right = rightOf(sum);
            std::printf("percentile %2d, check margin %d: top-1 %.2f%%; level >= 2 on right %.2f%%; level 3 on wrong %.2f%% "
                        "(%d of %d; twins %d of %d, others %d of %d)\n",
                        percentile, margin, 100.0 * right / std::max(total, 1), 100.0 * sum.rightLevel2 / std::max(right, 1),
                        100.0 * sum.wrongLevel3 / std::max(sum.wrong, 1), sum.wrongLevel3, sum.wrong, sum.twinLevel3, sum.twins,
                        sum.wrongLevel3 - sum.twinLevel3, sum.wrong - sum.twins);
            std::fflush(stdout);
            if (chosen < 0 && 100 * sum.rightLevel2 >= 95 * right)
                chosen = percentile;
        }
    std::printf("lowest percentile with level >= 2 on 95%% of right answers: %d\n", chosen);
    return 0;
}

} // namespace

// Start-up reaches the classifier and VAROZ by weak reference: name them so
// that the static link brings them in, as the engine library holds them.
int (*const volatile kLinked[])(OCR_DBS_CTRL*) = {init_recognizing_system};
int (*const volatile kLinkedVaroz)(const char*, int) = CreateEngine;

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--validate") == 0) {
        char templ[] = "/tmp/glyphon-varoz-validation-XXXXXX";
        if (!::mkdtemp(templ))
            return 1;
        const int rc = validate(templ, argc > 2 && std::strcmp(argv[2], "levels") == 0);
        std::filesystem::remove_all(templ);
        return rc;
    }
    // Every language starts with VAROZ required (the build's databases, or a prefix's).
    ::setenv("SUITE_PREFIX", argc > 1 ? argv[1] : DEFAULT_PREFIX, 1);
    int started = 0;
    for (int16_t language = 1; language <= 13; ++language) {
        const int ok = DUDOInit(language);
        const bool varoz = lpBuffer4TuCR && lpBuffer4TuCR[5];
        DUDOTerm();
        started += ok == 1 && varoz;
        if (ok != 1 || !varoz)
            std::printf("language %d: DUDOInit %d, VAROZ %s\n", language, ok, varoz ? "up" : "missing");
    }
    std::printf("%d of 13 languages started with VAROZ\n", started);

    char templ[] = "/tmp/glyphon-varoz-XXXXXX";
    if (!::mkdtemp(templ))
        return 1;
    const std::string root = templ;
    const std::string pruned = root + "/pruned/";
    std::filesystem::create_directories(pruned);
    VarozOptions options;
    std::vector<std::string> files;
    VarozReport report;
    std::string error;
    auto start = std::chrono::steady_clock::now();
    if (buildVarozSet(options, pruned, files, report, error) != 1) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("stage: %d renderings, %d templates, %d clusters (largest %d members), %d checked classes, %.2f s\n",
                report.renderings, report.templates, report.clusters, report.largestCluster, report.checked, since(start));

    const std::vector<FontSpec> heldOut = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""},
                                           {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", ""},
                                           {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", ""}};
    std::vector<Probe> probes = probesOf(heldOut, {20, 24, 28, 32, 36, 40, 44, 48});
    const char* names[3] = {"capitals", "small letters", "digits"};
    const Result a = run(pruned, probes, false), b = run(pruned, probes, true);
    std::printf("%zu held-out characters\n", probes.size());
    for (int g = 0; g < 3; ++g) {
        const int wrong = a.total[g] - a.right[g];
        std::printf("%-14s pruned %5.1f%%   exhaustive %5.1f%%   level >= 2 on right %5.1f%%, level 3 on wrong %d of %d\n",
                    names[g], 100.0 * a.right[g] / std::max(a.total[g], 1), 100.0 * b.right[g] / std::max(b.total[g], 1),
                    100.0 * a.groupLevel2[g] / std::max(a.right[g], 1), a.groupWrongLevel3[g], wrong);
    }
    const int rightA = a.right[0] + a.right[1] + a.right[2], rightB = b.right[0] + b.right[1] + b.right[2];
    std::printf("top-1: pruned %.1f%%, exhaustive %.1f%%\n", 100.0 * rightA / probes.size(), 100.0 * rightB / probes.size());
    std::printf("errors between pattern twins (0/O/o, 1/l/I, c/C, p/P, s/S, v/V, w/W, x/X, z/Z): %d of %d pruned; "
                "top-1 counting them right %.1f%%; level 3 on the other wrong answers %d of %d\n",
                a.twins, a.wrong, 100.0 * (rightA + a.twins) / probes.size(), a.wrongLevel3 - a.twinLevel3, a.wrong - a.twins);
    std::printf("level >= 2 on right answers: %.1f%%; level 3 on wrong answers: %.1f%% (pruned)\n",
                100.0 * a.rightLevel2 / std::max(rightA, 1), 100.0 * a.wrongLevel3 / std::max(a.wrong, 1));
    std::printf("ReadCharImage: %.0f characters/s pruned, %.0f exhaustive, ratio %.2f\n", a.perSecond, b.perSecond,
                a.perSecond / std::max(b.perSecond, 1e-9));
    std::filesystem::remove_all(root);
    return 0;
}
