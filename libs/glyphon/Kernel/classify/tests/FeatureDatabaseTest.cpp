#include "libs/glyphon/Kernel/classify/tests/ClassifyTestData.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace classifytest;

namespace {

void truncateFile(const std::string& path, std::uintmax_t by)
{
    auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size > by ? size - by : 0);
}

// Overwrites bytes at offset.
void patchFile(const std::string& path, long offset, std::initializer_list<uint8_t> bytes)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    for (uint8_t b : bytes)
        f.put(static_cast<char>(b));
}

int loadAllRequired()
{
    int r[6] = {load_database_of_Cosine_feat(),    load_database_of_Peripheral_feat(),
                load_database_of_TGradient_feat(), load_database_of_new_T_feat(),
                load_database_of_T_feat(),         load_database_of_Aux_feat()};
    for (int v : r)
        if (v != 1)
            return v;
    return 1;
}

} // namespace

TEST(ClassifyPaging, PiecesOfSixteenKilobytes)
{
    struct Case {
        int size, count, full, per, last;
    } cases[] = {{24, 1500, 2, 682, 136}, {24, 682, 0, 682, 682}, {24, 683, 1, 682, 1},
                 {194, 1, 0, 84, 1},      {16384, 3, 2, 1, 1}};
    for (const Case& c : cases) {
        int full = -1, per = -1, last = -1;
        rcg_get_buff_para(c.size, c.count, &full, &per, &last);
        EXPECT_EQ(full, c.full) << c.size << "x" << c.count;
        EXPECT_EQ(per, c.per) << c.size << "x" << c.count;
        EXPECT_EQ(last, c.last) << c.size << "x" << c.count;
    }
}

