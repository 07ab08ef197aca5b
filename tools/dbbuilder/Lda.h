// Linear discriminant analysis for the builder's projected features: the
// directions that best separate the classes relative to their spread.
#pragma once

#include <vector>

namespace glyphon::dbbuilder {

// Scatter of samples of dim values: within-class and between-class matrices
// (dim x dim, row-major) from the running sums the builder keeps.
struct Scatter {
    int dim = 0;
    std::vector<double> within, between, total; // total: all samples about the overall mean
    std::vector<double> mean;                     // overall mean
    long count = 0;
};

// Scatter from per-class sums and counts and the sum of x x^T over all samples.
Scatter scatterOf(int dim, const std::vector<double>& classSums, const std::vector<long>& classCounts,
                  const std::vector<double>& outer);

// The `dims` leading discriminant directions (rows, each dim values), best
// first; deterministic. Empty when the scatter is degenerate.
std::vector<std::vector<double>> discriminants(const Scatter& s, int dims);

} // namespace glyphon::dbbuilder
