#include "tools/dbbuilder/Lda.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace glyphon::dbbuilder {

namespace {

using Matrix = std::vector<double>; // row-major n x n

// Lower-triangular L with L L^T = a; false when a is not positive definite.
bool cholesky(const Matrix& a, int n, Matrix& l)
{
    l.assign(static_cast<size_t>(n) * n, 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = a[static_cast<size_t>(i) * n + j];
            for (int k = 0; k < j; ++k)
                s -= l[static_cast<size_t>(i) * n + k] * l[static_cast<size_t>(j) * n + k];
            if (i == j) {
                if (s <= 0)
                    return false;
                l[static_cast<size_t>(i) * n + i] = std::sqrt(s);
            } else {
                l[static_cast<size_t>(i) * n + j] = s / l[static_cast<size_t>(j) * n + j];
            }
        }
    return true;
}

// Inverse of a lower-triangular matrix.
Matrix invertLower(const Matrix& l, int n)
{
    Matrix inv(static_cast<size_t>(n) * n, 0);
    for (int i = 0; i < n; ++i) {
        inv[static_cast<size_t>(i) * n + i] = 1.0 / l[static_cast<size_t>(i) * n + i];
        for (int j = 0; j < i; ++j) {
            double s = 0;
            for (int k = j; k < i; ++k)
                s -= l[static_cast<size_t>(i) * n + k] * inv[static_cast<size_t>(k) * n + j];
            inv[static_cast<size_t>(i) * n + j] = s / l[static_cast<size_t>(i) * n + i];
        }
    }
    return inv;
}

// Eigenvalues and eigenvectors (columns of v) of a symmetric matrix, by
// cyclic Jacobi rotations. The eigenvectors are gathered as rows (vt, v's
// transpose) while the rotations run: each rotation then walks two rows in
// memory order instead of two columns across the whole matrix; the
// arithmetic is the same, value for value.
//
// The rotations (p, q) of one p take turns on columns p and q of every row;
// a row other than p and q is read by none of them in between (a rotation
// reads rows p and q and the diagonal). So each row takes the column steps
// of a p in one walk along the row, in the rotations' order, just before a
// rotation reads it (row q before rotation (p, q)) or after the last
// rotation of the p: the same operations on the same values in the same
// order as one column walk a rotation, which on the builder's large feature
// matrices was most of its time.
void jacobi(Matrix a, int n, std::vector<double>& values, Matrix& v)
{
    Matrix vt(static_cast<size_t>(n) * n, 0);
    for (int i = 0; i < n; ++i)
        vt[static_cast<size_t>(i) * n + i] = 1;
    auto at = [&](Matrix& m, int i, int j) -> double& { return m[static_cast<size_t>(i) * n + j]; };
    // The rotations of the current p: turned[q] when rotation (p, q) ran, with its cosine and sine.
    std::vector<double> cosines(static_cast<size_t>(n)), sines(static_cast<size_t>(n));
    std::vector<char> turned(static_cast<size_t>(n), 0);
    // Row k takes the column steps of the rotations (p, q), from <= q < to, that ran.
    auto columnSteps = [&](int k, int p, int from, int to) {
        double* row = &at(a, k, 0);
        double akp = row[p];
        for (int q = from; q < to; ++q) {
            if (!turned[static_cast<size_t>(q)])
                continue;
            const double c = cosines[static_cast<size_t>(q)], s = sines[static_cast<size_t>(q)];
            const double akq = row[q];
            const double kp = c * akp - s * akq;
            row[q] = s * akp + c * akq;
            akp = kp;
        }
        row[p] = akp;
    };
    // The same for rows j and k at once: each row's steps wait on its own
    // previous one, so two rows side by side go at nearly the pace of one.
    auto columnStepsOfTwo = [&](int j, int k, int p, int from, int to) {
        double* rowJ = &at(a, j, 0);
        double* rowK = &at(a, k, 0);
        double ajp = rowJ[p], akp = rowK[p];
        for (int q = from; q < to; ++q) {
            if (!turned[static_cast<size_t>(q)])
                continue;
            const double c = cosines[static_cast<size_t>(q)], s = sines[static_cast<size_t>(q)];
            const double ajq = rowJ[q], akq = rowK[q];
            const double jp = c * ajp - s * ajq, kp = c * akp - s * akq;
            rowJ[q] = s * ajp + c * ajq;
            rowK[q] = s * akp + c * akq;
            ajp = jp;
            akp = kp;
        }
        rowJ[p] = ajp;
        rowK[p] = akp;
    };
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                off += at(a, i, j) * at(a, i, j);
        if (off < 1e-22)
            break;
        for (int p = 0; p < n; ++p) {
            std::fill(turned.begin(), turned.end(), 0);
            for (int q = p + 1; q < n; ++q) {
                columnSteps(q, p, p + 1, q);
                const double apq = at(a, p, q);
                if (std::fabs(apq) < 1e-300)
                    continue;
                const double theta = (at(a, q, q) - at(a, p, p)) / (2 * apq);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                turned[static_cast<size_t>(q)] = 1;
                cosines[static_cast<size_t>(q)] = c;
                sines[static_cast<size_t>(q)] = s;
                // The column step of rows p and q here; of the other rows in columnSteps.
                for (int k : {p, q}) {
                    const double akp = at(a, k, p), akq = at(a, k, q);
                    at(a, k, p) = c * akp - s * akq;
                    at(a, k, q) = s * akp + c * akq;
                }
                for (int k = 0; k < n; ++k) {
                    const double apk = at(a, p, k), aqk = at(a, q, k);
                    at(a, p, k) = c * apk - s * aqk;
                    at(a, q, k) = s * apk + c * aqk;
                }
                double* vp = &at(vt, p, 0);
                double* vq = &at(vt, q, 0);
                for (int k = 0; k < n; ++k) {
                    const double vkp = vp[k], vkq = vq[k];
                    vp[k] = c * vkp - s * vkq;
                    vq[k] = s * vkp + c * vkq;
                }
            }
            // The column steps the rows have not taken yet: every rotation of
            // this p for the rows above p, those after its own for the rows below.
            int k = 0;
            for (; k + 1 < p; k += 2)
                columnStepsOfTwo(k, k + 1, p, p + 1, n);
            if (k < p)
                columnSteps(k, p, p + 1, n);
            // Row k's step of rotation (p, k + 1) alone, then rows k and k + 1 together.
            for (k = p + 1; k + 1 < n; k += 2) {
                columnSteps(k, p, k + 1, k + 2);
                columnStepsOfTwo(k, k + 1, p, k + 2, n);
            }
            if (k < n)
                columnSteps(k, p, k + 1, n);
        }
    }
    v.assign(static_cast<size_t>(n) * n, 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            at(v, i, j) = at(vt, j, i);
    values.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] = at(a, i, i);
}

} // namespace

