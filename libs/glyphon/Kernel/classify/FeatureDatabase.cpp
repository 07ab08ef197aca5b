// Loaders of the feature databases into memory banks and module tables.
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"
#include "libs/glyphon/Kernel/classify/DatabaseFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

int32_t PherClusExist = 0;
int32_t clus_num = 0, clus_dim = 0;
// Read by the cosine loader from clas.inf; the integer long_var is derived from it as the
// truncated square root.
float clus_var[RECOG_COS_DIM] = {};
float recog_cst_vars[RECOG_COS_DIM] = {};
int32_t TGrandEnable = 0;
int32_t TGradClassNum = 0, TGradClusNum = 0;
int32_t FontFaceIdActive = 0;
int32_t valid_char_set = 0;
int32_t Loaded_font = 0, ClassCnt = 0, FontNum = 0;
// Maps a character code to its position within the first font's run of the font list, or -1 for a
// code that is not in it. Filled by init_font_dectctor.
int16_t IndexToPosition[FEATDB_FONT_CODES] = {};

using ocr::featuredb::detail::databasePath;
using ocr::featuredb::detail::DbFile;
using ocr::featuredb::detail::makeBank;
using ocr::featuredb::detail::readRecords;
using ocr::featuredb::detail::truncToInt;

namespace {

constexpr const char* kDamaged = "damaged database file [%s]\n";

// Returns -1 so that a loader can report and leave in one statement. init_font_dectctor drops the
// value, because it answers 1 in every case.
int damaged(const DbFile& file)
{
    recog_message(kDamaged, file.path().c_str());
    return -1;
}

DbFile recognitionFile(const char* name) { return DbFile(databasePath(recog_dbs_path, name)); }

// Expansion sets asked for besides the primary one: 0..4.
int expansionSets() { return std::clamp(recog_expand_DBS, 0, 4); }

// T_DIM must be within this range before it is used as a length for the fixed tables of
// RECOG_T_DIM_MAX entries.
bool tDimUsable() { return T_DIM >= 1 && T_DIM <= RECOG_T_DIM_MAX; }

// A permutation of dim features: dim bytes, each naming a feature below dim.
bool readPermutation(DbFile& file, uint8_t* out, int dim)
{
    // Read into a local copy first, so that a short file or a bad index leaves the caller's table
    // as it was.
    uint8_t order[RECOG_T_DIM_MAX];
    if (dim < 1 || dim > RECOG_T_DIM_MAX || !file.bytes(order, dim))
        return false;
    // The values serve as feature indexes: with dim 4, a byte of 4 or more refuses the whole
    // table.
    if (std::any_of(order, order + dim, [dim](uint8_t v) { return v >= dim; }))
        return false;
    std::memcpy(out, order, static_cast<size_t>(dim));
    return true;
}

// A weights file: 16-bit word, unused float, dim weights; weight k becomes
// trunc(w * 100).
bool readScaledWeights(DbFile& file, int32_t* out, int dim)
{
    int head = 0;
    float unused = 0;
    float w[RECOG_T_DIM_MAX];
    if (dim < 1 || dim > RECOG_T_DIM_MAX || !file.int16s(&head, 1) || !file.floats(&unused, 1) ||
        !file.floats(w, dim))
        return false;
    // Converted only after all the weights have been read, so a failure leaves out untouched. The
    // fraction is cut, not rounded: a weight of 0.237 becomes 23.
    for (int k = 0; k < dim; ++k)
        out[k] = truncToInt(static_cast<double>(w[k] * 100.0f));
    return true;
}

// The reference sets of a T-like database: the primary bank, then the asked
// expansion banks (handles in set order); all are created before reading.
int loadReferenceSets(DbFile& file, const char* const names[5], int32_t* const handles[5], int prefix, int dim,
                      const char* memoryMessage)
{
    // With two expansion sets asked for, three sets must fit in the file, each with Loaded_class
    // records of prefix + dim bytes. The size is tested before any bank is created.
    const int sets = 1 + expansionSets();
    if (!file.fits(static_cast<long long>(sets) * (prefix + dim) * Loaded_class))
        return damaged(file);
    for (int s = 0; s < sets; ++s) {
        int h = makeBank(names[s], dim, Loaded_class);
        if (h < 0) {
            recog_message("%s", memoryMessage);
            return -1;
        }
        *handles[s] = h;
    }
    // The sets lie one behind the other in the file, so they must be read in the same order as the
    // handles; swapping two would put one style's records in another's bank.
    for (int s = 0; s < sets; ++s)
        if (!readRecords(file, *handles[s], prefix, dim, Loaded_class, nullptr))
            return damaged(file);
    return 1;
}

bool classTableUsable() { return Loaded_class >= 0 && Loaded_class <= RECOG_MAX_CHAR_SET; }

// Class positions are the database builder's choice, so a prefixed class
// file names each record's class by its 16-bit kernel code; a file whose
// prefixes are all zero was made before they did, for a class table in
// ascending code order. Either way a file made for another order than the
// loaded class table is refused: its records would be read as other
// characters. (A file too short is left to the loader's size check.)
bool classOrderAgrees(const char* name, int dim, int sets)
{
    // Opens the file a second time, so the scan does not move the read position of the caller's
    // own DbFile, which still has to read the records from the start.
    DbFile file = recognitionFile(name);
    // Without a class table there is nothing to compare with, and a file that does not open is the
    // caller's to report.
    if (!file.isOpen() || !recog_Cname)
        return true;
    bool zeros = true, same = true;
    for (int s = 0; s < sets; ++s)
        for (int i = 0; i < Loaded_class; ++i) {
            int code = 0;
            if (!file.int16s(&code, 1) || !file.skip(dim))
                return true;
            zeros = zeros && code == 0;
            // The cast brings the table's code to the 16-bit form of the file: a code of 40000 is
            // compared as -25536.
            same = same && code == static_cast<int16_t>(recog_Cname[i]);
        }
    // A single non-zero prefix is enough to treat the file as carrying codes, and then every
    // record of every set must match its class.
    if (!zeros)
        return same;
    // Strictly ascending: two equal neighbouring codes also refuse the file.
    for (int i = 1; i < Loaded_class; ++i)
        if (recog_Cname[i] <= recog_Cname[i - 1])
            return false;
    return true;
}

int otherClassOrder(const char* name)
{
    recog_message("%s was made for another class order than word_p.dbs\n", name);
    return -1;
}

} // namespace

