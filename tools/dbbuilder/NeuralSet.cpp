/*
 * Accumulates raw feature vectors per class and per style, then turns the sums into a linear
 * projection with projected prototypes and writes both as one binary file. Renderings go through
 * add first; fit only reads the sums, so it can run again with another output size. Shared classes
 * alone shape the projection, while every class gets prototype rows. fit fills a Scatter itself,
 * takes its directions from discriminants and projects the means with those same directions. The
 * two output functions need nothing but the finished model.
 */
#include "tools/dbbuilder/NeuralSet.h"
#include "tools/dbbuilder/Lda.h"

#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace glyphon::dbbuilder {

namespace {

constexpr int kDim = NEURAL_MAX_IN_DIM;
constexpr size_t kD = static_cast<size_t>(kDim);

// The projection as the engine computes it: single-precision sums of the
// double products, so that a prototype sits where a rendering of its mean would.
std::vector<float> project(const NeuralModel& m, const std::vector<float>& raw)
{
    // Rows of transform are kD apart whatever inDim is; fit sets inDim to kDim, so the two agree
    // for its models.
    std::vector<float> out(static_cast<size_t>(m.outDim));
    for (int i = 0; i < m.outDim; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < m.inDim; ++j)
            sum += static_cast<float>(m.transform[static_cast<size_t>(i) * kD + static_cast<size_t>(j)] *
                                      static_cast<double>(raw[static_cast<size_t>(j)]));
        out[static_cast<size_t>(i)] = sum;
    }
    return out;
}

// Shifts put the low byte first on any host: 1 becomes 01 00 00 00. The float and double writers
// copy the bit pattern into an integer and follow the same order.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int b = 0; b < 4; ++b)
        out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}
void putFloat(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(out, v);
}
void putDouble(std::vector<uint8_t>& out, double d)
{
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int b = 0; b < 8; ++b)
        out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

} // namespace

// The match is case-sensitive and sees the family and file name, not the folder. The order decides
// ties: a name holding both "Kai" and "Sans" gives 2. "wqy-zenhei.ttc" gives 1, and a name with
// none of the words gives 0.
int neuralStyleOf(const FontSpec& font)
{
    const std::string name = font.family + " " + std::filesystem::path(font.path).filename().string();
    auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    if (has("Kai") || has("ukai"))
        return 2;
    if (has("Sans") || has("Gothic") || has("Hei") || has("ipag") || has("wqy"))
        return 1;
    return 0;
}

NeuralTrainer::NeuralTrainer(int classes, int scatterClasses, std::vector<bool> shared)
    : classes_(std::max(classes, 0))
{
    const size_t n = static_cast<size_t>(classes_);
    shared_ = 0;
    // Shared classes are numbered consecutively and the others get -1. An empty list shares every
    // class; a list that is too short leaves the rest unshared. {true, false, true} gives ranks 0,
    // -1, 1 and shared_ = 2.
    for (size_t c = 0; c < n; ++c)
        sharedRank_.push_back(shared.empty() || (c < shared.size() && shared[c]) ? shared_++ : -1);
    // Division rounded up, at least 1: 5000 shared classes with 1000 wanted give 5, and 5001 give
    // 6.
    stride_ = std::max(1, (shared_ + std::max(scatterClasses, 1) - 1) / std::max(scatterClasses, 1));
    classSum_.assign(n * kD, 0);
    styleSum_.assign(kNeuralStyles * n * kD, 0);
    classCount_.assign(n, 0);
    styleCount_.assign(kNeuralStyles * n, 0);
    outer_.assign(kD * kD, 0);
    scatterSum_.assign(n * kD, 0);
}

// raw must hold kDim floats. A null pointer or an index out of range drops the rendering without a
// message, before any sum or count changes.
void NeuralTrainer::add(int cls, int style, const float* raw)
{
    if (!raw || cls < 0 || cls >= classes_ || style < 0 || style >= kNeuralStyles)
        return;
    const size_t c = static_cast<size_t>(cls), s = static_cast<size_t>(style) * static_cast<size_t>(classes_) + c;
    for (size_t k = 0; k < kD; ++k) {
        classSum_[c * kD + k] += raw[k];
        styleSum_[s * kD + k] += raw[k];
    }
    ++classCount_[c];
    ++styleCount_[s];
    ++count_;
    if (sharedRank_[c] >= 0)
        ++sharedCount_;
    if (!inScatter(cls))
        return;
    // The rendering in doubles once, so that the inner loop is a plain
    // multiply-add: a set may give every rendering to the scatter.
    std::array<double, kD> x;
    std::copy(raw, raw + kD, x.begin());
    // Only the upper triangle (j >= i) is summed, as x x^T is symmetric; fit reads that half and
    // mirrors it later. A zero feature adds nothing to its row, so the row is skipped.
    for (size_t i = 0; i < kD; ++i) {
        const double xi = x[i];
        if (xi == 0)
            continue;
        double* row = &outer_[i * kD];
        for (size_t j = i; j < kD; ++j)
            row[j] += xi * x[j];
    }
    for (size_t k = 0; k < kD; ++k)
        scatterSum_[c * kD + k] += raw[k];
    ++scatterCount_;
}

