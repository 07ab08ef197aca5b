// The neural classifier's databases ("QXNN"): the raw 720 features of every
// rendering (the engine's own extractors), a projection fitted by linear
// discriminant analysis, a weight of 1/sigma per output (sigma: the output's
// within-class spread), and the categories' prototypes, one set per style
// family (Ming/Song, Hei/Gothic, Kai) labelled with the font detector's face
// bit. Deterministic: the same renderings give the same bytes.
#pragma once

#include "tools/dbbuilder/GlyphRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

enum { kNeuralStyles = 3 }; // Ming, Hei, Kai: the detector's fonts 0, 1, 2

// The style family of a build face (0 Ming, 1 Hei, 2 Kai), by its names.
int neuralStyleOf(const FontSpec& font);

struct NeuralModel {
    int inDim = 0, outDim = 0;
    int multi = 0, single = 0;       // categories with a prototype per set, then those with one
    std::vector<uint8_t> labels;     // one a set
    std::vector<double> transform;   // outDim rows of inDim
    std::vector<float> weight;       // outDim
    std::vector<int32_t> rowCodes;   // one a row
    std::vector<float> rows;         // rows of outDim: multi x sets (category-major), then single
};

class NeuralTrainer {
public:
    // scatterClasses: at most this many shared classes, spread evenly over
    // them, give the within-class scatter (its cost grows with the square of the
    // feature count); every class gives its mean. shared (one flag a class;
    // empty: every class): only the flagged classes give the projection, its
    // weights and the scatters, and the others only get their prototypes,
    // so that the flagged classes' model is the same with them as without.
    NeuralTrainer(int classes, int scatterClasses = 400, std::vector<bool> shared = {});
    // One rendering's raw features (NEURAL_MAX_IN_DIM values) of a class in a style.
    void add(int cls, int style, const float* raw);
    long samples() const { return count_; }
    // Fits the model; codes give each class's category code, in class order
    // (the file keeps that order). False with a message when the renderings
    // cannot separate the classes.
    bool fit(const std::vector<int32_t>& codes, int outDim, NeuralModel& out, std::string& error) const;

private:
    bool inScatter(int cls) const
    {
        const int rank = sharedRank_[static_cast<size_t>(cls)];
        return rank >= 0 && rank % stride_ == 0;
    }
    int classes_;
    std::vector<int> sharedRank_; // a class's place among the shared classes; -1 for another
    int shared_, stride_;
    std::vector<double> classSum_;           // classes x dim
    std::vector<float> styleSum_;            // styles x classes x dim
    std::vector<int> classCount_, styleCount_;
    std::vector<double> outer_;              // dim x dim over the scatter classes' renderings (upper half)
    std::vector<double> scatterSum_;         // the same classes' sums, per class
    long count_ = 0, sharedCount_ = 0, scatterCount_ = 0;
};

// The file's bytes, little-endian, no padding.
std::vector<uint8_t> serializeNeuralModel(const NeuralModel& model);
// 1, or -1 when the file cannot be written.
int writeNeuralModel(const std::string& path, const NeuralModel& model);

} // namespace glyphon::dbbuilder