TEST_F(ClassifyLoaderTest, WrittenSetLoadsBackEqual)
{
    configure(2);
    ASSERT_EQ(loadAllRequired(), 1);
    ASSERT_EQ(init_font_dectctor(), 1);

    // T feature: permutation, weights x 100, three reference sets, no others.
    EXPECT_EQ(std::vector<uint8_t>(tu_f_no, tu_f_no + db.tDim), db.tOrder);
    for (int k = 0; k < db.tDim; ++k)
        EXPECT_EQ(tu_it_var[k], static_cast<int32_t>(db.tWeights[static_cast<size_t>(k)] * 100.0f));
    const int tHandles[3] = {hd_recog_pri, hd_recog_kai, hd_recog_yuan};
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < db.classes; ++c)
            ASSERT_EQ(bankRecord(tHandles[s], c, db.tDim),
                      slice(db.tRefs, static_cast<size_t>((s * db.classes + c) * db.tDim), static_cast<size_t>(db.tDim)))
                << "set " << s << " class " << c;
    EXPECT_EQ(hd_recog_li, 0);
    EXPECT_EQ(hd_recog_art, 0);

    // New T.
    EXPECT_EQ(bNTexist, 1);
    EXPECT_EQ(T_DIM_redu, db.ntRedu);
    EXPECT_EQ(T_DIM_ori, db.ntOri);
    for (int j = 0; j < db.ntRedu; ++j) {
        EXPECT_EQ(NtFactor[j], db.ntFactors[static_cast<size_t>(j)]);
        for (int i = 0; i < db.ntOri; ++i)
            ASSERT_EQ(TM[j][i], db.ntTm[static_cast<size_t>(j * db.ntOri + i)]);
    }
    const int ntHandles[3] = {hd_recog_nt_pri, hd_recog_nt_kai, hd_recog_nt_yuan};
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < db.classes; ++c)
            ASSERT_EQ(bankRecord(ntHandles[s], c, db.ntRedu),
                      slice(db.ntRefs, static_cast<size_t>((s * db.classes + c) * db.ntRedu),
                            static_cast<size_t>(db.ntRedu)));
    EXPECT_EQ(hd_recog_nt_li, 0);

    // Auxiliary.
    EXPECT_EQ(AUX_T_DIM, 32);
    EXPECT_EQ(std::vector<float>(aux_t_var, aux_t_var + 32), db.auxWeights);
    EXPECT_EQ(std::vector<uint8_t>(aux_f_no, aux_f_no + 32), db.auxOrder);
    EXPECT_EQ(Aux_CLL_Bgn, 8);
    EXPECT_EQ(Aux_PBA_Bgn, 20);
    for (int c = 0; c < db.classes; ++c)
        ASSERT_EQ(bankRecord(hd_aux, c, 32), slice(db.auxRefs, static_cast<size_t>(c * 32), 32));

    // Peripheral: means (copied into PherMean), class sets behind two bytes, factors.
    EXPECT_EQ(PherClusExist, 1);
    for (int c = 0; c < 80; ++c)
        for (int j = 0; j < 48; ++j)
            ASSERT_EQ(PherMean[c][j], db.pherMeans[static_cast<size_t>(c * 48 + j)]);
    const int sb = db.setBytes();
    for (int c = 0; c < 80; ++c)
        ASSERT_EQ(slice(bankRecord(hPherDat, c, sb + 2), 2, static_cast<size_t>(sb)),
                  slice(db.pherSets, static_cast<size_t>(c * sb), static_cast<size_t>(sb)));
    for (int j = 0; j < 48; ++j)
        EXPECT_EQ(ClaFact[j], db.pherFactors[static_cast<size_t>(j)]);

    // Cosine: a Chinese set keeps its class sets as written.
    EXPECT_EQ(clus_num, db.clusters);
    EXPECT_EQ(clus_dim, 24);
    for (int j = 0; j < 24; ++j) {
        EXPECT_EQ(clus_var[j], db.cosVar[static_cast<size_t>(j)]);
        EXPECT_EQ(long_var[j], static_cast<int32_t>(std::sqrt(static_cast<double>(db.cosVar[static_cast<size_t>(j)]))));
        EXPECT_EQ(recog_cst_vars[j], db.cosDivisors[static_cast<size_t>(j)]);
        EXPECT_EQ(recog_icst_vars[j], static_cast<int32_t>(db.cosDivisors[static_cast<size_t>(j)] * 100.0f));
    }
    for (int c = 0; c < db.clusters; ++c) {
        ASSERT_EQ(slice(bankRecord(hd_clas_f, c, sb + 2), 2, static_cast<size_t>(sb)),
                  slice(db.cosSets, static_cast<size_t>(c * sb), static_cast<size_t>(sb)));
        const auto* m = static_cast<const float*>(mem_get_bank(hd_clas_m, c, nullptr, 1));
        for (int j = 0; j < 24; ++j) {
            ASSERT_EQ(m[j], db.cosMeans[static_cast<size_t>(c * 24 + j)]);
            EXPECT_EQ(long_mean[c][j], static_cast<int32_t>(m[j] * 10.0f / static_cast<float>(long_var[j])));
        }
    }
    for (int c = 0; c < db.classes; ++c)
        ASSERT_EQ(bankRecord(hd_cos, c, 24), slice(db.cosRefs, static_cast<size_t>(c * 24), 24));

    // Gradient clusters.
    EXPECT_EQ(TGrandEnable, 1);
    EXPECT_EQ(TGradClassNum, db.classes);
    EXPECT_EQ(TGradClusNum, db.gradClusters);
    EXPECT_EQ(TGradDim, db.gradDim);
    for (int c = 0; c < db.gradClusters; ++c) {
        for (int j = 0; j < db.gradDim; ++j)
            ASSERT_EQ(TGradMean[c][j], db.gradMeans[static_cast<size_t>(c * db.gradDim + j)]);
        ASSERT_EQ(bankRecord(hTGradDat, c, sb), slice(db.gradSets, static_cast<size_t>(c * sb), static_cast<size_t>(sb)));
    }

    // Font detector: two fonts of six classes.
    EXPECT_EQ(FontFaceIdActive, 1);
    EXPECT_EQ(valid_char_set, 3755);
    EXPECT_EQ(Loaded_font, 12);
    EXPECT_EQ(ClassCnt, 6);
    EXPECT_EQ(FontNum, 2);
    EXPECT_EQ(IndexToPosition[100], 0);
    EXPECT_EQ(IndexToPosition[135], 5);
    EXPECT_EQ(IndexToPosition[101], -1);
    EXPECT_EQ(std::vector<uint8_t>(font_tu_f_no, font_tu_f_no + db.tDim), db.fontOrder);
    for (int r = 0; r < 12; ++r)
        ASSERT_EQ(bankRecord(hd_recog_font, r, db.tDim),
                  slice(db.fontRefs, static_cast<size_t>(r * db.tDim), static_cast<size_t>(db.tDim)));
}