// Returns 1, or -1 on any failure; nothing here is optional. T_DIM and the class table must be set
// beforehand, since they give the record length and the record count. The permutation and the
// weights are already replaced when a later step fails.
int load_database_of_T_feat(void)
{
    if (!tDimUsable() || !classTableUsable())
        return -1;
    {
        DbFile arg = recognitionFile("feat_arg.dat");
        if (!arg.isOpen()) {
            recog_message("can open feat_arg.dat\n");
            return -1;
        }
        if (!readPermutation(arg, tu_f_no, T_DIM))
            return damaged(arg);
    }
    // The partial-matching lists are rebuilt from each new permutation.
    prepare_partial_matching_mask();
    {
        DbFile inf = recognitionFile("recog_p.inf");
        if (!inf.isOpen()) {
            recog_message("I/F -> [recog.inf]\n");
            return -1;
        }
        if (!readScaledWeights(inf, tu_it_var, T_DIM))
            return damaged(inf);
    }
    // Clearing all five first means that a set which is not asked for, or not reached because of a
    // failure, shows handle 0 and not one from an earlier load.
    hd_recog_pri = hd_recog_kai = hd_recog_yuan = hd_recog_li = hd_recog_art = 0;
    DbFile dbs = recognitionFile("recog.dbs");
    if (!dbs.isOpen()) {
        recog_message("can't open recog.dbs file \n");
        return -1;
    }
    // Checked before the banks are made, over as many sets as will be loaded.
    if (!classOrderAgrees("recog.dbs", T_DIM, 1 + expansionSets()))
        return otherClassOrder("recog.dbs");
    static const char* const names[5] = {"recog_p", "recog_k", "recog_r", "recog_l", "recog_i"};
    int32_t* const handles[5] = {&hd_recog_pri, &hd_recog_kai, &hd_recog_yuan, &hd_recog_li, &hd_recog_art};
    return loadReferenceSets(dbs, names, handles, FEATDB_RECORD_PREFIX, T_DIM,
                             " can not create memory  for recog.dbs \n");
}

