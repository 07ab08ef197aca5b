#include "libs/glyphon/Kernel/classify/VarozEngine.h"
#include "tools/dbbuilder/CommonFolder.h"
#include "tools/dbbuilder/VarozSet.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace glyphon::dbbuilder;

namespace {

// A subset built twice: the same bytes; the engine opens it and reads the
// build faces' own renderings back.
TEST(VarozSet, SubsetIsReproducibleAndReadsItsRenderings)
{
    const suite::test::Sandbox box;
    VarozOptions options;
    options.classes = "AHRaeg2479"; // no case twins (o/O, c/C ...): their shapes agree
    options.sizes = {24, 40};
    options.variants = false;
    options.clusters = 4;
    std::vector<std::string> first;
    for (const char* name : {"a/", "b/"}) {
        const std::string folder = box.path(name);
        std::filesystem::create_directories(folder);
        std::vector<std::string> files;
        VarozReport report;
        std::string error;
        ASSERT_EQ(buildVarozSet(options, folder, files, report, error), 1) << error;
        EXPECT_EQ(files, varozFileNames());
        EXPECT_EQ(report.clusters, 4);
        std::vector<std::string> bytes;
        for (const std::string& f : files)
            bytes.push_back(suite::test::readAll(folder + f));
        if (first.empty())
            first = bytes;
        else
            EXPECT_EQ(bytes, first);
    }
    ASSERT_EQ(CreateEngine(box.path("a").c_str(), 0x20054), 1);
    const _tagTU_HANDLE* handle = lpBuffer4TuCR[5];
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->wGroups, 3);

    int right = 0, total = 0;
    for (const FontSpec& font : latinBuildFonts()) {
        GlyphRenderer renderer;
        std::string error;
        if (!renderer.open(font, error))
            continue;
        for (char c : options.classes)
            for (int size : options.sizes) {
            BinaryGlyph g;
            if (!renderer.render(static_cast<char32_t>(c), RenderStyle{size, Stroke::Normal, false, 0}, g))
                continue;
            tagCHRIMG image{static_cast<int16_t>(g.right - g.left + 1), static_cast<int16_t>(g.bottom - g.top + 1),
                            static_cast<int16_t>(g.left % 8), static_cast<int16_t>(g.rowBytes),
                            g.bits.data() + g.top * g.rowBytes + g.left / 8};
            tagCANDIDATE out[3] = {};
            ++total;
            if (ReadCharImage(&image, 0x20054, out, 3) >= 1 && out[0].code == static_cast<uint8_t>(c))
                ++right;
            }
    }
    EXPECT_EQ(FreeEngine(), 1);
    ASSERT_GT(total, 0);
    EXPECT_GE(right * 100, total * 95) << right << " of " << total;
}

// A face's templates: one per size band; sizes split into neighbouring runs.
TEST(VarozSet, TemplatesPerFaceFollowTheSizeBands)
{
    struct Case {
        int bands;
        std::vector<int> sizes;
        int perFace; // templates a class and face
    };
    const Case cases[] = {{0, {24, 32, 40}, 3}, {1, {24, 32, 40}, 1}, {2, {24, 32, 40}, 2}, {5, {24, 32}, 2}};
    const suite::test::Sandbox box;
    int faces = 0;
    for (const FontSpec& f : latinBuildFonts())
        faces += std::filesystem::is_regular_file(f.path);
    for (const Case& c : cases) {
        VarozOptions options;
        options.classes = "AH";
        options.sizes = c.sizes;
        options.variants = false;
        options.bands = c.bands;
        options.clusters = 2;
        const std::string folder = box.path("set" + std::to_string(c.bands) + "/");
        std::filesystem::create_directories(folder);
        std::vector<std::string> files;
        VarozReport report;
        std::string error;
        ASSERT_EQ(buildVarozSet(options, folder, files, report, error), 1) << error;
        EXPECT_EQ(report.templates, faces * 2 * c.perFace) << "bands " << c.bands;
    }
}

// The default set keeps every cluster within the matcher's 1200 members, so
// no template falls out of the cluster it belongs to.
TEST(VarozSet, DefaultSetKeepsEveryClusterWhole)
{
    const suite::test::Sandbox box;
    std::vector<std::string> files;
    VarozReport report;
    std::string error;
    ASSERT_EQ(buildVarozSet(VarozOptions{}, box.path(""), files, report, error), 1) << error;
    EXPECT_EQ(report.dropped, 0);
    EXPECT_LE(report.largestCluster, static_cast<int>(TU_INDEX_BUFFER));
    EXPECT_GT(report.templates, 62);
}

// A class's threshold rises with the percentile of its renderings'
// distances, from the medoid's own 0 (held as 1) up; the check margin
// decides which classes are checked.
TEST(VarozSet, ThresholdPercentileAndCheckMargin)
{
    struct Case {
        int percentile, margin;
        int checked; // classes checked, -1 not asserted
    };
    // Threshold 1 keeps every class apart; the widest keeps none four
    // thresholds apart, yet margin 0 checks them all.
    const Case cases[] = {{0, 4, 4}, {50, 4, -1}, {100, 4, 0}, {100, 0, 4}};
    const suite::test::Sandbox box;
    uint16_t previous = 0;
    for (const Case& c : cases) {
        VarozOptions options;
        options.classes = "AHae";
        options.sizes = {24, 32, 40};
        options.bands = 1; // a template a face over three sizes: renderings differ from it
        options.clusters = 2;
        options.thresholdPercentile = c.percentile;
        options.checkMargin = c.margin;
        const std::string folder = box.path("p" + std::to_string(c.percentile) + "m" + std::to_string(c.margin) + "/");
        std::filesystem::create_directories(folder);
        std::vector<std::string> files;
        VarozReport report;
        std::string error;
        ASSERT_EQ(buildVarozSet(options, folder, files, report, error), 1) << error;
        if (c.checked >= 0) {
            EXPECT_EQ(report.checked, c.checked) << c.percentile << "/" << c.margin;
        }
        ASSERT_EQ(CreateEngine(folder.c_str(), 0x20054), 1);
        const _tagTU_ENCR_DBS& dbs = P_TuEncrDbs[1];
        uint16_t largest = 0;
        for (uint32_t e = 0; e < dbs.nEntries; ++e) {
            const auto* entry = reinterpret_cast<const _tagTU_ENTRY*>(dbs.lpEntries + e * dbs.nStride);
            EXPECT_GE(entry->wThreshold, 1);
            if (c.percentile == 0) {
                EXPECT_EQ(entry->wThreshold, 1);
            }
            largest = std::max(largest, entry->wThreshold);
        }
        EXPECT_EQ(FreeEngine(), 1);
        if (c.margin == 4) {
            EXPECT_GT(largest, previous) << "percentile " << c.percentile;
            previous = largest;
        }
    }
}

} // namespace