TEST_F(ClassifyLoaderTest, OnlyTheAskedExpansionSetsAreRead)
{
    configure(0);
    ASSERT_EQ(load_database_of_T_feat(), 1);
    EXPECT_GT(hd_recog_pri, 0);
    EXPECT_EQ(hd_recog_kai, 0);
    EXPECT_EQ(hd_recog_yuan, 0);
    for (int c = 0; c < db.classes; ++c)
        ASSERT_EQ(bankRecord(hd_recog_pri, c, db.tDim),
                  slice(db.tRefs, static_cast<size_t>(c * db.tDim), static_cast<size_t>(db.tDim)));
    // A file with fewer sets than asked does not fit.
    recog_expand_DBS = 3;
    EXPECT_EQ(load_database_of_T_feat(), -1);
    EXPECT_EQ(load_database_of_new_T_feat(), -1);
}

// Each required file cut short is refused, never read past.
TEST_F(ClassifyLoaderTest, TruncatedFilesAreRefused)
{
    struct Case {
        const char* name;
        std::function<int()> load;
    } cases[] = {
        {"feat_arg.dat", load_database_of_T_feat},        {"recog_p.inf", load_database_of_T_feat},
        {"recog.dbs", load_database_of_T_feat},           {"nt_trans.dat", load_database_of_new_T_feat},
        {"nt_recog.dbs", load_database_of_new_T_feat},    {"arecog_p.inf", load_database_of_Aux_feat},
        {"aux_arg.dat", load_database_of_Aux_feat},       {"a_recog.dbs", load_database_of_Aux_feat},
        {"clas_p.dbs", load_database_of_Peripheral_feat}, {"clas_p.dat", load_database_of_Peripheral_feat},
        {"clas_p.fac", load_database_of_Peripheral_feat}, {"clas.inf", load_database_of_Cosine_feat},
        {"clas_m.dbs", load_database_of_Cosine_feat},     {"clas_f.dbs", load_database_of_Cosine_feat},
        {"cos.dbs", load_database_of_Cosine_feat},        {"cos.var", load_database_of_Cosine_feat},
        {"clus_t.dbs", load_database_of_TGradient_feat},
    };
    configure(2);
    for (const Case& c : cases) {
        for (std::uintmax_t by : {std::uintmax_t{1}, std::uintmax_t{1000000}}) {
            db.write(folder, common);
            truncateFile(file(c.name), by);
            EXPECT_EQ(c.load(), -1) << c.name << " cut by " << by;
        }
    }
}

TEST_F(ClassifyLoaderTest, TruncatedFontFilesSwitchTheDetectorOff)
{
    configure(0);
    for (int kind = 0; kind < 4; ++kind) {
        db.write(folder, common);
        truncateFile(common + db.fontName(kind), 1);
        EXPECT_EQ(init_font_dectctor(), 1);
        EXPECT_EQ(FontFaceIdActive, 0) << db.fontName(kind);
    }
    db.write(folder, common);
    EXPECT_EQ(init_font_dectctor(), 1);
    EXPECT_EQ(FontFaceIdActive, 1);
}