// Loads a transform matrix and the reference sets that belong to its reduced dimension. A missing
// nt_trans.dat gives -2 and clears bNTexist, so a caller can tell it from the other failures,
// which give -1.
int load_database_of_new_T_feat(void)
{
    if (!classTableUsable())
        return -1;
    {
        DbFile trans = recognitionFile("nt_trans.dat");
        if (!trans.isOpen()) {
            bNTexist = 0;
            recog_message("can open nt_trans.dat\n");
            return -2;
        }
        int32_t dims[2] = {};
        // Both dimensions are bounded before the matrix size is computed from them and before TM
        // is filled; the matrix takes 4 bytes per value.
        if (!trans.longs(dims, 2) || dims[0] < 1 || dims[0] > RECOG_T_DIM_MAX || dims[1] < 1 ||
            dims[1] > RECOG_T_DIM_MAX || !trans.fits(4LL * dims[0] * dims[1]))
            return damaged(trans);
        T_DIM_redu = dims[0];
        T_DIM_ori = dims[1];
        // One row per reduced feature, each with T_DIM_ori coefficients. A reduction from 200 to
        // 50 features would be stored as 50 rows of 200 floats.
        for (int j = 0; j < T_DIM_redu; ++j)
            if (!trans.floats(TM[j], T_DIM_ori))
                return damaged(trans);
    }
    hd_recog_nt_pri = hd_recog_nt_kai = hd_recog_nt_yuan = hd_recog_nt_li = hd_recog_nt_art = 0;
    DbFile dbs = recognitionFile("nt_recog.dbs");
    if (!dbs.isOpen()) {
        recog_message("can't open nt_recog.dbs file \n");
        return -1;
    }
    int32_t dim = 0;
    if (!dbs.longs(&dim, 1))
        return damaged(dbs);
    // The reference records must have as many features as the matrix has rows. This also bounds
    // the NtFactor read that follows, because T_DIM_redu was range checked above.
    if (dim != T_DIM_redu)
        return -1;
    if (!dbs.longs(NtFactor, T_DIM_redu))
        return damaged(dbs);
    static const char* const names[5] = {"ntrcg_p", "ntrcg_k", "ntrcg_r", "ntrcg_l", "ntrcg_i"};
    int32_t* const handles[5] = {&hd_recog_nt_pri, &hd_recog_nt_kai, &hd_recog_nt_yuan, &hd_recog_nt_li,
                                 &hd_recog_nt_art};
    // Prefix 0: these records hold features alone and carry no class code, which is why
    // classOrderAgrees is not asked here.
    if (loadReferenceSets(dbs, names, handles, 0, T_DIM_redu, " can not create memory  for nt_recog.dbs \n") < 0)
        return -1;
    // Set last, after the matrix, the factors and all asked sets are in place.
    bNTexist = 1;
    return 1;
}

