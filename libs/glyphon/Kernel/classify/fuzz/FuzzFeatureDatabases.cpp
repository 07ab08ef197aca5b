// The classifier's database loaders on any bytes: a valid small database set
// lies in a private folder, the first input byte picks one of its files, the
// second how the rest changes it (replaces it, is written over it at an
// offset, or cuts it), and the classifier is started and closed on it.
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace ocr::featuredb;

// The files of the set and the fields of ctrl are both sized from these constants, which keeps
// them in agreement.
constexpr int kClasses = 20;
constexpr int kTDim = 128;
// One bit per class, rounded up to whole bytes: 20 classes take 27 / 8 = 3 bytes, which leaves
// four bits spare.
constexpr int kSetBytes = (kClasses + 7) / 8;

std::string recogFolder;
std::string commonFolder;
OCR_DBS_CTRL ctrl{};

struct Entry {
    const char* name;
    bool common;
};
// The position in this table is what the first input byte selects and also the index into
// validBytes. Reordering or inserting entries changes which file a saved input refers to.
const Entry kFiles[] = {
    {"word_p.dbs", false},   {"feat_arg.dat", false}, {"recog_p.inf", false}, {"recog.dbs", false},
    {"nt_trans.dat", false}, {"nt_recog.dbs", false}, {"arecog_p.inf", false}, {"aux_arg.dat", false},
    {"a_recog.dbs", false},  {"clas_p.dbs", false},   {"clas_p.dat", false},  {"clas_p.fac", false},
    {"clas.inf", false},     {"clas_m.dbs", false},   {"clas_f.dbs", false},  {"cos.dbs", false},
    {"cos.var", false},      {"clus_t.dbs", false},   {"fwd_gb.dbs", true},   {"frcg_gb.dat", true},
    {"frcg_gb.inf", true},   {"frcg_gb.dbs", true},
};

// Both folders are the same one in this program, so names must be unique across the whole table,
// whatever their common flag.
std::string pathOf(const Entry& e) { return (e.common ? commonFolder : recogFolder) + e.name; }

std::vector<std::vector<uint8_t>> validBytes; // of each entry of kFiles

using glyphonfuzz::readFile;
using glyphonfuzz::writeFile;

// The numbers n - 1 down to 0, each once, so it is a true permutation but not the identity: n = 4
// gives 3, 2, 1, 0. Values are bytes, so n may be at most 256.
std::vector<uint8_t> order(int n)
{
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<uint8_t>(n - 1 - i);
    return v;
}