// codes needs one entry per class, in class order. out is cleared first, so both failures leave an
// empty model.
bool NeuralTrainer::fit(const std::vector<int32_t>& codes, int outDim, NeuralModel& out, std::string& error) const
{
    out = NeuralModel{};
    if (static_cast<int>(codes.size()) != classes_ || shared_ < 2 || scatterCount_ < 2) {
        error = "too few renderings for the neural database";
        return false;
    }
    // Within-class scatter of the sampled classes, scaled to every rendering
    // of the shared classes; between-class scatter of every shared class mean.
    auto isShared = [&](int c) { return sharedRank_[static_cast<size_t>(c)] >= 0; };
    Scatter s;
    s.dim = kDim;
    s.count = sharedCount_;
    s.mean.assign(kD, 0);
    for (int c = 0; c < classes_; ++c)
        if (isShared(c))
            for (size_t k = 0; k < kD; ++k)
                s.mean[k] += classSum_[static_cast<size_t>(c) * kD + k];
    for (double& m : s.mean)
        m /= static_cast<double>(sharedCount_);
    s.within.assign(kD * kD, 0);
    for (size_t i = 0; i < kD; ++i)
        for (size_t j = i; j < kD; ++j)
            s.within[i * kD + j] = outer_[i * kD + j];
    // Subtracting sum sum^T / n per class turns the raw products into scatter about the class
    // mean. For one feature with values 1 and 3: 10 - 4 * 4 / 2 = 2. classCount_ serves as n
    // because add samples by class, so a sampled class has all its renderings in outer_.
    std::vector<double> d(kD);
    for (int c = 0; c < classes_; ++c) {
        const int nc = classCount_[static_cast<size_t>(c)];
        if (nc == 0 || !inScatter(c))
            continue;
        const double* sum = &scatterSum_[static_cast<size_t>(c) * kD];
        for (size_t i = 0; i < kD; ++i) {
            if (sum[i] == 0)
                continue;
            const double si = sum[i] / nc;
            for (size_t j = i; j < kD; ++j)
                s.within[i * kD + j] -= si * sum[j];
        }
    }
    // Brings the sampled scatter to the weight of the between-class part, which covers all shared
    // renderings: 10000 shared with 2000 sampled scale by 5.
    const double scale = static_cast<double>(sharedCount_) / static_cast<double>(scatterCount_);
    for (size_t i = 0; i < kD; ++i)
        for (size_t j = i; j < kD; ++j)
            s.within[j * kD + i] = s.within[i * kD + j] = s.within[i * kD + j] * scale;
    s.between.assign(kD * kD, 0);
    for (int c = 0; c < classes_; ++c) {
        const int nc = classCount_[static_cast<size_t>(c)];
        if (nc == 0 || !isShared(c))
            continue;
        for (size_t k = 0; k < kD; ++k)
            d[k] = classSum_[static_cast<size_t>(c) * kD + k] / nc - s.mean[k];
        for (size_t i = 0; i < kD; ++i) {
            if (d[i] == 0)
                continue;
            const double di = nc * d[i];
            for (size_t j = i; j < kD; ++j)
                s.between[i * kD + j] += di * d[j];
        }
    }
    // discriminants reads the full matrix, so the lower half must be filled before the call.
    for (size_t i = 0; i < kD; ++i)
        for (size_t j = i + 1; j < kD; ++j)
            s.between[j * kD + i] = s.between[i * kD + j];
    s.total.resize(kD * kD);
    for (size_t i = 0; i < kD * kD; ++i)
        s.total[i] = s.within[i] + s.between[i];

    // The between-class scatter of k classes has rank at most k - 1, so further directions would
    // separate nothing: 30 shared classes give at most 29.
    const int dims = std::clamp(std::min(outDim, shared_ - 1), 1, static_cast<int>(NEURAL_MAX_OUT_DIM));
    const std::vector<std::vector<double>> dirs = discriminants(s, dims);
    if (dirs.empty()) {
        error = "the neural database's renderings do not separate the classes";
        return false;
    }
    // The dimensions and transform must be complete before the first append below, since project
    // reads them from out.
    out.inDim = kDim;
    out.outDim = static_cast<int>(dirs.size());
    for (const auto& dir : dirs) {
        out.transform.insert(out.transform.end(), dir.begin(), dir.end());
        // 1/sigma of the output's within-class spread.
        double v = 0;
        // v is dir^T W dir, the summed squared spread along the direction; v = 1 over 10000 shared
        // renderings gives sigma 0.01 and weight 100. Rounding below zero is cut off, and an
        // output without spread gets weight 1 instead of a division by zero.
        for (size_t i = 0; i < kD; ++i) {
            double row = 0;
            for (size_t j = 0; j < kD; ++j)
                row += s.within[i * kD + j] * dir[j];
            v += dir[i] * row;
        }
        const double sigma = std::sqrt(std::max(v, 0.0) / static_cast<double>(sharedCount_));
        out.weight.push_back(sigma > 1e-12 ? static_cast<float>(1.0 / sigma) : 1.0f);
    }

    // Sets: the style families the renderings drew; a class two or more of
    // them draw has a prototype per set (a set whose faces miss it takes the
    // class's mean over every face). The file keeps the categories in class
    // order, so the multi-prototype run ends at the last such class.
    std::vector<int> styles;
    for (int st = 0; st < kNeuralStyles; ++st)
        for (int c = 0; c < classes_; ++c)
            if (styleCount_[static_cast<size_t>(st) * static_cast<size_t>(classes_) + static_cast<size_t>(c)] > 0) {
                styles.push_back(st);
                break;
            }
    // One bit per style: styles 0 and 2 give labels 1 and 4. Their order is also the row order
    // within a multi-prototype class.
    for (int st : styles)
        out.labels.push_back(static_cast<uint8_t>(1u << st));
    auto drawnBy = [&](int c) {
        int n = 0;
        for (int st : styles)
            n += styleCount_[static_cast<size_t>(st) * static_cast<size_t>(classes_) + static_cast<size_t>(c)] > 0;
        return n;
    };
    // If classes 3 and 6 of ten are drawn in two styles, multi is 7: classes 0 to 6 all get a row
    // per set, even those drawn in one style. With a single style multi stays 0.
    int multi = 0;
    if (styles.size() > 1)
        for (int c = 0; c < classes_; ++c)
            if (drawnBy(c) >= 2)
                multi = c + 1;
    out.multi = multi;
    out.single = classes_ - multi;
    // A class without renderings yields a zero vector, so it still gets its rows and the row count
    // stays multi * sets + single.
    auto meanOf = [&](int c) {
        std::vector<float> m(kD, 0.0f);
        const int nc = classCount_[static_cast<size_t>(c)];
        for (size_t k = 0; k < kD; ++k)
            m[k] = nc ? static_cast<float>(classSum_[static_cast<size_t>(c) * kD + k] / nc) : 0.0f;
        return m;
    };
    auto append = [&](int c, const std::vector<float>& raw) {
        const std::vector<float> p = project(out, raw);
        out.rows.insert(out.rows.end(), p.begin(), p.end());
        out.rowCodes.push_back(codes[static_cast<size_t>(c)]);
    };
    for (int c = 0; c < multi; ++c) {
        const std::vector<float> all = meanOf(c);
        for (int st : styles) {
            const size_t at = static_cast<size_t>(st) * static_cast<size_t>(classes_) + static_cast<size_t>(c);
            const int n = styleCount_[at];
            if (n == 0) {
                append(c, all);
                continue;
            }
            std::vector<float> m(kD);
            for (size_t k = 0; k < kD; ++k)
                m[k] = styleSum_[at * kD + k] / static_cast<float>(n);
            append(c, m);
        }
    }
    for (int c = multi; c < classes_; ++c)
        append(c, meanOf(c));
    return true;
}