// The auxiliary features may be absent: a file that does not open gives 1 and ends the load there,
// while a damaged file, another class order or a bank that cannot be made gives -1. A result of 1
// therefore does not prove that hd_aux was filled by this call.
int load_database_of_Aux_feat(void)
{
    if (!classTableUsable())
        return -1;
    int dim = 0;
    {
        DbFile inf = recognitionFile("arecog_p.inf");
        if (!inf.isOpen()) {
            recog_message("Can not open [%s]\n", inf.path().c_str());
            return 1;
        }
        float unused = 0;
        float w[RECOG_AUX_DIM_MAX];
        // dim is tested before it is used as the number of floats to read into w.
        if (!inf.int16s(&dim, 1) || dim < 1 || dim > RECOG_AUX_DIM_MAX || !inf.floats(&unused, 1) ||
            !inf.floats(w, dim))
            return damaged(inf);
        // The dimension and weights are published together, once the file has proved complete. The
        // permutation and the records below must use the same dim.
        AUX_T_DIM = dim;
        std::memcpy(aux_t_var, w, sizeof(float) * static_cast<size_t>(dim));
    }
    {
        DbFile arg = recognitionFile("aux_arg.dat");
        if (!arg.isOpen()) {
            recog_message("can open feat_arg.dat\n");
            return 1;
        }
        if (!readPermutation(arg, aux_f_no, dim))
            return damaged(arg);
    }
    DbFile dbs = recognitionFile("a_recog.dbs");
    if (!dbs.isOpen()) {
        recog_message("can't open recog.dbs file \n");
        return 1;
    }
    // One set only, without expansion sets, hence the plain record count here and the 1 passed to
    // classOrderAgrees.
    if (!dbs.fits(static_cast<long long>(FEATDB_RECORD_PREFIX + dim) * Loaded_class))
        return damaged(dbs);
    if (!classOrderAgrees("a_recog.dbs", dim, 1))
        return otherClassOrder("a_recog.dbs");
    int h = makeBank("arecog", dim, Loaded_class);
    if (h < 0) {
        recog_message(" can not create memory  for recog.dbs \n");
        return -1;
    }
    hd_aux = h;
    if (!readRecords(dbs, hd_aux, FEATDB_RECORD_PREFIX, dim, Loaded_class, nullptr))
        return damaged(dbs);
    // The layout is set after the records are in; if it is refused, the whole load counts as
    // failed.
    return glyphon::features::setAuxLayout(dim) ? 1 : -1;
}

// Without clas_p.dbs the feature is switched off and the answer is still 1. Once that file opens,
// clas_p.dat and clas_p.fac become required, and their absence gives -1.
int load_database_of_Peripheral_feat(void)
{
    if (!PherMean || R_GROUP_SIZE < 1)
        return -1;
    PherClusExist = 1;
    DbFile means = recognitionFile("clas_p.dbs");
    if (!means.isOpen()) {
        PherClusExist = 0;
        hPherDBS = hPherDat = 0;
        return 1;
    }
    constexpr int kClusters = FEATDB_PERIPHERAL_CLUSTERS;
    constexpr int kDim = RECOG_PHER_DIM;
    if (!means.fits(2LL * kDim * kClusters))
        return damaged(means);
    // The file holds 16-bit values, but the bank keeps them as 32-bit ones, so a record takes kDim
    // * 4 bytes while the size check above counts 2 per value.
    int h = makeBank("PhDbs", kDim * 4, kClusters);
    if (h < 0) {
        recog_message(" can not create memory  for clas_m.dbs \n");
        return -1;
    }
    hPherDBS = h;
    for (int c = 0; c < kClusters; ++c) {
        int row[kDim];
        if (!means.int16s(row, kDim))
            return damaged(means);
        // int16s delivers int values; the copy gives them the exact 32-bit type in which the
        // bank's records are read back below.
        int32_t stored[kDim];
        std::copy(row, row + kDim, stored);
        if (!mem_store_bank(hPherDBS, c, stored, 1))
            recog_message("can not store clas_pher.dbs at %d element\n", c);
    }
    {
        DbFile sets = recognitionFile("clas_p.dat");
        if (!sets.isOpen()) {
            recog_message("I/F -> [clas.inf]\n");
            return -1;
        }
        if (!sets.fits(static_cast<long long>(R_GROUP_SIZE) * kClusters))
            return damaged(sets);
        int hs = makeBank("PhDat", R_GROUP_SIZE, kClusters);
        if (hs < 0) {
            recog_message(" can not create memory  for recog.dbs \n");
            return -1;
        }
        hPherDat = hs;
        if (!readRecords(sets, hPherDat, 0, R_GROUP_SIZE, kClusters,
                         "can not store clas_pher.dat at %d element\n"))
            return damaged(sets);
    }
    {
        DbFile fac = recognitionFile("clas_p.fac");
        if (!fac.isOpen()) {
            recog_message("I/F -> [clas_p.fac]\n");
            return -1;
        }
        // Read whole into a local array, so ClaFact changes only when all factors are there.
        int f[kDim];
        if (!fac.int16s(f, kDim))
            return damaged(fac);
        std::copy(f, f + kDim, ClaFact);
    }
    // Puts the means into the directly indexed PherMean as well. A cluster whose record cannot be
    // fetched keeps the row it had.
    for (int c = 0; c < kClusters; ++c) {
        const auto* row = static_cast<const int32_t*>(mem_get_bank(hPherDBS, c, nullptr, 1));
        if (row)
            std::memcpy(PherMean[c], row, sizeof(PherMean[c]));
    }
    return 1;
}

