// The feature databases of the statistical classifier: one file family per
// feature (T, new T, auxiliary, peripheral, cosine, gradient clusters, font
// detector), their loaders into memory banks and module tables, and writers
// that produce the same byte layout (little-endian) for the database builder.
//
// Loaders take no arguments: they read the classifier configuration
// (ClassifierConfig.h: T_DIM, Loaded_class, recog_expand_DBS, R_GROUP_SIZE,
// recog_language, the folders). Every count a file gives is checked against
// the file's length and against the table it fills before anything is read;
// a file that does not fit is refused (-1) and never read past.
#pragma once

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"

#include <cstdint>

#ifdef __cplusplus
#include <span>
extern "C" {
#endif

enum {
    FEATDB_PIECE_BYTES = 16384,
    FEATDB_PERIPHERAL_CLUSTERS = 80,
    FEATDB_MAX_FONTS = 10,
    FEATDB_FONT_CODES = 8743, // entries of IndexToPosition: class codes 0..8742
    FEATDB_RECORD_PREFIX = 2  // leading bytes of a prefixed class record or class set
};

// Loaded tables kept here (the others are in features/FeatureTables.h).
// Peripheral feature.
extern int32_t PherClusExist;
// Cosine feature.
extern int32_t clus_num, clus_dim;
extern float clus_var[RECOG_COS_DIM];
extern float recog_cst_vars[RECOG_COS_DIM];
// Gradient cluster feature.
extern int32_t TGrandEnable;
extern int32_t TGradClassNum, TGradClusNum;
// Font detector.
extern int32_t FontFaceIdActive;
extern int32_t valid_char_set;
extern int32_t Loaded_font, ClassCnt, FontNum;
extern int16_t IndexToPosition[FEATDB_FONT_CODES];

// Loaders, called by start-up in the order cosine, peripheral, gradient,
// new T, T, auxiliary, then the font detector.
int load_database_of_T_feat(void);          // 1, or -1
int load_database_of_new_T_feat(void);      // 1; -2 without "nt_trans.dat"; -1
int load_database_of_Aux_feat(void);        // 1 (also when a file is absent); -1
int load_database_of_Peripheral_feat(void); // 1 (also without "clas_p.dbs"); -1
int load_database_of_Cosine_feat(void);     // 1, or -1
int load_database_of_TGradient_feat(void);  // 1 (also without "clus_t.dbs"); -1
int init_font_dectctor(void);               // always 1; FontFaceIdActive says whether usable

// The four font-detector file names of a recognition language (0..3) and the
// highest class code it accepts; 0 for another language.
int featdb_font_files(int language, const char** classList, const char** permutation, const char** weights,
                      const char** references, int32_t* validCharSet);

#ifdef __cplusplus
}

// Writers: each writes one file in the layout its loader reads and answers 1,
// or -1 when the arguments cannot make a valid file or the file cannot be
// written. Fields that no loader reads are written as zeros, except the first
// 16-bit word of a weights file, which holds the dimension.
namespace ocr::featuredb {

// "word_p.dbs": the kernel code of every class.
int write_class_table(const char* path, std::span<const int32_t> codes);
// "feat_arg.dat", "aux_arg.dat", a font permutation: one byte a feature.
int write_permutation(const char* path, std::span<const uint8_t> order);
// "recog_p.inf", "arecog_p.inf", a font weights file: dimension, unused
// float, the weights.
int write_weights(const char* path, std::span<const float> weights);
// Class records of dim bytes each ("recog.dbs", "a_recog.dbs", font
// references: prefixed; "cos.dbs": plain), one set after another.
int write_class_records(const char* path, std::span<const uint8_t> vectors, int dim, bool prefixed);
// The same prefixed records naming their class: record i of every set leads
// with the 16-bit kernel code codes[i] (class i of "word_p.dbs"), so that a
// file made for another class order is refused at load.
int write_coded_class_records(const char* path, std::span<const uint8_t> vectors, int dim,
                              std::span<const int32_t> codes);
// "nt_trans.dat": reduced and raw dimensions, then the projection row by row.
int write_new_t_transform(const char* path, int reducedDim, int rawDim, std::span<const float> projection);
// "nt_recog.dbs": dimension (= factors.size()), the divisors, plain records.
int write_new_t_references(const char* path, std::span<const int32_t> factors, std::span<const uint8_t> vectors);
// "clas_p.dbs": the 80 peripheral cluster means of 48 values.
int write_peripheral_means(const char* path, std::span<const int16_t> means);
// "clas_p.fac": the 48 peripheral factors.
int write_peripheral_factors(const char* path, std::span<const int16_t> factors);
// "clas_p.dat", "clas_f.dbs": class bit sets of setBytes bytes each, behind
// two unused bytes.
int write_class_sets(const char* path, std::span<const uint8_t> sets, int setBytes);
// "clas.inf": cluster count, dimension (= variances.size()), the variances.
int write_cluster_info(const char* path, int clusterCount, std::span<const float> variances);
// "clas_m.dbs": the cluster means, one row after another.
int write_cluster_means(const char* path, std::span<const float> means);
// "cos.var": 24 unused floats, then the 24 quantisation divisors.
int write_cosine_divisors(const char* path, std::span<const float> divisors);
// "clus_t.dbs": class count, cluster count, dimension, scales, then for each
// cluster its mean row and its class bit set of ceil(classCount / 8) bytes.
int write_gradient_clusters(const char* path, int classCount, std::span<const float> scales,
                            std::span<const float> means, std::span<const uint8_t> sets);
// Font class list: unused word, code count, the codes.
int write_font_class_list(const char* path, std::span<const int16_t> codes);

} // namespace ocr::featuredb
#endif