Scatter scatterOf(int dim, const std::vector<double>& classSums, const std::vector<long>& classCounts,
                  const std::vector<double>& outer)
{
    Scatter s;
    s.dim = dim;
    const size_t n = static_cast<size_t>(dim);
    s.mean.assign(n, 0);
    s.count = std::accumulate(classCounts.begin(), classCounts.end(), 0L);
    if (s.count == 0)
        return s;
    for (size_t c = 0; c < classCounts.size(); ++c)
        for (size_t k = 0; k < n; ++k)
            s.mean[k] += classSums[c * n + k];
    for (double& m : s.mean)
        m /= static_cast<double>(s.count);
    s.total.assign(n * n, 0);
    s.between.assign(n * n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            s.total[i * n + j] = outer[i * n + j] - static_cast<double>(s.count) * s.mean[i] * s.mean[j];
    for (size_t c = 0; c < classCounts.size(); ++c) {
        const long nc = classCounts[c];
        if (nc == 0)
            continue;
        std::vector<double> d(n);
        for (size_t k = 0; k < n; ++k)
            d[k] = classSums[c * n + k] / static_cast<double>(nc) - s.mean[k];
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                s.between[i * n + j] += static_cast<double>(nc) * d[i] * d[j];
    }
    s.within.resize(n * n);
    for (size_t i = 0; i < n * n; ++i)
        s.within[i] = s.total[i] - s.between[i];
    return s;
}

std::vector<std::vector<double>> discriminants(const Scatter& s, int dims)
{
    const int n = s.dim;
    if (n < 1 || s.count < 2 || dims < 1)
        return {};
    // A small ridge keeps features that never vary (empty cells) invertible,
    // and classes of a single rendering (no spread of their own) usable; it
    // grows until the matrix factors.
    double trace = 0;
    for (int i = 0; i < n; ++i)
        trace += s.total[static_cast<size_t>(i) * n + i];
    double ridge = std::max(trace / n * 1e-3, 1e-9);
    Matrix l;
    for (int attempt = 0;; ++attempt) {
        Matrix w = s.within;
        for (int i = 0; i < n; ++i)
            w[static_cast<size_t>(i) * n + i] += ridge;
        if (cholesky(w, n, l))
            break;
        if (attempt == 8)
            return {};
        ridge *= 10;
    }
    const Matrix li = invertLower(l, n);
    // M = L^-1 B L^-T (symmetric); its eigenvectors u give directions L^-T u.
    Matrix tmp(static_cast<size_t>(n) * n, 0), m(static_cast<size_t>(n) * n, 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k <= i; ++k)
                sum += li[static_cast<size_t>(i) * n + k] * s.between[static_cast<size_t>(k) * n + j];
            tmp[static_cast<size_t>(i) * n + j] = sum;
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k <= j; ++k)
                sum += tmp[static_cast<size_t>(i) * n + k] * li[static_cast<size_t>(j) * n + k];
            m[static_cast<size_t>(i) * n + j] = sum;
        }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double avg = (m[static_cast<size_t>(i) * n + j] + m[static_cast<size_t>(j) * n + i]) / 2;
            m[static_cast<size_t>(i) * n + j] = m[static_cast<size_t>(j) * n + i] = avg;
        }
    std::vector<double> values;
    Matrix u;
    jacobi(m, n, values, u);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return values[static_cast<size_t>(a)] > values[static_cast<size_t>(b)]; });
    std::vector<std::vector<double>> out;
    for (int r = 0; r < std::min(dims, n); ++r) {
        const int e = order[static_cast<size_t>(r)];
        std::vector<double> dir(static_cast<size_t>(n), 0);
        // L^-T u: dir[k] = sum_i li[i][k] u[i][e].
        for (int k = 0; k < n; ++k) {
            double sum = 0;
            for (int i = k; i < n; ++i)
                sum += li[static_cast<size_t>(i) * n + k] * u[static_cast<size_t>(i) * n + e];
            dir[static_cast<size_t>(k)] = sum;
        }
        // A fixed sign: the largest entry positive.
        const auto big = std::max_element(dir.begin(), dir.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        if (*big < 0)
            for (double& d : dir)
                d = -d;
        out.push_back(std::move(dir));
    }
    return out;
}

} // namespace glyphon::dbbuilder