// Loads the cluster stage (variances, means, class sets) and then the per-class cosine records
// with their divisors. All files are required, and the order matters: clas.inf gives the cluster
// count that sizes the next two files, and the scaled means need both clas_m.dbs and long_var.
int load_database_of_Cosine_feat(void)
{
    if (!long_mean || !recog_Cname || R_GROUP_SIZE < 1 || !classTableUsable())
        return -1;
    constexpr int kDim = RECOG_COS_DIM;
    {
        DbFile inf = recognitionFile("clas.inf");
        if (!inf.isOpen()) {
            recog_message("I/F -> [clas.inf]\n");
            return -1;
        }
        int head[2] = {};
        float var[kDim];
        // The dimension is fixed at kDim, so the rows read below fit their local arrays. The
        // cluster count bounds the writes to long_mean.
        if (!inf.int16s(head, 2) || head[0] < 0 || head[0] > RECOG_MAX_CLUSTERS || head[1] != kDim ||
            !inf.floats(var, kDim))
            return damaged(inf);
        clus_num = head[0];
        clus_dim = head[1];
        std::memcpy(clus_var, var, sizeof(var));
    }
    {
        DbFile means = recognitionFile("clas_m.dbs");
        if (!means.isOpen()) {
            recog_message("can't open cals_m.dbs file \n");
            return -1;
        }
        if (!means.fits(4LL * clus_dim * clus_num))
            return damaged(means);
        int h = makeBank("clas_m", clus_dim * 4, clus_num);
        if (h < 0) {
            recog_message(" can not create memory  for recog.dbs \n");
            return -1;
        }
        hd_clas_m = h;
        for (int c = 0; c < clus_num; ++c) {
            float row[kDim];
            if (!means.floats(row, clus_dim))
                return damaged(means);
            if (!mem_store_bank(hd_clas_m, c, row, 1))
                recog_message("can not store clas_m.dbs at %d element\n", c);
        }
    }
    {
        DbFile sets = recognitionFile("clas_f.dbs");
        if (!sets.isOpen()) {
            recog_message("can't open cals_f.dbs file \n");
            return -1;
        }
        // One record per cluster: a bit set of the classes belonging to it, with R_GROUP_SIZE
        // bytes including the prefix in front.
        if (!sets.fits(static_cast<long long>(R_GROUP_SIZE) * clus_num))
            return damaged(sets);
        int h = makeBank("clas_f", R_GROUP_SIZE, clus_num);
        if (h < 0) {
            recog_message(" can not create memory  for recog.dbs \n");
            return -1;
        }
        hd_clas_f = h;
        if (!readRecords(sets, hd_clas_f, 0, R_GROUP_SIZE, clus_num, "can not store clas_f.dbs at %d element\n"))
            return damaged(sets);
    }
    if (recog_language == 2) {
        // These kana take part in every cosine group of a Japanese database.
        static constexpr int kEveryGroup[] = {120, 121, 122, 124, 125, 141, 142, 148, 149, 152,
                                              153, 173, 186, 187, 193, 208, 228, 229, 230, 257};
        // The list holds kernel codes, while the sets are indexed by class position, so each code
        // is first looked up in recog_Cname; one the class table lacks is passed over.
        for (int code : kEveryGroup) {
            const int32_t* end = recog_Cname + Loaded_class;
            const int32_t* hit = std::find(static_cast<const int32_t*>(recog_Cname), end, code);
            if (hit == end)
                continue;
            const int cls = static_cast<int>(hit - recog_Cname);
            // Class 10 lies in byte 1 behind the prefix, under the mask 128 >> 2 = 32: the lowest
            // class of a byte has the highest bit.
            const int byte = FEATDB_RECORD_PREFIX + cls / 8;
            // A class whose byte would fall outside the record is skipped, so the write below
            // stays inside it.
            if (byte >= R_GROUP_SIZE)
                continue;
            for (int c = 0; c < clus_num; ++c) {
                // The record is changed in place through the bank's pointer, with no store
                // afterwards. This has to run after clas_f.dbs is read, or the reading would
                // overwrite the bits.
                auto* set = static_cast<uint8_t*>(mem_get_bank(hd_clas_f, c, nullptr, 1));
                if (set)
                    set[byte] = static_cast<uint8_t>(set[byte] | (128 >> (cls % 8)));
            }
        }
    }
    // Whole standard deviations: a variance of 30.25 has the root 5.5 and gives 5.
    for (int j = 0; j < kDim; ++j)
        long_var[j] = truncToInt(std::sqrt(static_cast<double>(clus_var[j])));
    for (int c = 0; c < clus_num; ++c) {
        const auto* m = static_cast<const float*>(mem_get_bank(hd_clas_m, c, nullptr, 1));
        // Means are kept in tenths of the truncated deviation: a mean of 12 with long_var 5 gives
        // 12 * 10 / 5 = 24. An unobtainable record gives zeros.
        for (int j = 0; j < kDim; ++j)
            long_mean[c][j] = m ? truncToInt(static_cast<double>(m[j] * 10.0f / static_cast<float>(long_var[j]))) : 0;
    }
    {
        DbFile cos = recognitionFile("cos.dbs");
        if (!cos.isOpen()) {
            recog_message("can't open cos.dbs file \n");
            return -1;
        }
        if (!cos.fits(static_cast<long long>(kDim) * Loaded_class))
            return damaged(cos);
        // One byte per feature and one record per class, again without a prefix in the file.
        int h = makeBank("cos", kDim, Loaded_class);
        if (h < 0) {
            recog_message(" can not create memory  for cos.dbs \n");
            return -1;
        }
        hd_cos = h;
        if (!readRecords(cos, hd_cos, 0, kDim, Loaded_class, nullptr))
            return damaged(cos);
    }
    DbFile var = recognitionFile("cos.var");
    if (!var.isOpen()) {
        recog_message("I/F -> [cos.var]\n");
        return -1;
    }
    float unused[kDim];
    float divisors[kDim];
    // The file holds two rows of kDim floats. The first must be read to reach the second, which is
    // the one kept.
    if (!var.floats(unused, kDim) || !var.floats(divisors, kDim))
        return damaged(var);
    std::memcpy(recog_cst_vars, divisors, sizeof(divisors));
    // The integer form in hundredths, truncated: 0.256 becomes 25.
    for (int j = 0; j < kDim; ++j)
        recog_icst_vars[j] = truncToInt(static_cast<double>(recog_cst_vars[j] * 100.0f));
    return 1;
}