// Counts larger than the tables they fill are refused.
TEST_F(ClassifyLoaderTest, CountsBeyondTheirTablesAreRefused)
{
    configure(0);
    auto atOnce = [&](const char* name, long offset, std::initializer_list<uint8_t> bytes) {
        db.write(folder, common);
        patchFile(file(name), offset, bytes);
    };
    atOnce("clas.inf", 0, {151, 0}); // 151 clusters
    EXPECT_EQ(load_database_of_Cosine_feat(), -1);
    atOnce("clas.inf", 2, {25, 0}); // dimension 25
    EXPECT_EQ(load_database_of_Cosine_feat(), -1);
    atOnce("clas.inf", 0, {0xFF, 0xFF}); // -1 clusters
    EXPECT_EQ(load_database_of_Cosine_feat(), -1);
    atOnce("clus_t.dbs", 2, {151, 0});
    EXPECT_EQ(load_database_of_TGradient_feat(), -1);
    atOnce("clus_t.dbs", 4, {65, 0});
    EXPECT_EQ(load_database_of_TGradient_feat(), -1);
    atOnce("nt_trans.dat", 0, {193, 0, 0, 0});
    EXPECT_EQ(load_database_of_new_T_feat(), -1);
    atOnce("nt_trans.dat", 4, {0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_EQ(load_database_of_new_T_feat(), -1);
    atOnce("arecog_p.inf", 0, {45, 0});
    EXPECT_EQ(load_database_of_Aux_feat(), -1);
    atOnce("feat_arg.dat", 3, {static_cast<uint8_t>(db.tDim)}); // names a feature past the dimension
    EXPECT_EQ(load_database_of_T_feat(), -1);

    // Font class lists: a code past the table, eleven fonts.
    db.write(folder, common);
    std::vector<int16_t> codes = {5, 9, 8743};
    ASSERT_EQ(write_font_class_list((common + db.fontName(0)).c_str(), codes), 1);
    EXPECT_EQ(init_font_dectctor(), 1);
    EXPECT_EQ(FontFaceIdActive, 0);
    codes.clear();
    for (int f = 0; f < 11; ++f)
        codes.insert(codes.end(), {5, 9});
    ASSERT_EQ(write_font_class_list((common + db.fontName(0)).c_str(), codes), 1);
    EXPECT_EQ(init_font_dectctor(), 1);
    EXPECT_EQ(FontFaceIdActive, 0);
}

TEST_F(ClassifyLoaderTest, OptionalFilesMayBeAbsent)
{
    configure(0);
    std::filesystem::remove(file("nt_trans.dat"));
    EXPECT_EQ(load_database_of_new_T_feat(), -2);
    EXPECT_EQ(bNTexist, 0);
    std::filesystem::remove(file("clas_p.dbs"));
    EXPECT_EQ(load_database_of_Peripheral_feat(), 1);
    EXPECT_EQ(PherClusExist, 0);
    EXPECT_EQ(hPherDBS, 0);
    std::filesystem::remove(file("clus_t.dbs"));
    EXPECT_EQ(load_database_of_TGradient_feat(), 1);
    EXPECT_EQ(TGrandEnable, 0);
    std::filesystem::remove(file("a_recog.dbs"));
    EXPECT_EQ(load_database_of_Aux_feat(), 1);
    for (const char* required : {"recog.dbs", "cos.var"}) {
        db.write(folder, common);
        std::filesystem::remove(file(required));
        EXPECT_EQ(loadAllRequired(), -1) << required;
    }
}

TEST_F(ClassifyLoaderTest, MismatchesFailAsSpecified)
{
    configure(0);
    // An "nt_recog.dbs" whose dimension is not the reduced one.
    std::vector<int32_t> factors(static_cast<size_t>(db.ntRedu) + 1, 1);
    std::vector<uint8_t> refs(factors.size() * static_cast<size_t>(db.classes));
    ASSERT_EQ(write_new_t_references(file("nt_recog.dbs").c_str(), factors, refs), 1);
    EXPECT_EQ(load_database_of_new_T_feat(), -1);

    // Auxiliary dimension 40: records loaded, then refused.
    db.auxDim = 40;
    db.generate();
    db.auxDim = 40;
    db.write(folder, common);
    EXPECT_EQ(load_database_of_Aux_feat(), -1);
    EXPECT_GT(hd_aux, 0);

    // Gradient clusters made for one class less than the class table.
    std::vector<uint8_t> sets(static_cast<size_t>(db.gradClusters) * ((db.classes - 1 + 7) / 8));
    ASSERT_EQ(write_gradient_clusters(file("clus_t.dbs").c_str(), db.classes - 1, db.gradScales, db.gradMeans, sets), 1);
    EXPECT_EQ(load_database_of_TGradient_feat(), -1);
    EXPECT_EQ(TGrandEnable, 1);
}

TEST_F(ClassifyLoaderTest, JapaneseKanaJoinEveryCosineGroup)
{
    db.language = 2;
    db.codes.assign(static_cast<size_t>(db.classes), 5000);
    db.codes[3] = 120;  // listed
    db.codes[12] = 257; // listed
    db.codes[17] = 123; // not listed
    db.cosSets.assign(db.cosSets.size(), 0);
    configure(0);
    ASSERT_EQ(load_database_of_Cosine_feat(), 1);
    for (int c = 0; c < db.clusters; ++c) {
        auto set = bankRecord(hd_clas_f, c, db.setBytes() + 2);
        EXPECT_EQ(set[2 + 0], 128 >> 3);
        EXPECT_EQ(set[2 + 1], 128 >> 4);
        EXPECT_EQ(set[2 + 2], 0);
    }
    // The same set for Chinese is left as written.
    recog_language = 1;
    ASSERT_EQ(load_database_of_Cosine_feat(), 1);
    EXPECT_EQ(bankRecord(hd_clas_f, 0, db.setBytes() + 2), std::vector<uint8_t>(static_cast<size_t>(db.setBytes() + 2), 0));
}

TEST_F(ClassifyLoaderTest, FontClassListGivesFontsAndClasses)
{
    configure(0);
    struct Case {
        std::vector<int16_t> codes;
        int classCnt, fontNum;
    } cases[] = {{{5, 9, 12, 5, 9, 12}, 3, 2}, {{5, 9, 12}, 3, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(write_font_class_list((common + db.fontName(0)).c_str(), c.codes), 1);
        std::vector<uint8_t> refs(c.codes.size() * static_cast<size_t>(db.tDim), 1);
        ASSERT_EQ(write_class_records((common + db.fontName(3)).c_str(), refs, db.tDim, true), 1);
        EXPECT_EQ(init_font_dectctor(), 1);
        EXPECT_EQ(FontFaceIdActive, 1);
        EXPECT_EQ(ClassCnt, c.classCnt);
        EXPECT_EQ(FontNum, c.fontNum);
        EXPECT_EQ(IndexToPosition[12], 2);
    }
}

TEST_F(ClassifyLoaderTest, ZeroWeightReadsAsSmallestNormalAndScalesToZero)
{
    db.tWeights[5] = 0.0f;
    configure(0);
    ASSERT_EQ(load_database_of_T_feat(), 1);
    EXPECT_EQ(tu_it_var[5], 0);
}

TEST_F(ClassifyLoaderTest, WritersRefuseWhatCannotMakeAFile)
{
    const std::string p = sandbox.path("x.dat");
    std::vector<uint8_t> v(10);
    std::vector<float> f(10);
    EXPECT_EQ(write_class_records(p.c_str(), v, 3, true), -1);
    EXPECT_EQ(write_new_t_transform(p.c_str(), 2, 4, f), -1);
    EXPECT_EQ(write_peripheral_means(p.c_str(), std::vector<int16_t>(10)), -1);
    EXPECT_EQ(write_cosine_divisors(p.c_str(), f), -1);
    EXPECT_EQ(write_class_table(p.c_str(), std::vector<int32_t>{70000}), -1);
    EXPECT_EQ(write_gradient_clusters(p.c_str(), 9, std::vector<float>(2), std::vector<float>(4), v), -1);
    EXPECT_EQ(write_permutation(sandbox.path("no/such/folder/x").c_str(), v), -1);
}
