// Feature vectors of three tiny images, worked out by hand in the fixture
// files (tests/fixtures/*.txt), against the extractors.
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/tests/FeatureTestUtil.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

// One parsed fixture file: the image as '#'/'.' rows, and the expected numbers under the name of
// the vector they belong to.
struct Fixture {
    std::vector<std::string> rows;
    std::map<std::string, std::vector<double>> vectors;
};

// Sorts lines by their first character: '#' starts a comment, '|' an image row, anything else a
// vector name followed by its numbers. A file that can't be opened yields an empty Fixture, which
// the caller's ASSERT_FALSE checks stop on.
Fixture load(const std::string& name)
{
    Fixture f;
    std::ifstream in(std::string(FEATURES_FIXTURES) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The leading '|' keeps a row that begins with a black pixel from being taken for a
        // comment: "|#." is stored as "#.".
        if (line[0] == '|') { // a row of the image
            f.rows.push_back(line.substr(1));
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        double v;
        // Reading ends at the first word that isn't a number. Values append, so a vector may span
        // several lines that repeat its name; a name without numbers creates no entry.
        while (words >> v)
            f.vectors[key].push_back(v);
    }
    return f;
}

// Gives the extractors' global parameters fixed values, so the expected numbers don't depend on
// what ran earlier.
void settings()
{
    T_DIM = 128;
    FFT_DIV = 3;
    recog_pure_T = 0;
    for (int i = 0; i < RECOG_T_DIM_MAX; ++i) {
        // Identity order: T_feat_fin[k] is compared directly with the k-th number in the file.
        tu_f_no[i] = static_cast<uint8_t>(i);
        tu_it_var[i] = 10000;
    }
    bNTexist = 0;
    for (int& c : ClaFact)
        c = 100;
    for (int j = 0; j < RECOG_COS_DIM; ++j) {
        recog_icst_vars[j] = 5000;
        long_var[j] = 1;
    }
    TGradDim = 36;
    for (float& v : TGradVari)
        v = 1.0f;
    AUX_T_DIM = 32;
    glyphon::features::setAuxLayout(32);
    ReorderFeat = 0;
    for (float& v : aux_t_var)
        v = 10.0f;
}

class FeaturesFixtureTest : public featuretest::BankTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FeaturesFixtureTest, VectorsMatchTheWorkedValues)
{
    settings();
    const Fixture f = load(GetParam());
    ASSERT_FALSE(f.rows.empty());
    ASSERT_FALSE(f.vectors.empty());
    const OCR_CHAR_IMAGE im = featuretest::imageFromRows(f.rows);
    featuretest::prepare(im);
    // The map yields names in sorted order, not file order. A failed size ASSERT ends the whole
    // test, leaving later vectors unchecked.
    for (const auto& [key, expected] : f.vectors) {
        SCOPED_TRACE(key);
        if (key == "T") {
            fin_T_cal_feat(&im, recog_image);
            ASSERT_EQ(expected.size(), 128u);
            for (int k = 0; k < 128; ++k)
                EXPECT_EQ(T_feat_fin[k], expected[k]) << k;
            // The same numbers check a second extractor at a tenth of their size: an expected 20
            // must give 2.0 in T_os.
            fin_new_T_cal_feat(&im, recog_image);
            for (int k = 0; k < 128; ++k)
                EXPECT_DOUBLE_EQ(T_os[k], expected[k] / 10.0) << k; // raw sums below 256
        } else if (key == "PHER") {
            PHER_cal_feat(&im);
            ASSERT_EQ(expected.size(), 48u);
            for (int k = 0; k < 48; ++k)
                EXPECT_EQ(PherFeat[k], expected[k]) << k;
        } else if (key == "COS" || key == "COSQ") {
            COS_cal_feat(&im);
            ASSERT_EQ(expected.size(), 24u);
            for (int j = 0; j < 24; ++j)
                EXPECT_EQ(key == "COS" ? recog_csft[j] : recog_ccsft[j], expected[j]) << j;
        } else if (key == "TGRAD") {
            TGrad_cal_feat(&im);
            ASSERT_EQ(expected.size(), 36u);
            for (int k = 0; k < 36; ++k)
                EXPECT_NEAR(TGrad_feat[k], expected[k], 1e-6) << k;
        } else if (key == "AUX") {
            fin_Aux_cal_feat(&im, recog_image);
            ASSERT_EQ(expected.size(), 32u);
            for (int k = 0; k < 32; ++k)
                EXPECT_EQ(aux_feat_fin[k], expected[k]) << k;
        } else if (key == "QUALITY") {
            OCR_CHAR ch{};
            EXPECT_EQ(get_image_quality(&ch, &im, recog_turn), expected.at(0));
        } else {
            // Makes a misspelt name in a fixture fail rather than pass unchecked.
            ADD_FAILURE() << "unknown vector " << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TinyImages, FeaturesFixtureTest,
                         ::testing::Values("block2x2.txt", "leftbar.txt", "stroke.txt"));

} // namespace
