// The neural classifier's databases as the builder trains them: the same
// renderings give the same bytes, the categories keep the class order the
// start-up check requires, and a database loaded twice gives the same
// distances bit for bit.
#include "tools/dbbuilder/DatabaseBuilder.h"

#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/NeuralFeatures.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace glyphon::dbbuilder;

// Takes the file in binary through unformatted iterators, so no byte is translated or skipped as
// white space. A file that can't be opened gives an empty vector.
std::vector<char> bytesOf(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(NeuralSet, HundredClassesTrainedTwiceGiveTheSameBytesAndDistances)
{
    std::vector<ClassEntry> all;
    std::string error;
    ASSERT_TRUE(listClasses(CodePage::GB, DBBUILDER_TABLES, all, error)) << error;
    std::vector<int32_t> codes;
    // Takes the leading classes in the order listClasses gives them; the consistency check further
    // down compares the categories with this same list.
    for (size_t i = 0; i < all.size() && codes.size() < 100; ++i)
        codes.push_back(all[i].code);

    suite::test::Sandbox sandbox;
    std::vector<std::string> files;
    // The two builds differ in nothing but the output folder, so a difference in bytes can come
    // only from the build itself.
    for (const char* name : {"first", "second"}) {
        BuildOptions o;
        o.page = CodePage::GB;
        o.outFolder = sandbox.path(name);
        o.tablesFolder = DBBUILDER_TABLES;
        o.codes = codes;
        o.sizes = {36};
        o.variants = false;
        o.peripheral = o.gradient = o.auxiliary = false;
        o.neural = true;
        BuildReport report;
        ASSERT_EQ(buildDatabase(o, report, error), 1) << error;
        ASSERT_EQ(report.classes, 100);
        files.push_back(o.outFolder + "/QxNeural.dbs");
    }
    const std::vector<char> first = bytesOf(files[0]);
    // Checked before the comparison, since two empty or missing files would compare equal.
    ASSERT_GT(first.size(), 720u * 8u);
    EXPECT_EQ(first, bytesOf(files[1]));

    ASSERT_EQ(InitNeuralEngine(), 1);
    int a = -1, b = -1;
    ASSERT_EQ(LoadNeuralDatabase(files[0].c_str(), &a), 1);
    ASSERT_EQ(LoadNeuralDatabase(files[1].c_str(), &b), 1);
    ASSERT_NE(a, b);
    // Categories in class order; a prototype set per style family, labelled
    // with the font detector's face bits (Ming 1, Hei 2, Kai 4).
    EXPECT_EQ(BeConsistentNeuralDatabase(a, codes.data(), static_cast<int>(codes.size())), 1);
    const NEURAL_DBS_INFO& da = NeuralDbsInfo[a];
    EXPECT_EQ(da.in_dim, NEURAL_MAX_IN_DIM);
    // One less than the 100 classes: the means of n classes about their common mean span at most n
    // - 1 dimensions, so no further discriminant direction can separate them.
    EXPECT_EQ(da.out_dim, 99);
    ASSERT_EQ(da.set_count, 3);
    EXPECT_EQ(std::vector<int>(da.set_label, da.set_label + 3), (std::vector<int>{1, 2, 4}));

    // A blocky character in the work image.
    std::vector<uint8_t> image(NEURAL_IMAGE_SIDE * NEURAL_IMAGE_SIDE, 0);
    // Draws four strokes: rows 40 to 45, columns 50 to 55, rows 69 to 73 and columns 115 to 120.
    for (int y = 40; y <= 100; ++y)
        for (int x = 50; x <= 120; ++x)
            if (y < 46 || x < 56 || (y > 68 && y < 74) || x > 114)
                image[static_cast<size_t>(y) * NEURAL_IMAGE_SIDE + static_cast<size_t>(x)] = 1;
    // Left, top, right and bottom of the ink's area, inclusive, matching the loops above.
    const int32_t box[4] = {50, 40, 120, 100};
    // The raw features don't depend on a database, so one vector goes through both transforms.
    std::array<float, NEURAL_MAX_IN_DIM> raw{};
    ASSERT_EQ(CalculateFeaturesForNeuralEngine(image.data(), box, raw.data()), 1);
    std::array<float, NEURAL_MAX_OUT_DIM> pa{}, pb{};
    ASSERT_EQ(TransformFeaturesForNeuralEngine(raw.data(), pa.data(), &NeuralDbsInfo[a]), 1);
    ASSERT_EQ(TransformFeaturesForNeuralEngine(raw.data(), pb.data(), &NeuralDbsInfo[b]), 1);
    for (int c = 0; c < 100; ++c) {
        const double da1 = GetDistanceOfNeuralEngine(c, pa.data(), &NeuralDbsInfo[a], nullptr);
        const double db1 = GetDistanceOfNeuralEngine(c, pb.data(), &NeuralDbsInfo[b], nullptr);
        // Compares the bits, as == would let 0.0 pass for -0.0. The bound after it also fails for
        // a NaN, which two equal bit patterns could hide.
        EXPECT_EQ(std::memcmp(&da1, &db1, sizeof da1), 0) << "category " << c;
        EXPECT_LT(da1, 1e30) << "category " << c;
    }
    TermNeuralEngine();
}

} // namespace