// A missing clus_t.dbs sets TGrandEnable to 0 and still gives 1. TGrandEnable becomes 1 as soon as
// the file opens, so the return value has to be looked at too: a later failure gives -1 with the
// flag still set.
int load_database_of_TGradient_feat(void)
{
    if (!TGradMean)
        return -1;
    hTGradDat = 0;
    DbFile dbs = recognitionFile("clus_t.dbs");
    if (!dbs.isOpen()) {
        TGrandEnable = 0;
        return 1;
    }
    TGrandEnable = 1;
    int head[3] = {};
    if (!dbs.int16s(head, 3))
        return damaged(dbs);
    // The class sets have one bit per class position, so they fit only a class table of the same
    // length.
    if (head[0] != Loaded_class) {
        recog_message("I/F -> [clas.inf]\n");
        return -1;
    }
    const int classes = head[0];
    const int clusters = head[1];
    const int dim = head[2];
    if (clusters < 0 || clusters > RECOG_MAX_CLUSTERS || dim < 1 || dim > RECOG_TGRAD_DIM_MAX || classes < 1)
        return damaged(dbs);
    // Rounded up to whole bytes: 5401 classes need 676.
    const int setBytes = (classes + 7) / 8;
    float vari[RECOG_TGRAD_DIM_MAX];
    // The size test comes after the variances are read, so it covers the clusters alone: dim
    // floats and one class set for each.
    if (!dbs.floats(vari, dim) || !dbs.fits((4LL * dim + setBytes) * clusters))
        return damaged(dbs);
    TGradClassNum = classes;
    TGradClusNum = clusters;
    TGradDim = dim;
    std::memcpy(TGradVari, vari, sizeof(float) * static_cast<size_t>(dim));
    int h = makeBank("TGDbs", setBytes, clusters);
    if (h < 0) {
        recog_message(" can not create memory  for clus_t.dbs \n");
        return -1;
    }
    hTGradDat = h;
    const MEM_BANK_INFO* info = mem_bank_info(hTGradDat);
    // Sized by the bank's own record length instead of setBytes; any bytes beyond setBytes are
    // stored as 0.
    std::vector<uint8_t> set(static_cast<size_t>(info->nRecordSize), 0);
    for (int c = 0; c < clusters; ++c) {
        // Cleared over its full width, so places from dim upward hold 0 and not values of an
        // earlier, wider database.
        std::fill(std::begin(TGradMean[c]), std::end(TGradMean[c]), 0.0f);
        // Means and class set alternate cluster by cluster in the file, so both must be taken in
        // the same pass.
        if (!dbs.floats(TGradMean[c], dim) || !dbs.bytes(set.data(), setBytes))
            return damaged(dbs);
        if (!mem_store_bank(hTGradDat, c, set.data(), 1))
            recog_message("can not store clus_t.dbs at %d element\n", c);
    }
    return 1;
}

