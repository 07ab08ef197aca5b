// The English checker: a second opinion on Latin letters, digits and a few
// symbols inside ideograph text, from the character's outline alone. The
// shape is sorted into one of 128 clusters by its topology, up to 23 yes/no
// contour features are measured, and the entry of the cluster with the
// smallest penalty sum from "feature.set" (common database folder) answers.
// The answer is an ASCII code, or 64 for no answer.
//
// init_oecr_system and close_oecr_system are declared in
// Kernel/DatabaseControl.h.
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <cstdint>

#ifdef __cplusplus
#include <string>
#include <vector>

extern "C" {
#endif

enum {
    OECR_NO_ANSWER = 64,
    OECR_CLUSTERS = 128,
    OECR_ENTRIES = 32,    // entries a cluster holds
    OECR_MAX_ROWS = 350,  // statistic rows
    OECR_ROW_BYTES = 24,  // bytes of a statistic row (byte 0 carries no feature)
    OECR_MAX_FEATURES = 23
};

// ASCII code of the answer, or 64. symbolsOff turns the answers ! # $ % & * / : ?
// into 64; tolerance refuses an entry whose penalty sum is above its tolerance.
int check_English(int symbolsOff, int tolerance, OCR_CHAR_IMAGE* image);

#ifdef __cplusplus
}

namespace ocr::oecr {

// The features of one shape: its cluster (-1 when the checker gives no
// answer for it) and contour[1..23] (contour[0] carries none).
struct Shape {
    int cluster = -1;
    int contour[OECR_ROW_BYTES] = {};
};

// Measures the image as check_English does (expands it into recog_image).
Shape measure(const OCR_CHAR_IMAGE& image);

// The content of "feature.set": 128 x 32 tables flattened cluster by cluster,
// three statistic tables of classPtr rows of 24 bytes.
struct FeatureSet {
    int featNum = OECR_MAX_FEATURES;
    int classPtr = 0;
    std::vector<uint16_t> classNumDb, classNumAl;                     // 128 each
    std::vector<uint16_t> oecrClass, sampleNum, feaSet, tolerance; // 128 x 32 each
    std::vector<uint8_t> p, logP, logP1;                              // classPtr x 24 each
    FeatureSet();
};

// Writes the set through a temporary file and a rename; 1, or -1 when the set
// is not one the reader accepts or the file cannot be written.
int write_feature_set(const std::string& path, const FeatureSet& set);
// Reads and checks a set; 1, or -1 with nothing promised in set.
int read_feature_set(const std::string& path, FeatureSet& set);

// 1 while a checked "feature.set" is loaded.
int loaded();

} // namespace ocr::oecr
#endif