// Each count precedes the array it sizes. Labels take one byte each without padding, so with three
// of them the next field starts at offset 27, and a reader cannot assume alignment.
std::vector<uint8_t> serializeNeuralModel(const NeuralModel& m)
{
    std::vector<uint8_t> out;
    const int K = static_cast<int>(m.labels.size());
    out.insert(out.end(), {'Q', 'X', 'N', 'N'});
    put32(out, 1);
    for (int v : {m.multi + m.single, m.multi, m.single, K})
        put32(out, static_cast<uint32_t>(v));
    out.insert(out.end(), m.labels.begin(), m.labels.end());
    for (int v : {0, m.inDim, m.outDim, static_cast<int>(m.rowCodes.size())})
        put32(out, static_cast<uint32_t>(v));
    for (int32_t c : m.rowCodes)
        put32(out, static_cast<uint32_t>(c));
    for (double t : m.transform)
        putDouble(out, t);
    for (float w : m.weight)
        putFloat(out, w);
    for (float r : m.rows)
        putFloat(out, r);
    out.insert(out.end(), {'Q', 'X', 'N', 'N'});
    return out;
}

int writeNeuralModel(const std::string& path, const NeuralModel& model)
{
    const std::vector<uint8_t> bytes = serializeNeuralModel(model);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a late write error also gives -1, as does a
    // failed open.
    f.close();
    return f ? 1 : -1;
}

} // namespace glyphon::dbbuilder
