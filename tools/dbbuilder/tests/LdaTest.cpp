// The discriminant directions the new-T files and the neural databases are
// projected on: each is a generalised eigenvector of the between-class
// scatter against the within-class one (with the builder's small ridge),
// best first, the directions apart from each other in the within-class
// metric, each with its largest entry positive; the same sums give the same
// bits.
#include "tools/dbbuilder/Lda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace glyphon::dbbuilder;

struct LdaCase {
    int dim, classes, perClass;
};

// Samples of every class about its own mean, the spread differing from one
// value to the next; the running sums the builder keeps of them.
Scatter ldaScatterOf(const LdaCase& c, uint32_t seed)
{
    std::mt19937 random(seed);
    auto uniform = [&](double low, double high) { return low + (high - low) * (random() / 4294967296.0); };
    const size_t n = static_cast<size_t>(c.dim);
    std::vector<double> sums(static_cast<size_t>(c.classes) * n, 0), outer(n * n, 0), x(n), mean(n), spread(n);
    std::vector<long> counts(static_cast<size_t>(c.classes), 0);
    for (double& s : spread)
        s = uniform(0.2, 3.0);
    for (int cls = 0; cls < c.classes; ++cls) {
        for (double& m : mean)
            m = uniform(-5, 5);
        for (int r = 0; r < c.perClass; ++r) {
            for (size_t k = 0; k < n; ++k)
                x[k] = mean[k] + spread[k] * uniform(-1, 1);
            for (size_t k = 0; k < n; ++k)
                sums[static_cast<size_t>(cls) * n + k] += x[k];
            for (size_t i = 0; i < n; ++i)
                for (size_t j = 0; j < n; ++j)
                    outer[i * n + j] += x[i] * x[j];
            ++counts[static_cast<size_t>(cls)];
        }
    }
    return scatterOf(c.dim, sums, counts, outer);
}

std::vector<double> timesMatrix(const std::vector<double>& m, const std::vector<double>& v)
{
    const size_t n = v.size();
    std::vector<double> out(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            out[i] += m[i * n + j] * v[j];
    return out;
}

double dot(const std::vector<double>& a, const std::vector<double>& b)
{
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

double frobenius(const std::vector<double>& m)
{
    return std::sqrt(dot(m, m));
}

TEST(Discriminants, AreTheGeneralisedEigenvectorsBestFirst)
{
    // Fewer classes than values too: the directions past the classes' own
    // then carry no between-class spread and must still come out right.
    const LdaCase cases[] = {{2, 3, 6}, {7, 4, 10}, {24, 30, 5}, {60, 12, 8}, {97, 120, 3}};
    constexpr double kTolerance = 1e-8; // of the matrices' size, for a residual
    for (const LdaCase& c : cases) {
        SCOPED_TRACE("dim " + std::to_string(c.dim) + ", classes " + std::to_string(c.classes));
        const Scatter s = ldaScatterOf(c, static_cast<uint32_t>(c.dim * 131 + c.classes));
        const std::vector<std::vector<double>> dirs = discriminants(s, c.dim);
        ASSERT_EQ(static_cast<int>(dirs.size()), c.dim);
        // The within-class scatter as the directions see it: with the ridge
        // the builder adds (a thousandth of the mean total variance).
        const size_t n = static_cast<size_t>(c.dim);
        double trace = 0;
        for (size_t i = 0; i < n; ++i)
            trace += s.total[i * n + i];
        std::vector<double> within = s.within;
        for (size_t i = 0; i < n; ++i)
            within[i * n + i] += std::max(trace / c.dim * 1e-3, 1e-9);
        const double scaleB = frobenius(s.between), scaleW = frobenius(within);
        std::vector<double> lambdas;
        for (const std::vector<double>& d : dirs) {
            ASSERT_EQ(d.size(), n);
            const std::vector<double> bd = timesMatrix(s.between, d), wd = timesMatrix(within, d);
            const double lambda = dot(d, bd) / dot(d, wd);
            double residual = 0;
            for (size_t i = 0; i < n; ++i)
                residual += (bd[i] - lambda * wd[i]) * (bd[i] - lambda * wd[i]);
            EXPECT_LE(std::sqrt(residual), kTolerance * (scaleB + lambda * scaleW) * std::sqrt(dot(d, d)))
                << "direction " << lambdas.size();
            const auto big = std::max_element(d.begin(), d.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
            EXPECT_GT(*big, 0) << "direction " << lambdas.size();
            lambdas.push_back(lambda);
        }
        for (size_t i = 1; i < lambdas.size(); ++i)
            EXPECT_GE(lambdas[i - 1], lambdas[i] - kTolerance * scaleB / scaleW) << "direction " << i;
        std::vector<std::vector<double>> wds;
        for (const std::vector<double>& d : dirs)
            wds.push_back(timesMatrix(within, d));
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                const double norms = std::sqrt(dot(dirs[i], wds[i]) * dot(dirs[j], wds[j]));
                EXPECT_LE(std::fabs(dot(dirs[i], wds[j])), 1e-7 * norms) << "directions " << i << ", " << j;
            }
        // The same sums, the same bits.
        const std::vector<std::vector<double>> again = discriminants(s, c.dim);
        ASSERT_EQ(again.size(), dirs.size());
        for (size_t i = 0; i < dirs.size(); ++i)
            EXPECT_EQ(std::memcmp(again[i].data(), dirs[i].data(), n * sizeof(double)), 0) << "direction " << i;
    }
}

} // namespace