// Writes one small file for each entry of kFiles. The sizes have to agree between files as well as
// within them, so a changed dimension must be changed in each file that uses it.
void writeValidSet()
{
    auto r = [](const char* n) { return (recogFolder + n); };
    auto c = [](const char* n) { return (commonFolder + n); };
    std::vector<int32_t> codes;
    for (int i = 0; i < kClasses; ++i)
        codes.push_back(120 + i);
    // Results are gathered with &=, which does not short-circuit: every writer runs, and a single
    // failure is enough to abort at the end.
    int ok = 1;
    ok &= write_class_table(r("word_p.dbs").c_str(), codes) == 1;
    ok &= write_permutation(r("feat_arg.dat").c_str(), order(kTDim)) == 1;
    ok &= write_weights(r("recog_p.inf").c_str(), std::vector<float>(kTDim, 2.5f)) == 1;
    ok &= write_class_records(r("recog.dbs").c_str(), std::vector<uint8_t>(2 * kClasses * kTDim, 9), kTDim, true) == 1;
    // The 8 here is the dimension of the references in the next file, which hold 2 x 20 x 8 = 320
    // bytes.
    ok &= write_new_t_transform(r("nt_trans.dat").c_str(), 8, 16, std::vector<float>(8 * 16, 0.25f)) == 1;
    ok &= write_new_t_references(r("nt_recog.dbs").c_str(), std::vector<int32_t>(8, 3),
                                 std::vector<uint8_t>(2 * kClasses * 8, 4)) == 1;
    ok &= write_weights(r("arecog_p.inf").c_str(), std::vector<float>(32, 1.0f)) == 1;
    ok &= write_permutation(r("aux_arg.dat").c_str(), order(32)) == 1;
    ok &= write_class_records(r("a_recog.dbs").c_str(), std::vector<uint8_t>(kClasses * 32, 5), 32, true) == 1;
    // The 80 rows return as the 80 class sets of clas_p.dat, and the 48 columns as the 48 factors
    // of clas_p.fac.
    ok &= write_peripheral_means(r("clas_p.dbs").c_str(), std::vector<int16_t>(80 * 48, 11)) == 1;
    ok &= write_class_sets(r("clas_p.dat").c_str(), std::vector<uint8_t>(80 * kSetBytes, 0x81), kSetBytes) == 1;
    ok &= write_peripheral_factors(r("clas_p.fac").c_str(), std::vector<int16_t>(48, 2)) == 1;
    // Three clusters of 24 dimensions: the means and the sets of clas_f.dbs follow the 3, and the
    // means, cos.dbs and cos.var follow the 24.
    ok &= write_cluster_info(r("clas.inf").c_str(), 3, std::vector<float>(24, 16.0f)) == 1;
    ok &= write_cluster_means(r("clas_m.dbs").c_str(), std::vector<float>(3 * 24, 1.5f)) == 1;
    ok &= write_class_sets(r("clas_f.dbs").c_str(), std::vector<uint8_t>(3 * kSetBytes, 0x18), kSetBytes) == 1;
    ok &= write_class_records(r("cos.dbs").c_str(), std::vector<uint8_t>(kClasses * 24, 6), 24, false) == 1;
    ok &= write_cosine_divisors(r("cos.var").c_str(), std::vector<float>(24, 2.0f)) == 1;
    ok &= write_gradient_clusters(r("clus_t.dbs").c_str(), kClasses, std::vector<float>(16, 1.0f),
                                  std::vector<float>(4 * 16, 0.5f), std::vector<uint8_t>(4 * kSetBytes, 0x42)) == 1;
    // Six entries with each code listed twice, matched by the six records of kTDim bytes in
    // frcg_gb.dbs.
    ok &= write_font_class_list(c("fwd_gb.dbs").c_str(), std::vector<int16_t>{10, 20, 30, 10, 20, 30}) == 1;
    ok &= write_permutation(c("frcg_gb.dat").c_str(), order(kTDim)) == 1;
    ok &= write_weights(c("frcg_gb.inf").c_str(), std::vector<float>(kTDim, 3.0f)) == 1;
    ok &= write_class_records(c("frcg_gb.dbs").c_str(), std::vector<uint8_t>(6 * kTDim, 8), kTDim, true) == 1;
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string made = glyphonfuzz::scratchFolder("classifyfuzz");
    recogFolder = made + "/";
    commonFolder = made + "/";
    writeValidSet();
    // The files are read back in table order, so that validBytes[i] belongs to kFiles[i].
    for (const Entry& e : kFiles)
        validBytes.push_back(readFile(pathOf(e)));
    ctrl.nCodePage = 1;
    ctrl.nCharSet = kClasses;
    ctrl.nFeatureDim = kTDim;
    ctrl.nExpandDBS = 1;
    ctrl.nRecognitionSpeed = 3;
    ctrl.nGroupNum = 3;
    std::snprintf(ctrl.szRecogPath, sizeof ctrl.szRecogPath, "%s", recogFolder.c_str());
    std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s", commonFolder.c_str());
    // Static so that the pointer handed over stays good after this function returns; the
    // value-initialised table names no engine.
    static const RECOG_ENGINES none{};
    recog_set_engines(&none);
    mem_init_bank();
    // A trial start on the unchanged set. Were it refused, inputs would mostly test that refusal
    // and not the loader of the changed file, so the run stops here.
    if (init_recognizing_system(&ctrl) != 1)
        std::abort(); // the valid set must start
    close_recognizing_system();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // The table has 22 entries, so a first byte of 25 picks index 3, recog.dbs.
    const size_t index = data[0] % (sizeof kFiles / sizeof kFiles[0]);
    const std::string path = pathOf(kFiles[index]);
    const std::vector<uint8_t>& valid = validBytes[index];
    // The offset may equal the file's length, and the divisor is never zero: a file of 100 bytes
    // gives offsets from 0 to 100.
    const size_t at = (data[2] | (data[3] << 8)) % (valid.size() + 1);
    std::vector<uint8_t> bytes;
    switch (data[1] % 3) {
    case 0:
        bytes.assign(data + 2, data + size);
        break;
    case 1:
        bytes = valid;
        // Growth must come before the copy, which writes through an iterator and cannot extend the
        // vector itself.
        if (bytes.size() < at + (size - 4))
            bytes.resize(at + (size - 4));
        std::copy(data + 4, data + size, bytes.begin() + static_cast<long>(at));
        break;
    default:
        bytes.assign(valid.begin(), valid.begin() + static_cast<long>(at));
        break;
    }
    writeFile(path, bytes.data(), bytes.size());
    // The result is ignored because refusing a damaged file is a proper outcome. The close
    // therefore also runs after a start that was refused partway.
    init_recognizing_system(&ctrl);
    close_recognizing_system();
    // The start reads the set as a whole, so damage left behind would add up over inputs and a
    // failure could not be repeated from its own input alone.
    writeFile(path, validBytes[index].data(), validBytes[index].size());
    return 0;
}
