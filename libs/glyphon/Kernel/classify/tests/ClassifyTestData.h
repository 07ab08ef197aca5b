// Test support: a small, fully deterministic feature-database set written
// through the writers, and the classifier configuration that the loaders
// read, set up the way start-up sets it.
#pragma once

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace classifytest {

using namespace ocr::featuredb;

// The sizes at the top shape the tables below them. To vary a set, change the sizes, call
// generate() and then write(); a size changed after generate() no longer agrees with the tables.
struct DbSet {
    int classes = 20;
    int tDim = 128;
    // An expansion count of up to sets - 1 can be loaded, here 2.
    int sets = 3; // primary + expansion sets written into the T and new-T files
    int language = 1;
    int auxDim = 32;
    int clusters = 5;
    int gradClusters = 4;
    int gradDim = 16;
    int ntRedu = 40;
    int ntOri = 64;
    // Position c in this list is class c, and the reference tables hold their records in the same
    // order.
    std::vector<int32_t> codes;
    std::vector<uint8_t> tOrder;
    std::vector<float> tWeights;
    std::vector<uint8_t> tRefs; // sets x classes x tDim
    std::vector<float> ntTm;
    // One factor for each of the ntRedu reduced dimensions.
    std::vector<int32_t> ntFactors;
    std::vector<uint8_t> ntRefs;
    std::vector<float> auxWeights;
    std::vector<uint8_t> auxOrder;
    std::vector<uint8_t> auxRefs;
    std::vector<int16_t> pherMeans;
    std::vector<uint8_t> pherSets; // 80 x setBytes
    std::vector<int16_t> pherFactors;
    std::vector<float> cosVar;
    std::vector<float> cosMeans;
    std::vector<uint8_t> cosSets; // clusters x setBytes
    std::vector<uint8_t> cosRefs;
    std::vector<float> cosDivisors;
    std::vector<float> gradScales;
    std::vector<float> gradMeans;
    std::vector<uint8_t> gradSets;
    std::vector<int16_t> fontCodes; // two fonts of the same class list
    std::vector<uint8_t> fontOrder;
    std::vector<float> fontWeights;
    std::vector<uint8_t> fontRefs;

    // Bytes of a class set with one bit a class, rounded up to whole bytes: 20 classes take (20 +
    // 7) / 8 = 3.
    int setBytes() const { return (classes + 7) / 8; }

    // Fills the tables from one random stream, so the order of the draws matters: a draw added in
    // the middle changes everything generated after it. May be called again after a size has
    // changed, as the old contents are replaced.
    void generate(unsigned seed = 7)
    {
        std::mt19937 rng(seed);
        auto byte = [&] { return static_cast<uint8_t>(rng() & 0xFF); };
        auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto bytes = [&](size_t n) {
            std::vector<uint8_t> v(n);
            for (auto& b : v)
                b = byte();
            return v;
        };
        auto reals = [&](size_t n, float lo, float hi) {
            std::vector<float> v(n);
            for (auto& f : v)
                f = real(lo, hi);
            return v;
        };
        // A random order in which each index from 0 to n - 1 occurs once. The entries are bytes,
        // so n may be at most 256.
        auto order = [&](int n) {
            std::vector<uint8_t> v(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                v[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
            std::shuffle(v.begin(), v.end(), rng);
            return v;
        };
        // The lists filled by push_back are cleared first, or a second call would append to the
        // old ones.
        codes.clear();
        // Mixes both kinds of code: every fifth class gets a negated ASCII value, the others 1000
        // + c. Class 3 is 1003 and class 4 is -(65 + 4) = -69. Beyond 50 classes the negative
        // codes repeat, as class 54 is -69 again.
        for (int c = 0; c < classes; ++c)
            codes.push_back(c % 5 == 4 ? -(65 + c % 50) : 1000 + c);
        tOrder = order(tDim);
        tWeights = reals(static_cast<size_t>(tDim), 0.5f, 40.0f);
        // Set by set: the record of class c in set s starts at (s * classes + c) * tDim. The
        // primary set comes first.
        tRefs = bytes(static_cast<size_t>(sets) * classes * tDim);
        ntTm = reals(static_cast<size_t>(ntRedu) * ntOri, -2.0f, 2.0f);
        ntFactors.clear();
        // The added 1 keeps the factors within 1 to 1000, so none is zero.
        for (int j = 0; j < ntRedu; ++j)
            ntFactors.push_back(static_cast<int32_t>(rng() % 1000) + 1);
        ntRefs = bytes(static_cast<size_t>(sets) * classes * ntRedu);
        auxWeights = reals(static_cast<size_t>(auxDim), 0.1f, 9.0f);
        auxOrder = order(auxDim);
        auxRefs = bytes(static_cast<size_t>(classes) * auxDim);
        pherMeans.clear();
        // Values run from -30000 to 29999, which uses both signs and still fits in 16 bits.
        for (int i = 0; i < int{FEATDB_PERIPHERAL_CLUSTERS} * int{RECOG_PHER_DIM}; ++i)
            pherMeans.push_back(static_cast<int16_t>(static_cast<int>(rng() % 60000) - 30000));
        pherSets = bytes(static_cast<size_t>(FEATDB_PERIPHERAL_CLUSTERS) * setBytes());
        pherFactors.clear();
        for (int i = 0; i < RECOG_PHER_DIM; ++i)
            pherFactors.push_back(static_cast<int16_t>(rng() % 500));
        cosVar = reals(RECOG_COS_DIM, 4.0f, 900.0f);
        cosMeans = reals(static_cast<size_t>(clusters) * RECOG_COS_DIM, -50.0f, 50.0f);
        cosSets = bytes(static_cast<size_t>(clusters) * setBytes());
        cosRefs = bytes(static_cast<size_t>(classes) * RECOG_COS_DIM);
        // Divisors stay at 0.5 or above, well away from zero.
        cosDivisors = reals(RECOG_COS_DIM, 0.5f, 5.0f);
        gradScales = reals(static_cast<size_t>(gradDim), 0.5f, 3.0f);
        gradMeans = reals(static_cast<size_t>(gradClusters) * gradDim, -1.0f, 1.0f);
        gradSets = bytes(static_cast<size_t>(gradClusters) * setBytes());
        fontCodes.clear();
        // Both fonts list the same six codes, 100, 107 and so on to 135, which makes 12 entries.
        // fontRefs holds one record for each entry, not for each distinct code.
        for (int f = 0; f < 2; ++f)
            for (int p = 0; p < 6; ++p)
                fontCodes.push_back(static_cast<int16_t>(100 + 7 * p));
        fontOrder = order(tDim);
        fontWeights = reals(static_cast<size_t>(tDim), 0.5f, 40.0f);
        fontRefs = bytes(fontCodes.size() * static_cast<size_t>(tDim));
    }

    // The font file names depend on the language. kind is 0 for the class list, 1 for the feature
    // order, 2 for the weights and 3 for the references, and nothing checks it.
    const char* fontName(int kind) const
    {
        const char* n[4] = {};
        featdb_font_files(language, &n[0], &n[1], &n[2], &n[3], nullptr);
        return n[kind];
    }

    // Writes every file: recognition files into folder, font files into common.
    void write(const std::string& folder, const std::string& common) const
    {
        // Names are appended directly, so both folders must end in a slash. A failed ASSERT leaves
        // only this function; the test that called it goes on.
        auto at = [&](const char* name) { return folder + name; };
        ASSERT_EQ(write_class_table(at("word_p.dbs").c_str(), codes), 1);
        ASSERT_EQ(write_permutation(at("feat_arg.dat").c_str(), tOrder), 1);
        ASSERT_EQ(write_weights(at("recog_p.inf").c_str(), tWeights), 1);
        // These records carry the class codes, which start-up compares with word_p.dbs. Both come
        // from the same list here, so they agree.
        ASSERT_EQ(write_coded_class_records(at("recog.dbs").c_str(), tRefs, tDim, codes), 1);
        ASSERT_EQ(write_new_t_transform(at("nt_trans.dat").c_str(), ntRedu, ntOri, ntTm), 1);
        ASSERT_EQ(write_new_t_references(at("nt_recog.dbs").c_str(), ntFactors, ntRefs), 1);
        ASSERT_EQ(write_weights(at("arecog_p.inf").c_str(), auxWeights), 1);
        ASSERT_EQ(write_permutation(at("aux_arg.dat").c_str(), auxOrder), 1);
        ASSERT_EQ(write_coded_class_records(at("a_recog.dbs").c_str(), auxRefs, auxDim, codes), 1);
        ASSERT_EQ(write_peripheral_means(at("clas_p.dbs").c_str(), pherMeans), 1);
        ASSERT_EQ(write_class_sets(at("clas_p.dat").c_str(), pherSets, setBytes()), 1);
        ASSERT_EQ(write_peripheral_factors(at("clas_p.fac").c_str(), pherFactors), 1);
        ASSERT_EQ(write_cluster_info(at("clas.inf").c_str(), clusters, cosVar), 1);
        ASSERT_EQ(write_cluster_means(at("clas_m.dbs").c_str(), cosMeans), 1);
        ASSERT_EQ(write_class_sets(at("clas_f.dbs").c_str(), cosSets, setBytes()), 1);
        ASSERT_EQ(write_class_records(at("cos.dbs").c_str(), cosRefs, RECOG_COS_DIM, false), 1);
        ASSERT_EQ(write_cosine_divisors(at("cos.var").c_str(), cosDivisors), 1);
        ASSERT_EQ(write_gradient_clusters(at("clus_t.dbs").c_str(), classes, gradScales, gradMeans, gradSets), 1);
        // Font names come from the language instead of being fixed, so the language has to be set
        // before writing.
        auto com = [&](int kind) { return common + fontName(kind); };
        ASSERT_EQ(write_font_class_list(com(0).c_str(), fontCodes), 1);
        ASSERT_EQ(write_permutation(com(1).c_str(), fontOrder), 1);
        ASSERT_EQ(write_weights(com(2).c_str(), fontWeights), 1);
        ASSERT_EQ(write_class_records(com(3).c_str(), fontRefs, tDim, true), 1);
    }
};

// The bytes of record index of a bank (count bytes).
inline std::vector<uint8_t> bankRecord(int handle, int index, int count)
{
    // The bytes are copied out, so the result stays valid after the bank is closed. A record that
    // cannot be had gives an empty vector; count must not exceed the record size.
    const auto* p = static_cast<const uint8_t*>(mem_get_bank(handle, index, nullptr, 1));
    if (!p)
        return {};
    return std::vector<uint8_t>(p, p + count);
}

// Copies n bytes from position at. The range must lie within v, as nothing checks it.
inline std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t at, size_t n)
{
    return std::vector<uint8_t>(v.begin() + static_cast<long>(at), v.begin() + static_cast<long>(at + n));
}

// A generated database set, its database and common folders in a sandbox
// (empty until the set is written), and the memory banks open.
class DbSetTest : public suite::test::SandboxTest {
protected:
    DbSet db;
    std::string folder;
    std::string common;

    void SetUp() override
    {
        // Has to come before a loader asks for a bank; TearDown closes the banks again.
        mem_init_bank();
        folder = sandbox.path("dbs/");
        common = sandbox.path("comm/");
        // A placeholder file makes the folder exist before a database is written into it.
        sandbox.write("dbs/.keep", "");
        sandbox.write("comm/.keep", "");
        // Only generated here, not written, so a test can still alter db before it goes to disk.
        db.generate();
    }
    void TearDown() override { mem_close_bank(); }
};

// Sets the configuration and buffers the loaders read, as start-up does, for
// a database set, and points both folders at a sandbox.
class ClassifyLoaderTest : public DbSetTest {
protected:
    // The fixture owns the buffers that the classifier reaches through global pointers.
    std::vector<int32_t> cname;
    // Sized for the largest cluster count, so a loader can fill as many clusters as a file may
    // hold.
    std::vector<int32_t> longMean = std::vector<int32_t>(size_t{RECOG_MAX_CLUSTERS} * RECOG_COS_DIM);
    std::vector<int32_t> pherMean = std::vector<int32_t>(size_t{RECOG_MAX_CLUSTERS} * RECOG_PHER_DIM);
    std::vector<float> gradMean = std::vector<float>(size_t{RECOG_MAX_CLUSTERS} * RECOG_TGRAD_DIM_MAX);

    void TearDown() override
    {
        DbSetTest::TearDown();
        // The buffers die with the fixture, so the globals must not keep pointing into them.
        long_mean = nullptr;
        PherMean = nullptr;
        TGradMean = nullptr;
        recog_Cname = nullptr;
        recog_dbs_path = recog_comm_path = nullptr;
    }

    // Configuration for db with expansion count expand; writes the set.
    void configure(int expand)
    {
        std::strncpy(dbs_path, folder.c_str(), sizeof dbs_path - 1);
        std::strncpy(comm_path, common.c_str(), sizeof comm_path - 1);
        recog_dbs_path = dbs_path;
        recog_comm_path = comm_path;
        OCR_CHAR_SET = Loaded_class = db.classes;
        // The same rule that start-up follows: the bytes of a class set plus 2, which is 5 for 20
        // classes.
        R_GROUP_SIZE = db.setBytes() + 2;
        T_DIM = db.tDim;
        // Must be less than db.sets, since the files hold the primary set and sets - 1 expansions.
        recog_expand_DBS = expand;
        recog_language = db.language;
        cname = db.codes;
        // Leaves room for the user codes after the classes. The resize may move the storage, so
        // the pointer is taken only afterwards.
        cname.resize(cname.size() + RECOG_USER_CODES, 0);
        recog_Cname = cname.data();
        // The flat vectors are viewed as tables with fixed row lengths: the row of cluster k
        // starts at k * RECOG_COS_DIM in longMean, and the other two work alike with their own
        // dimensions.
        long_mean = reinterpret_cast<int32_t(*)[RECOG_COS_DIM]>(longMean.data());
        PherMean = reinterpret_cast<int32_t(*)[RECOG_PHER_DIM]>(pherMean.data());
        TGradMean = reinterpret_cast<float(*)[RECOG_TGRAD_DIM_MAX]>(gradMean.data());
        db.write(folder, common);
    }

    std::string file(const char* name) const { return folder + name; }
};

} // namespace classifytest