// Gives the file names and the character count for languages 0 to 3. Any output pointer may be
// null when that item is not wanted. For another language the answer is 0 and the outputs are left
// as they were.
int featdb_font_files(int language, const char** classList, const char** permutation, const char** weights,
                      const char** references, int32_t* validCharSet)
{
    struct FontFiles {
        int32_t valid;
        const char* names[4];
    };
    static constexpr FontFiles kFiles[4] = {
        {5401, {"fwd_big.dbs", "frcg_big.dat", "frcg_big.inf", "frcg_big.dbs"}},
        {3755, {"fwd_gb.dbs", "frcg_gb.dat", "frcg_gb.inf", "frcg_gb.dbs"}},
        {3245, {"fwd_jis.dbs", "frcg_jis.dat", "frcg_jis.inf", "frcg_jis.dbs"}},
        {8742, {"fwd_ksc.dbs", "frcg_ksc.dat", "frcg_ksc.inf", "frcg_ksc.dbs"}},
    };
    if (language < 0 || language > 3)
        return 0;
    const FontFiles& f = kFiles[language];
    if (classList)
        *classList = f.names[0];
    if (permutation)
        *permutation = f.names[1];
    if (weights)
        *weights = f.names[2];
    if (references)
        *references = f.names[3];
    if (validCharSet)
        *validCharSet = f.valid;
    return 1;
}

// Returns 1 on every path, so a missing or damaged font database does not stop the start. Whether
// it can be used is told by FontFaceIdActive, which is cleared first and set at the very end.
int init_font_dectctor(void)
{
    FontFaceIdActive = 0;
    hd_recog_font = 0;
    const char* names[4] = {};
    if (!featdb_font_files(recog_language, &names[0], &names[1], &names[2], &names[3], &valid_char_set) ||
        !tDimUsable())
        return 1;
    auto commonFile = [](const char* name) { return DbFile(databasePath(recog_comm_path, name)); };
    std::vector<int> codes;
    {
        DbFile list = commonFile(names[0]);
        if (!list.isOpen()) {
            recog_message("Can not open [%s]\n", list.path().c_str());
            return 1;
        }
        int head[2] = {};
        // The second word is the number of codes over all fonts together and must be at least 1;
        // the first is not used here.
        if (!list.int16s(head, 2) || head[1] < 1) {
            damaged(list);
            return 1;
        }
        codes.resize(static_cast<size_t>(head[1]) + 1, 0); // the entry after the last code counts as 0
        // The range test keeps every later use of a code as an index into IndexToPosition inside
        // the table. The extra last entry is left out of it.
        if (!list.int16s(codes.data(), head[1]) ||
            std::any_of(codes.begin(), codes.end() - 1, [](int c) { return c < 0 || c >= FEATDB_FONT_CODES; })) {
            damaged(list);
            return 1;
        }
        const int n = head[1];
        int cnt = n;
        // The list repeats the ascending codes once per font, so the first descent ends the first
        // font. For 1 2 3 1 2 3 the drop after the third code gives cnt 3, and 6 / 3 = 2 fonts.
        // With a single font, the added 0 supplies the drop at the end.
        for (int p = 0; p < n; ++p)
            if (codes[p + 1] < codes[p]) {
                cnt = p + 1;
                break;
            }
        // cnt is at least 1, so the division is defined. Nothing is published until the number of
        // fonts is accepted.
        if (n / cnt > FEATDB_MAX_FONTS) {
            damaged(list);
            return 1;
        }
        Loaded_font = n;
        ClassCnt = cnt;
        FontNum = n / cnt;
        // Codes of an earlier list must not survive, so the whole table is reset to -1 before the
        // first font's positions go in.
        std::fill(std::begin(IndexToPosition), std::end(IndexToPosition), static_cast<int16_t>(-1));
        for (int p = 0; p < ClassCnt; ++p)
            IndexToPosition[codes[p]] = static_cast<int16_t>(p);
    }
    {
        DbFile perm = commonFile(names[1]);
        if (!perm.isOpen()) {
            recog_message("can open feat_arg.dat\n");
            return 1;
        }
        if (!readPermutation(perm, font_tu_f_no, T_DIM)) {
            damaged(perm);
            return 1;
        }
    }
    {
        DbFile inf = commonFile(names[2]);
        if (!inf.isOpen()) {
            recog_message("I/F -> [recog.inf]\n");
            return 1;
        }
        if (!readScaledWeights(inf, font_tu_it_var, T_DIM)) {
            damaged(inf);
            return 1;
        }
    }
    DbFile refs = commonFile(names[3]);
    if (!refs.isOpen()) {
        recog_message("can't open recog.dbs file \n");
        return 1;
    }
    // Loaded_font counts the records of all fonts, not just the ClassCnt of one: in the example
    // above there are 6.
    if (!refs.fits(static_cast<long long>(FEATDB_RECORD_PREFIX + T_DIM) * Loaded_font)) {
        damaged(refs);
        return 1;
    }
    int h = makeBank("recog_f", T_DIM, Loaded_font);
    if (h < 0) {
        recog_message(" can not create memory  for recog.dbs \n");
        return 1;
    }
    hd_recog_font = h;
    if (!readRecords(refs, hd_recog_font, FEATDB_RECORD_PREFIX, T_DIM, Loaded_font, nullptr)) {
        damaged(refs);
        return 1;
    }
    // Reached only when list, permutation, weights and references are all loaded.
    FontFaceIdActive = 1;
    return 1;
}
