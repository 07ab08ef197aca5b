#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/ClassOrder.h"
#include "tools/dbbuilder/VarozSet.h"
#include "tools/dbbuilder/KoreanTable.h"
#include "tools/dbbuilder/Lda.h"
#include "tools/dbbuilder/NeuralSet.h"
#include "tools/dbbuilder/ValidKanji.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <numeric>

namespace glyphon::dbbuilder {

namespace fs = std::filesystem;
using namespace ocr::featuredb;

namespace {

constexpr int kTDim = 128;
constexpr int kCosDim = RECOG_COS_DIM;
constexpr int kMaxClusters = RECOG_MAX_CLUSTERS;

// The classes the measures every class shares (weights, permutations,
// projections, scales, cluster means) are found among: all but those added
// to the code page's own list (listAddedClasses), which only get their own
// references and join the clusters nearest to them. The measures then come
// out as they do without the added classes, wherever these stand in the
// class order.
class SharedClasses {
public:
    explicit SharedClasses(std::vector<bool> of)
        : of_(std::move(of)), count_(static_cast<int>(std::count(of_.begin(), of_.end(), true)))
    {
        int shared = 0, added = count_;
        for (bool s : of_)
            place_.push_back(s ? shared++ : added++);
    }
    bool operator()(int cls) const { return of_[static_cast<size_t>(cls)]; }
    int count() const { return count_; }
    const std::vector<bool>& flags() const { return of_; }
    // The class's place in the list without the added classes (those follow
    // the shared ones there): what its renderings' noise is seeded with.
    size_t placeWithoutAdded(size_t cls) const { return static_cast<size_t>(place_[cls]); }

private:
    std::vector<bool> of_;
    int count_ = 0;
    std::vector<int> place_;
};

// ---------------------------------------------------------------------------
// Renderings: every class in every font, size and stroke weight, decoded into
// the classifier's work image exactly as a recognised character is.

struct Sampler {
    const std::vector<ClassEntry>& classes;
    const std::vector<FontSpec>& fonts;
    const BuildOptions& options;
    WorkPage page;
    RenderStyle style; // of the rendering being passed on
    long serial = 0;   // counts the renderings passed on, so that a value of one can be kept for it
    // Null: every class is shared. Otherwise a class's noisy renderings are
    // seeded with its place among the shared classes, so that an added
    // class leaves the others' renderings as they were.
    const SharedClasses* shared = nullptr;

    std::vector<RenderStyle> styles(size_t cls, size_t font) const
    {
        std::vector<RenderStyle> out;
        for (int size : options.sizes) {
            RenderStyle s;
            s.pixels = size;
            out.push_back(s);
            if (!options.variants)
                continue;
            s.stroke = Stroke::Heavy;
            out.push_back(s);
            s.stroke = Stroke::Light;
            out.push_back(s);
            s.stroke = Stroke::Normal;
            s.noise = true;
            const size_t place = shared ? shared->placeWithoutAdded(cls) : cls;
            s.seed = static_cast<uint32_t>(place * 7919u + font * 104729u + static_cast<size_t>(size));
            out.push_back(s);
        }
        return out;
    }

    // Calls fn(class) with char_image, recog_turn and recog_image holding each
    // rendering in turn. Answers the renderings made.
    template <typename Fn>
    long run(const char* passName, Fn fn, std::string& error)
    {
        long made = 0;
        GlyphRenderer renderer;
        BinaryGlyph glyph;
        for (size_t f = 0; f < fonts.size(); ++f) {
            if (!renderer.open(fonts[f], error))
                return -1;
            for (size_t c = 0; c < classes.size(); ++c) {
                if (options.progress && c % 1000 == 0)
                    options.progress(std::string(passName) + ": font " + std::to_string(f + 1) + "/" +
                                     std::to_string(fonts.size()) + " (" + fonts[f].family + "), class " +
                                     std::to_string(c) + "/" + std::to_string(classes.size()));
                if (!renderer.hasGlyph(classes[c].unicode))
                    continue;
                for (const RenderStyle& style : styles(c, f)) {
                    if (!renderer.render(classes[c].unicode, style, glyph) || !WorkPage::fits(glyph))
                        continue;
                    OCR_CHAR ch = page.place(glyph);
                    if (char_decode(page.image(), &ch, &char_image) != 1)
                        continue;
                    transfer_image(&char_image, recog_turn);
                    cut_decode(&char_image, recog_image);
                    this->style = style;
                    ++serial;
                    fn(static_cast<int>(c), static_cast<int>(f));
                    ++made;
                }
            }
        }
        return made;
    }
};

// ---------------------------------------------------------------------------
// File families. Each measures the renderings once to fix its tables
// (weights, permutations, scales), puts them in place in the engine, then
// collects the renderings again through the engine's feature code and writes
// its files. The families that later builds add (new T, auxiliary,
// peripheral, gradient clusters, font detector, ...) plug in the same way.

class Family {
public:
    virtual ~Family() = default;
    virtual void measure(int cls) = 0;
    virtual void prepare() = 0; // fix the tables from the measurements and load them into the engine
    virtual void collect(int cls, int font) = 0;
    virtual int write(const std::string& folder, BuildReport& report, std::string& error) = 0;
    virtual const char* name() const = 0; // as the stage times print it
    double seconds = 0;                   // spent in this family's own work, all passes
};

bool wrote(int result, const std::string& path, BuildReport& report, std::string& error)
{
    if (result != 1) {
        error = "cannot write " + path;
        return false;
    }
    report.files.push_back(fs::path(path).filename().string());
    return true;
}

// Running sums of a vector feature per class and overall.
struct Moments {
    int dim = 0;
    std::vector<double> classSum, classSq, sum, sq;
    std::vector<int> classCount;
    std::vector<double> maxValue;
    long count = 0;
    void init(int classes, int d)
    {
        dim = d;
        classSum.assign(static_cast<size_t>(classes) * d, 0);
        classSq.assign(static_cast<size_t>(classes) * d, 0);
        sum.assign(static_cast<size_t>(d), 0);
        sq.assign(static_cast<size_t>(d), 0);
        maxValue.assign(static_cast<size_t>(d), -1e300);
        classCount.assign(static_cast<size_t>(classes), 0);
        count = 0;
    }
    template <typename T>
    void add(int cls, const T* v)
    {
        const size_t base = static_cast<size_t>(cls) * dim;
        for (int k = 0; k < dim; ++k) {
            const double x = static_cast<double>(v[k]);
            classSum[base + k] += x;
            classSq[base + k] += x * x;
            sum[k] += x;
            sq[k] += x * x;
            maxValue[k] = std::max(maxValue[k], x);
        }
        ++classCount[static_cast<size_t>(cls)];
        ++count;
    }
    double mean(int k) const { return count ? sum[k] / count : 0; }
    double variance(int k) const { return count ? std::max(sq[k] / count - mean(k) * mean(k), 0.0) : 0; }
    double withinVariance(int k) const
    {
        if (!count)
            return 0;
        double within = 0;
        for (size_t c = 0; c < classCount.size(); ++c)
            if (classCount[c] > 0) {
                const double s = classSum[c * dim + k];
                within += classSq[c * dim + k] - s * s / classCount[c];
            }
        return std::max(within / count, 0.0);
    }
    int classMean(size_t cls, int k) const
    {
        return classCount[cls] ? static_cast<int>(std::lround(classSum[cls * dim + k] / classCount[cls])) : 0;
    }
};

// The reference sets of the T and new-T files: the primary set of every
// build face, then the expansion sets k (Kai faces) and r (sans faces). A
// class that a set's faces do not draw takes its primary mean. A code page
// whose build faces hold no Kai face (Korean, Japanese) fills set k with its
// serif faces instead: the primary mean blurs their thin strokes and serifs
// with the sans faces' even ones, so a serif page's look-alike syllables
// (vowels one stroke apart) were nearer another class's mixed mean than
// their own. There both expansion sets take the clean renderings only: the
// noisy ones' flipped edge pixels add stray directions that a thin serif
// stroke, or a short vowel stroke, does not outweigh (the primary set keeps
// them). The Latin set keeps its sets (not weighed there), and so do the
// code pages with Kai faces (not weighed either).
constexpr int kExpansionSets = 2;
enum { kSetKai = 1, kSetSans = 2 };
// Not a set: the face's expansion sets take its clean renderings only.
constexpr int kCleanOnly = 4;

// The expansion sets each font belongs to, from its family or file name;
// serifSet: serif faces fill set k when no face is a Kai face.
std::vector<int> expansionSetsOf(const std::vector<FontSpec>& fonts, bool serifSet)
{
    std::vector<int> out;
    std::vector<bool> serif;
    bool anyKai = false;
    for (const FontSpec& f : fonts) {
        const std::string name = f.family + " " + fs::path(f.path).filename().string();
        auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
        int sets = 0;
        if (has("Kai") || has("ukai"))
            sets |= kSetKai;
        if (has("Sans") || has("Gothic") || has("Hei") || has("ipag") || has("wqy"))
            sets |= kSetSans;
        anyKai = anyKai || (sets & kSetKai) != 0;
        serif.push_back((sets & kSetSans) == 0 &&
                        (has("Serif") || has("Myeongjo") || has("Mincho") || has("ipam") || has("Ming")));
        out.push_back(sets);
    }
    if (serifSet && !anyKai)
        for (size_t i = 0; i < out.size(); ++i)
            out[i] |= (serif[i] ? kSetKai : 0) | kCleanOnly;
    return out;
}

class ExpandedMeans {
public:
    ExpandedMeans() = default;
    ExpandedMeans(int classes, int dim, std::vector<int> fontSets) : classes_(classes), dim_(dim), fontSets_(std::move(fontSets))
    {
        for (Moments& m : sets_)
            m.init(classes, dim);
    }
    void add(int cls, int font, const RenderStyle& style, const uint8_t* v)
    {
        sets_[0].add(cls, v);
        int member = font >= 0 && font < static_cast<int>(fontSets_.size()) ? fontSets_[static_cast<size_t>(font)] : 0;
        if ((member & kCleanOnly) && style.noise)
            member &= ~(kSetKai | kSetSans);
        if (member & kSetKai)
            sets_[1].add(cls, v);
        if (member & kSetSans)
            sets_[2].add(cls, v);
    }
    // Primary, k and r records, class by class within each set.
    std::vector<uint8_t> records() const
    {
        std::vector<uint8_t> out;
        for (const Moments& m : sets_)
            for (int c = 0; c < classes_; ++c) {
                const Moments& from = m.classCount[static_cast<size_t>(c)] > 0 ? m : sets_[0];
                for (int j = 0; j < dim_; ++j)
                    out.push_back(static_cast<uint8_t>(std::clamp(from.classMean(static_cast<size_t>(c), j), 0, 255)));
            }
        return out;
    }

private:
    int classes_ = 0, dim_ = 0;
    std::vector<int> fontSets_;
    std::array<Moments, 1 + kExpansionSets> sets_;
};

// The raw direction sums of the rendering being passed on, worked out once
// for both families that measure and collect from them (T and new T): the
// second asks for the same rendering's sums and gets the first one's, the
// same values; the engine makes both features of them as it does of an image.
class DirectionSums {
public:
    explicit DirectionSums(const long& serial) : serial_(serial) {}
    const int32_t* of()
    {
        if (at_ != serial_) {
            std::fill(std::begin(sums_), std::end(sums_), 0);
            glyphon::features::tDirectionSums(&char_image, recog_image, kTDim, sums_);
            at_ = serial_;
        }
        return sums_;
    }

private:
    const long& serial_;
    long at_ = -1;
    int32_t sums_[RECOG_T_DIM_MAX] = {};
};

// The directional T feature: "feat_arg.dat", "recog_p.inf", "recog.dbs".
class TFamily : public Family {
public:
    const char* name() const override { return "T"; }
    TFamily(std::vector<int32_t> codes, SharedClasses shared, std::vector<int> fontSets, const RenderStyle& current,
            DirectionSums& sums)
        : classes_(static_cast<int>(codes.size())), shared_(std::move(shared)), codes_(std::move(codes)),
          fin_(classes_, kTDim, std::move(fontSets)), current_(current), direction_(sums)
    {
        raw_.init(classes_, kTDim);
    }
    void measure(int cls) override
    {
        if (shared_(cls))
            raw_.add(cls, direction_.of());
    }
    void prepare() override
    {
        // Weights bring the bulk of each raw feature into the byte range;
        // the permutation puts the most discriminating features first, where
        // the early matching stages look.
        std::vector<double> fisher(kTDim);
        for (int k = 0; k < kTDim; ++k) {
            const double top = raw_.mean(k) + 2.5 * std::sqrt(raw_.variance(k));
            weight_[k] = top >= 1 ? static_cast<int32_t>(std::clamp(std::lround(250.0 * 10000.0 / top), 1L, 1000000L))
                                  : 10000;
            const double within = raw_.withinVariance(k);
            fisher[static_cast<size_t>(k)] = (raw_.variance(k) - within) / (within + 1e-6);
        }
        std::vector<int> order(kTDim);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return fisher[static_cast<size_t>(a)] > fisher[static_cast<size_t>(b)]; });
        T_DIM = kTDim;
        FFT_DIV = 3;
        for (int i = 0; i < kTDim; ++i) {
            order_[i] = static_cast<uint8_t>(order[static_cast<size_t>(i)]);
            tu_f_no[i] = order_[i];
            tu_it_var[i] = weight_[i];
        }
        prepare_partial_matching_mask();
    }
    void collect(int cls, int font) override
    {
        glyphon::features::tFeatureOfSums(direction_.of());
        fin_.add(cls, font, current_, T_feat_fin);
    }
    int write(const std::string& folder, BuildReport& report, std::string& error) override
    {
        std::vector<float> weights(kTDim);
        for (int k = 0; k < kTDim; ++k)
            weights[static_cast<size_t>(k)] = static_cast<float>((weight_[k] + 0.5) / 100.0);
        const std::vector<uint8_t> refs = fin_.records();
        const std::string order = folder + "feat_arg.dat", inf = folder + "recog_p.inf", dbs = folder + "recog.dbs";
        return wrote(write_permutation(order.c_str(), order_), order, report, error) &&
                       wrote(write_weights(inf.c_str(), weights), inf, report, error) &&
                       wrote(write_coded_class_records(dbs.c_str(), refs, kTDim, codes_), dbs, report, error)
                   ? 1
                   : -1;
    }

private:
    int classes_;
    SharedClasses shared_; // the classes the weights and the permutation are measured on
    std::vector<int32_t> codes_; // the kernel code of each class, in class order
    Moments raw_;
    ExpandedMeans fin_;
    const RenderStyle& current_; // the rendering being collected
    DirectionSums& direction_;
    int32_t weight_[kTDim] = {};
    uint8_t order_[kTDim] = {};
};

// The new T feature: the raw direction sums projected onto their leading
// discriminant directions, "nt_trans.dat" and "nt_recog.dbs".
class NewTFamily : public Family {
public:
    const char* name() const override { return "new T"; }
    NewTFamily(int classes, SharedClasses shared, std::vector<int> fontSets, const RenderStyle& current,
               DirectionSums& sums)
        : classes_(classes), shared_(std::move(shared)), fontSets_(std::move(fontSets)), current_(current),
          direction_(sums)
    {
        sums_.assign(static_cast<size_t>(classes) * kTDim, 0);
        counts_.assign(static_cast<size_t>(classes), 0);
        outer_.assign(static_cast<size_t>(kTDim) * kTDim, 0);
    }
    void measure(int cls) override
    {
        if (!shared_(cls))
            return; // the projection is fitted to the shared classes only
        const int32_t* raw = direction_.of();
        double x[kTDim];
        for (int k = 0; k < kTDim; ++k)
            x[k] = raw[k] / 10.0; // the engine projects the sums in tenths
        double* row = &sums_[static_cast<size_t>(cls) * kTDim];
        for (int k = 0; k < kTDim; ++k)
            row[k] += x[k];
        ++counts_[static_cast<size_t>(cls)];
        for (int i = 0; i < kTDim; ++i)
            for (int j = i; j < kTDim; ++j)
                outer_[static_cast<size_t>(i) * kTDim + j] += x[i] * x[j];
    }
    void prepare() override
    {
        for (int i = 0; i < kTDim; ++i)
            for (int j = 0; j < i; ++j)
                outer_[static_cast<size_t>(i) * kTDim + j] = outer_[static_cast<size_t>(j) * kTDim + i];
        const Scatter scatter = scatterOf(kTDim, sums_, counts_, outer_);
        redu_ = std::clamp(shared_.count() - 1, 1, kNewTDim);
        const auto dirs = discriminants(scatter, redu_);
        redu_ = static_cast<int>(dirs.size());
        bNTexist = 0;
        if (redu_ < 1)
            return;
        projection_.assign(static_cast<size_t>(redu_) * kTDim, 0);
        factors_.assign(static_cast<size_t>(redu_), 1);
        for (int j = 0; j < redu_; ++j) {
            const auto& d = dirs[static_cast<size_t>(j)];
            double m = 0, var = 0;
            for (int i = 0; i < kTDim; ++i) {
                m += d[static_cast<size_t>(i)] * scatter.mean[static_cast<size_t>(i)];
                for (int k = 0; k < kTDim; ++k)
                    var += d[static_cast<size_t>(i)] * scatter.total[static_cast<size_t>(i) * kTDim + k] *
                           d[static_cast<size_t>(k)];
            }
            var /= static_cast<double>(std::max(scatter.count, 1L));
            // The byte range holds the mean and three spreads either side.
            const double top = std::fabs(m) + 3 * std::sqrt(std::max(var, 0.0));
            factors_[static_cast<size_t>(j)] =
                static_cast<int32_t>(std::clamp(std::ceil(1000.0 * top / 127.0), 1.0, 2e9));
            for (int i = 0; i < kTDim; ++i)
                projection_[static_cast<size_t>(j) * kTDim + i] = static_cast<float>(d[static_cast<size_t>(i)]);
        }
        T_DIM_redu = redu_;
        T_DIM_ori = kTDim;
        for (int j = 0; j < redu_; ++j) {
            for (int i = 0; i < kTDim; ++i)
                TM[j][i] = projection_[static_cast<size_t>(j) * kTDim + i];
            NtFactor[j] = factors_[static_cast<size_t>(j)];
        }
        bNTexist = 1;
        fin_ = ExpandedMeans(classes_, redu_, fontSets_);
    }
    void collect(int cls, int font) override
    {
        if (redu_ < 1)
            return;
        glyphon::features::newTFeatureOfSums(direction_.of());
        fin_.add(cls, font, current_, T_feat_fin);
    }
    int write(const std::string& folder, BuildReport& report, std::string& error) override
    {
        if (redu_ < 1)
            return 1; // too few classes to separate: the new T feature stays absent
        const std::vector<uint8_t> refs = fin_.records();
        const std::string trans = folder + "nt_trans.dat", dbs = folder + "nt_recog.dbs";
        return wrote(write_new_t_transform(trans.c_str(), redu_, kTDim, projection_), trans, report, error) &&
                       wrote(write_new_t_references(dbs.c_str(), factors_, refs), dbs, report, error)
                   ? 1
                   : -1;
    }

private:
    static constexpr int kNewTDim = 64;
    int classes_;
    SharedClasses shared_;
    int redu_ = 0;
    std::vector<double> sums_, outer_;
    std::vector<long> counts_;
    std::vector<float> projection_;
    std::vector<int32_t> factors_;
    std::vector<int> fontSets_;
    const RenderStyle& current_; // the rendering being collected
    DirectionSums& direction_;
    ExpandedMeans fin_;
};

// k-means over n points of dim values: deterministic start (evenly spaced
// points) and at most 25 rounds.
void kMeans(const std::vector<double>& points, int n, int dim, int clusters, std::vector<double>& centroids)
{
    centroids.assign(static_cast<size_t>(clusters) * dim, 0);
    for (int c = 0; c < clusters; ++c) {
        const size_t from = static_cast<size_t>(static_cast<long>(c) * n / clusters) * dim;
        std::copy_n(points.begin() + static_cast<long>(from), dim, centroids.begin() + static_cast<long>(c) * dim);
    }
    std::vector<int> owner(static_cast<size_t>(n), -1);
    for (int round = 0; round < 25; ++round) {
        bool moved = false;
        for (int i = 0; i < n; ++i) {
            int best = 0;
            double bestD = 1e300;
            for (int c = 0; c < clusters; ++c) {
                double d = 0;
                for (int j = 0; j < dim; ++j) {
                    const double x = points[static_cast<size_t>(i) * dim + j] -
                                     centroids[static_cast<size_t>(c) * dim + j];
                    d += x * x;
                }
                if (d < bestD) {
                    bestD = d;
                    best = c;
                }
            }
            if (owner[static_cast<size_t>(i)] != best) {
                owner[static_cast<size_t>(i)] = best;
                moved = true;
            }
        }
        if (!moved)
            break;
        std::vector<double> sum(centroids.size(), 0);
        std::vector<int> count(static_cast<size_t>(clusters), 0);
        for (int i = 0; i < n; ++i) {
            const int c = owner[static_cast<size_t>(i)];
            ++count[static_cast<size_t>(c)];
            for (int j = 0; j < dim; ++j)
                sum[static_cast<size_t>(c) * dim + j] += points[static_cast<size_t>(i) * dim + j];
        }
        for (int c = 0; c < clusters; ++c)
            if (count[static_cast<size_t>(c)] > 0)
                for (int j = 0; j < dim; ++j)
                    centroids[static_cast<size_t>(c) * dim + j] =
                        sum[static_cast<size_t>(c) * dim + j] / count[static_cast<size_t>(c)];
    }
}

// The mean row of every shared class that had renderings, in class order:
// the points the clusters are found among.
std::vector<double> presentClassMeans(const Moments& m, int classes, const SharedClasses& shared)
{
    std::vector<double> points;
    for (int c = 0; c < classes; ++c)
        if (m.classCount[static_cast<size_t>(c)] > 0 && shared(c))
            for (int j = 0; j < m.dim; ++j)
                points.push_back(m.classSum[static_cast<size_t>(c) * m.dim + j] / m.classCount[static_cast<size_t>(c)]);
    return points;
}

// Class bit sets of setBytes bytes a cluster: each rendering puts its class
// into its `spread` nearest clusters, as the classifier will rank them for a
// character. load(s) puts rendering s's feature in place; distance(c) is its
// distance to cluster c.
template <typename Load, typename Distance>
std::vector<uint8_t> nearestClusterSets(const std::vector<int>& samples, int classes, int clusters, int spread,
                                        Load load, Distance distance)
{
    const int setBytes = (classes + 7) / 8;
    std::vector<uint8_t> sets(static_cast<size_t>(clusters) * setBytes, 0);
    std::vector<std::pair<decltype(distance(0)), int>> ranked(static_cast<size_t>(clusters));
    const int m = std::min(spread, clusters);
    for (size_t s = 0; s < samples.size(); ++s) {
        load(s);
        for (int c = 0; c < clusters; ++c)
            ranked[static_cast<size_t>(c)] = {distance(c), c};
        std::partial_sort(ranked.begin(), ranked.begin() + m, ranked.end());
        for (int u = 0; u < m; ++u)
            sets[static_cast<size_t>(ranked[static_cast<size_t>(u)].second) * setBytes + samples[s] / 8] |=
                static_cast<uint8_t>(0x80 >> (samples[s] % 8));
    }
    return sets;
}

// What the collect pass checks before it takes a rendering's values from
// the measure pass (which made the same renderings in the same order): the
// class and the character's box in the work image.
struct RenderingKey {
    int cls = -1;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    static RenderingKey of(int cls)
    {
        const OCR_COORDINATE& c = char_image.coord;
        return {cls, static_cast<int16_t>(c.left), static_cast<int16_t>(c.top), static_cast<int16_t>(c.right),
                static_cast<int16_t>(c.bottom)};
    }
    bool operator==(const RenderingKey&) const = default;
};

// The peripheral feature and its 80 clusters: "clas_p.dbs", "clas_p.dat",
// "clas_p.fac". A set of fewer classes than clusters leaves the feature out.
class PeripheralFamily : public Family {
public:
    const char* name() const override { return "peripheral"; }
    PeripheralFamily(int classes, SharedClasses shared, int spread)
        : classes_(classes), shared_(std::move(shared)), spread_(std::max(spread, 1))
    {
        raw_.init(classes, kPherDim);
    }
    void measure(int cls) override
    {
        std::array<float, kPherDim> values{};
        glyphon::features::peripheralValues(&char_image, values.data());
        // Thousandths of the raw values, to fix the factors from.
        std::fill(std::begin(ClaFact), std::end(ClaFact), 1000);
        glyphon::features::peripheralFeatureOfValues(values.data());
        if (shared_(cls))
            raw_.add(cls, PherFeat);
        if (shared_.count() >= kClusters)
            measured_.push_back({RenderingKey::of(cls), values});
    }
    void prepare() override
    {
        // Factors bring every value to a spread of about 100, so that no
        // feature outweighs the others in the cluster distances.
        for (int k = 0; k < kPherDim; ++k) {
            const double spread = std::sqrt(raw_.variance(k));
            factors_[k] = static_cast<int16_t>(spread > 0 ? std::clamp(std::lround(100.0 * 1000.0 / spread), 1L, 32767L) : 1);
            ClaFact[k] = factors_[k];
        }
        scaled_.init(classes_, kPherDim);
    }
    void collect(int cls, int) override
    {
        if (shared_.count() < kClusters)
            return;
        // The collect pass makes the measure pass's renderings again, in
        // the same order: each takes the values measured of it.
        const size_t at = samples_.size();
        if (at < measured_.size() && measured_[at].key == RenderingKey::of(cls))
            glyphon::features::peripheralFeatureOfValues(measured_[at].values.data());
        else
            PHER_cal_feat(&char_image);
        scaled_.add(cls, PherFeat);
        samples_.push_back(cls);
        sampleFeatures_.insert(sampleFeatures_.end(), PherFeat, PherFeat + kPherDim);
    }
    int write(const std::string& folder, BuildReport& report, std::string& error) override
    {
        measured_ = {}; // collected: not needed any more
        if (shared_.count() < kClusters)
            return 1;
        const std::vector<double> points = presentClassMeans(scaled_, classes_, shared_);
        const int n = static_cast<int>(points.size() / kPherDim);
        if (n < kClusters)
            return 1;
        std::vector<double> centroids;
        kMeans(points, n, kPherDim, kClusters, centroids);
        std::vector<int16_t> means(static_cast<size_t>(kClusters) * kPherDim);
        std::vector<std::array<int32_t, kPherDim>> held(kClusters);
        for (int c = 0; c < kClusters; ++c)
            for (int j = 0; j < kPherDim; ++j) {
                const auto v = static_cast<int16_t>(
                    std::clamp(std::lround(centroids[static_cast<size_t>(c) * kPherDim + j]), -32768L, 32767L));
                means[static_cast<size_t>(c) * kPherDim + j] = v;
                held[static_cast<size_t>(c)][static_cast<size_t>(j)] = v;
            }
        const int setBytes = (classes_ + 7) / 8;
        const std::vector<uint8_t> sets = nearestClusterSets(
            samples_, classes_, kClusters, spread_,
            [&](size_t at) { std::memcpy(PherFeat, &sampleFeatures_[at * kPherDim], sizeof(int32_t) * kPherDim); },
            [&](int c) { return cal_pher_kmean_error(held[static_cast<size_t>(c)].data()); });
        const std::string dbs = folder + "clas_p.dbs", dat = folder + "clas_p.dat", fac = folder + "clas_p.fac";
        return wrote(write_peripheral_means(dbs.c_str(), means), dbs, report, error) &&
                       wrote(write_class_sets(dat.c_str(), sets, setBytes), dat, report, error) &&
                       wrote(write_peripheral_factors(fac.c_str(), factors_), fac, report, error)
                   ? 1
                   : -1;
    }

private:
    static constexpr int kPherDim = RECOG_PHER_DIM;
    static constexpr int kClusters = FEATDB_PERIPHERAL_CLUSTERS;
    int classes_;
    SharedClasses shared_; // the classes the factors and clusters are found among
    int spread_;
    Moments raw_, scaled_;
    std::array<int16_t, kPherDim> factors_{};
    std::vector<int> samples_;
    std::vector<int32_t> sampleFeatures_;
    struct Measured {
        RenderingKey key;
        std::array<float, kPherDim> values;
    };
    std::vector<Measured> measured_; // the values of each rendering the measure pass saw
};

// The gradient cluster feature: "clus_t.dbs". Each value is scaled by its
// spread over the renderings (the loader hands the scales to the feature
// code), the class means are clustered as the cosine feature's are, and
// each rendering puts its class into its nearest clusters.
class GradientFamily : public Family {
public:
    const char* name() const override { return "gradient clusters"; }
    GradientFamily(int classes, SharedClasses shared, int spread)
        : classes_(classes), shared_(std::move(shared)), spread_(std::max(spread, 1))
    {
        raw_.init(classes, kDim);
    }
    void measure(int cls) override
    {
        float values[RECOG_TGRAD_DIM_MAX] = {};
        Measured m{RenderingKey::of(cls)};
        m.count = glyphon::features::gradientValues(&char_image, values, m.total);
        std::fill(std::begin(TGradVari), std::end(TGradVari), 1.0f);
        TGradDim = kDim;
        glyphon::features::gradientFeatureOfValues(m.count, values, m.total);
        if (shared_(cls))
            raw_.add(cls, TGrad_feat);
        if (m.count > kDim)
            m.key.cls = -1; // more values than kept: the collect pass works them out again
        std::copy_n(values, kDim, m.values.begin());
        measured_.push_back(m);
    }
    void prepare() override
    {
        for (int k = 0; k < kDim; ++k) {
            const double spread = std::sqrt(raw_.variance(k));
            scales_[static_cast<size_t>(k)] = static_cast<float>(spread > 1e-6 ? spread : 1.0);
        }
        std::fill(std::begin(TGradVari), std::end(TGradVari), 1.0f);
        std::copy(scales_.begin(), scales_.end(), TGradVari);
        TGradDim = kDim;
        scaled_.init(classes_, kDim);
    }
    void collect(int cls, int) override
    {
        // The measure pass's values of the same rendering, as the peripheral family takes them.
        const size_t at = samples_.size();
        if (at < measured_.size() && measured_[at].key == RenderingKey::of(cls))
            glyphon::features::gradientFeatureOfValues(measured_[at].count, measured_[at].values.data(), measured_[at].total);
        else
            TGrad_cal_feat(&char_image);
        scaled_.add(cls, TGrad_feat);
        samples_.push_back(cls);
        sampleFeatures_.insert(sampleFeatures_.end(), TGrad_feat, TGrad_feat + kDim);
    }
    int write(const std::string& folder, BuildReport& report, std::string& error) override
    {
        measured_ = {}; // collected: not needed any more
        const std::vector<double> points = presentClassMeans(scaled_, classes_, shared_);
        const int n = static_cast<int>(points.size() / kDim);
        const int clusters = std::clamp(n / 25, std::min(n, 2), kMaxClusters);
        if (clusters < 1)
            return 1;
        std::vector<double> centroids;
        kMeans(points, n, kDim, clusters, centroids);
        // The means as the loader will hold them.
        std::vector<float> means(centroids.begin(), centroids.end());
        const std::vector<uint8_t> sets = nearestClusterSets(
            samples_, classes_, clusters, spread_,
            [&](size_t at) { std::memcpy(TGrad_feat, &sampleFeatures_[at * kDim], sizeof(float) * kDim); },
            [&](int c) { return cal_TGrad_kmean_error(&means[static_cast<size_t>(c) * kDim]); });
        const std::string dbs = folder + "clus_t.dbs";
        return wrote(write_gradient_clusters(dbs.c_str(), classes_, scales_, means, sets), dbs, report, error) ? 1 : -1;
    }

private:
    static constexpr int kDim = 36; // 3 x 3 cells, four folded directions
    int classes_;
    SharedClasses shared_; // the classes the scales and clusters are found among
    int spread_;
    Moments raw_, scaled_;
    std::array<float, kDim> scales_{};
    std::vector<int> samples_;
    std::vector<float> sampleFeatures_;
    struct Measured {
        RenderingKey key;
        int count = 0;
        float total = 0;
        std::array<float, kDim> values{};
    };
    std::vector<Measured> measured_; // the values of each rendering the measure pass saw
};

// The auxiliary feature (32 values): "arecog_p.inf" (the weights that bring
// every value into a byte), "aux_arg.dat" (kept in computed order) and
// "a_recog.dbs" (the class means).
class AuxFamily : public Family {
public:
    const char* name() const override { return "auxiliary"; }
    AuxFamily(std::vector<int32_t> codes, SharedClasses shared)
        : classes_(static_cast<int>(codes.size())), shared_(std::move(shared)), codes_(std::move(codes))
    {
        raw_.init(classes_, kDim);
    }
    void measure(int cls) override
    {
        load(kProbe);
        fin_Aux_cal_feat(&char_image, recog_image);
        if (shared_(cls)) // the weights are measured on the shared classes only
            raw_.add(cls, aux_feat_ori);
    }
    void prepare() override
    {
        // The weight maps mean + 3 spreads of a value to 200, below the byte's top.
        for (int k = 0; k < kDim; ++k) {
            const double top = (raw_.mean(k) + 3.0 * std::sqrt(raw_.variance(k))) / kProbe;
            weights_[static_cast<size_t>(k)] = static_cast<float>(top > 1e-3 ? 200.0 / top : 1.0);
        }
        load(0);
        refs_.init(classes_, kDim);
    }
    void collect(int cls, int) override
    {
        fin_Aux_cal_feat(&char_image, recog_image);
        refs_.add(cls, aux_feat_ori);
    }
    int write(const std::string& folder, BuildReport& report, std::string& error) override
    {
        std::vector<uint8_t> order(kDim);
        std::iota(order.begin(), order.end(), uint8_t{0});
        // Prefixed records: one set of every class (a class no face draws keeps zeros).
        std::vector<uint8_t> records(static_cast<size_t>(classes_) * kDim, 0);
        for (int c = 0; c < classes_; ++c)
            for (int j = 0; j < kDim; ++j)
                records[static_cast<size_t>(c) * kDim + j] =
                    static_cast<uint8_t>(std::clamp(refs_.classMean(static_cast<size_t>(c), j), 0, 255));
        const std::string inf = folder + "arecog_p.inf", arg = folder + "aux_arg.dat", dbs = folder + "a_recog.dbs";
        return wrote(write_weights(inf.c_str(), weights_), inf, report, error) &&
                       wrote(write_permutation(arg.c_str(), order), arg, report, error) &&
                       wrote(write_coded_class_records(dbs.c_str(), records, kDim, codes_), dbs, report, error)
                   ? 1
                   : -1;
    }

private:
    static constexpr int kDim = 32;
    // Every value is measured at this weight first, so that fractions survive the byte.
    static constexpr float kProbe = 16.0f;
    // Puts the grid and the weights (probe > 0: all the probe weight) in place.
    void load(float probe)
    {
        glyphon::features::setAuxLayout(kDim);
        AUX_T_DIM = kDim;
        ReorderFeat = 0;
        std::fill(std::begin(aux_t_var), std::end(aux_t_var), 0.0f);
        for (int k = 0; k < kDim; ++k)
            aux_t_var[k] = probe > 0 ? probe : weights_[static_cast<size_t>(k)];
    }
    int classes_;
    SharedClasses shared_;
    std::vector<int32_t> codes_;
    Moments raw_, refs_;
    std::array<float, kDim> weights_{};
};

// The boundary cosine feature and its clusters: "clas.inf", "clas_m.dbs",
// "clas_f.dbs", "cos.dbs", "cos.var".
class CosineFamily : public Family {
public:
    const char* name() const override { return "cosine"; }
    CosineFamily(int classes, SharedClasses shared, int spread)
        : classes_(classes), shared_(std::move(shared)), spread_(std::max(spread, 1))
    {
        raw_.init(classes, kCosDim);
        coarse_.init(classes, kCosDim);
        quantised_.init(classes, kCosDim);
    }
    void measure(int cls) override
    {
        lin_feat(&char_image, recog_turn);
        if (shared_(cls)) // the variances and divisors are measured on the shared classes only
            raw_.add(cls, recog_csft);
    }
    void prepare() override
    {
        for (int j = 0; j < kCosDim; ++j) {
            variance_[j] = static_cast<float>(std::max(raw_.variance(j), 1.0));
            long_var[j] = static_cast<int32_t>(std::sqrt(static_cast<double>(variance_[j])));
            // The quantised value (raw x 1474 + 11615120) / divisor / 10 must stay in a byte.
            const double top = raw_.count ? raw_.maxValue[reverse[j]] : 0;
            const double num = std::max(top * 1474.0 + 11615120.0, 1.0);
            divisor_[j] = static_cast<int32_t>(num / 2550.0) + 1;
            recog_icst_vars[j] = divisor_[j];
        }
    }
    void collect(int cls, int) override
    {
        COS_cal_feat(&char_image);
        coarse_.add(cls, recog_csft);
        quantised_.add(cls, recog_ccsft);
        samples_.push_back(cls);
        for (int j = 0; j < kCosDim; ++j)
            sampleFeatures_.push_back(recog_csft[j]);
    }
    int write(const std::string& folder, BuildReport& report, std::string& error) override
    {
        cluster();
        const int setBytes = (classes_ + 7) / 8;
        const std::vector<uint8_t> sets = nearestClusterSets(
            samples_, classes_, clusters_, spread_,
            [&](size_t at) { std::memcpy(recog_csft, &sampleFeatures_[at * kCosDim], sizeof(int32_t) * kCosDim); },
            [&](int c) { return cal_cos_kmean_error(means_[static_cast<size_t>(c)].data()); });
        long members = 0;
        for (uint8_t b : sets)
            members += __builtin_popcount(b);
        report.clusters = clusters_;
        report.averageGroupSize = clusters_ ? static_cast<double>(members) / clusters_ : 0;

        std::vector<float> means;
        for (int c = 0; c < clusters_; ++c)
            for (int j = 0; j < kCosDim; ++j)
                means.push_back(static_cast<float>(centroids_[static_cast<size_t>(c) * kCosDim + j] * long_var[j] / 10.0));
        std::vector<uint8_t> refs(static_cast<size_t>(classes_) * kCosDim);
        for (int c = 0; c < classes_; ++c)
            for (int j = 0; j < kCosDim; ++j)
                refs[static_cast<size_t>(c) * kCosDim + j] =
                    static_cast<uint8_t>(std::clamp(quantised_.classMean(static_cast<size_t>(c), j), 0, 255));
        std::vector<float> divisors(kCosDim);
        for (int j = 0; j < kCosDim; ++j)
            divisors[static_cast<size_t>(j)] = static_cast<float>((divisor_[j] + 0.5) / 100.0);
        const std::string inf = folder + "clas.inf", m = folder + "clas_m.dbs", f = folder + "clas_f.dbs",
                          dbs = folder + "cos.dbs", var = folder + "cos.var";
        return wrote(write_cluster_info(inf.c_str(), clusters_, std::span<const float>(variance_, kCosDim)), inf,
                     report, error) &&
                       wrote(write_cluster_means(m.c_str(), means), m, report, error) &&
                       wrote(write_class_sets(f.c_str(), sets, setBytes), f, report, error) &&
                       wrote(write_class_records(dbs.c_str(), refs, kCosDim, false), dbs, report, error) &&
                       wrote(write_cosine_divisors(var.c_str(), divisors), var, report, error)
                   ? 1
                   : -1;
    }

private:
    // k-means over the class means of the coarse feature; deterministic
    // start (evenly spaced classes) and a fixed number of rounds.
    void cluster()
    {
        const std::vector<double> points = presentClassMeans(coarse_, classes_, shared_);
        const int n = static_cast<int>(points.size() / kCosDim);
        clusters_ = std::clamp(n / 25, std::min(n, 2), kMaxClusters);
        kMeans(points, n, kCosDim, clusters_, centroids_);
        // The means as the classifier will hold them after loading.
        means_.assign(static_cast<size_t>(clusters_), {});
        for (int c = 0; c < clusters_; ++c)
            for (int j = 0; j < kCosDim; ++j) {
                const float m = static_cast<float>(centroids_[static_cast<size_t>(c) * kCosDim + j] * long_var[j] / 10.0);
                means_[static_cast<size_t>(c)][static_cast<size_t>(j)] =
                    long_var[j] ? static_cast<int32_t>(m * 10.0f / static_cast<float>(long_var[j])) : 0;
            }
    }

    int classes_;
    SharedClasses shared_; // the classes the measures and clusters are found among
    int spread_;
    Moments raw_, coarse_, quantised_;
    float variance_[kCosDim] = {};
    int32_t divisor_[kCosDim] = {};
    std::vector<int> samples_;
    std::vector<int32_t> sampleFeatures_;
    int clusters_ = 0;
    std::vector<double> centroids_;
    std::vector<std::array<int32_t, kCosDim>> means_;
};


// The neural classifier's databases: the raw features of the plain
// renderings (normal strokes, no noise), through the engine's own
// extractors. Its two extractors cost far more than the other families'
// features, so the primary database takes one size only, the middle one.
bool neuralFeaturesOf(const RenderStyle& style, int size, std::array<float, NEURAL_MAX_IN_DIM>& raw)
{
    if (style.stroke != Stroke::Normal || style.noise || (size > 0 && style.pixels != size))
        return false;
    const int32_t box[4] = {char_image.coord.left, char_image.coord.top, char_image.coord.right, char_image.coord.bottom};
    return CalculateFeaturesForNeuralEngine(recog_image, box, raw.data()) == 1;
}

class NeuralFamily : public Family {
public:
    const char* name() const override { return "neural"; }
    NeuralFamily(std::vector<int32_t> codes, const SharedClasses& shared, std::vector<int> styles,
                 const RenderStyle& current, int size)
        : codes_(std::move(codes)), styles_(std::move(styles)), current_(current), size_(size),
          // Every class gives its within-class scatter: five renderings
          // a class (one a face) are too few for a 720-value scatter from a
          // sample of the classes. A build face left out of the set reads
          // better through the projection so fitted (Korean, Nanum Myeongjo:
          // 96.4 -> 97.9 %; Big5, AR PL UMing: 99.78 -> 99.87 %).
          trainer_(static_cast<int>(codes_.size()), shared.count(), shared.flags())
    {
    }
    void measure(int) override {}
    void prepare() override {}
    void collect(int cls, int font) override
    {
        std::array<float, NEURAL_MAX_IN_DIM> raw{};
        if (neuralFeaturesOf(current_, size_, raw))
            trainer_.add(cls, styles_[static_cast<size_t>(font)], raw.data());
    }
    int write(const std::string& folder, BuildReport& report, std::string& error) override
    {
        NeuralModel model;
        if (!trainer_.fit(codes_, kNeuralOutDim, model, error))
            return -1;
        const std::string path = folder + "QxNeural.dbs";
        return wrote(writeNeuralModel(path, model), path, report, error) ? 1 : -1;
    }
    static constexpr int kNeuralOutDim = 128;

private:
    std::vector<int32_t> codes_;
    std::vector<int> styles_;
    const RenderStyle& current_;
    int size_;
    NeuralTrainer trainer_;
};

std::vector<int> neuralStylesOf(const std::vector<FontSpec>& fonts)
{
    std::vector<int> out;
    for (const FontSpec& f : fonts)
        out.push_back(neuralStyleOf(f));
    return out;
}

// The small set of the kana flows' last expert: the printable ASCII
// characters under the codes the kernel gives Latin in a CJK line (the Latin
// set's), with the kana for JIS and the compatibility jamo for KSC.
std::vector<ClassEntry> neuralSmallSet(CodePage page, const std::string& tablesFolder, std::string& error)
{
    std::vector<ClassEntry> out;
    if (page == CodePage::JIS) {
        std::vector<ClassEntry> all;
        if (!listClasses(page, tablesFolder, all, error))
            return {};
        for (const ClassEntry& e : all)
            if (e.unicode >= 0x3041 && e.unicode <= 0x30FE)
                out.push_back(e);
    } else if (page == CodePage::KSC) {
        // The 51 compatibility jamo (not in the recognition class list):
        // kernel index 283 + k is U+3131 + k.
        for (int k = 0; k <= 50; ++k)
            out.push_back({283 + k, static_cast<char32_t>(0x3131 + k)});
    }
    std::vector<ClassEntry> latin;
    if (!listClasses(CodePage::Latin, tablesFolder, latin, error))
        return {};
    out.insert(out.end(), latin.begin(), latin.end());
    return out;
}

const char* neuralSmallSetName(CodePage page)
{
    static const char* const kNames[4] = {"nn_big.dbs", "nn_gb.dbs", "nn_jis.dbs", "nn_ksc.dbs"};
    return kNames[languageOf(page)];
}

// Renders the small set with the build faces and writes its database into the common folder.
int writeNeuralSmallSet(const BuildOptions& options, const std::string& common, BuildReport& report, std::string& error)
{
    const std::vector<ClassEntry> small = neuralSmallSet(options.page, options.tablesFolder, error);
    if (small.empty())
        return -1;
    const std::vector<FontSpec> fonts = installedFonts(options.fonts.empty() ? defaultFonts(options.page) : options.fonts);
    std::vector<int32_t> codes;
    for (const ClassEntry& e : small)
        codes.push_back(e.code);
    const std::vector<int> styles = neuralStylesOf(fonts);
    NeuralTrainer trainer(static_cast<int>(small.size()));
    Sampler sampler{small, fonts, options, {}, {}};
    const long made = sampler.run("neural small set", [&](int c, int font) {
        std::array<float, NEURAL_MAX_IN_DIM> raw{};
        if (neuralFeaturesOf(sampler.style, 0, raw))
            trainer.add(c, styles[static_cast<size_t>(font)], raw.data());
    }, error);
    if (made < 0)
        return -1;
    NeuralModel model;
    if (!trainer.fit(codes, NeuralFamily::kNeuralOutDim, model, error))
        return -1;
    const std::string path = common + neuralSmallSetName(options.page);
    return wrote(writeNeuralModel(path, model), path, report, error) ? 1 : -1;
}

const char* charTypeOf(CodePage page)
{
    switch (page) {
    case CodePage::Big5: return "Traditional";
    case CodePage::GB: return "Simplified";
    case CodePage::JIS: return "Japanese";
    case CodePage::KSC: return "Korean";
    case CodePage::Latin: return "Traditional";
    }
    return "";
}

const char* menuOf(CodePage page)
{
    switch (page) {
    case CodePage::Big5: return "Traditional Chinese";
    case CodePage::GB: return "Simplified Chinese";
    case CodePage::JIS: return "Japanese";
    case CodePage::KSC: return "Korean";
    case CodePage::Latin: return "Latin";
    }
    return "";
}

void stageTime(const BuildOptions& options, const char* stage, std::chrono::steady_clock::time_point start)
{
    if (!options.progress)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char line[128];
    std::snprintf(line, sizeof line, "stage %s: %.1f s", stage, seconds);
    options.progress(line);
}

bool writeDescription(const std::string& folder, const BuildOptions& options, int classes, BuildReport& report,
                      std::string& error)
{
    const std::string path = folder + "dbsinfo.ini";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "[Database Info]\r\n"
        << "CharType=" << charTypeOf(options.page) << "\r\n"
        << "CharSet=" << classes << "\r\n"
        << "CharSubSet=0\r\n"
        << "FeatDim=" << kTDim << "\r\n"
        << "ExpandDBS=" << kExpansionSets << "\r\n"
        << "Filter=0\r\n"
        << "HongKongFont=0\r\n"
        << "RecognitionSpeed=5\r\n"
        << "PureTfeature=0\r\n"
        << "GroupNum=" << options.groupNum << "\r\n";
    for (const char* key : {"TraMenuStr", "SimMenuStr", "SJISMenuStr", "KSCMenuStr"})
        out << key << "=" << menuOf(options.page) << "\r\n";
    out.close();
    return wrote(out ? 1 : -1, path, report, error);
}

// The common folder: the checker's "feature.set" and, for a CJK code page,
// the font detector (which takes the T tables just put in place).
// The reliable ideographs are sampled from the shared classes only.
int writeCommonFolder(const BuildOptions& options, const std::string& folder, const std::vector<ClassEntry>& classes,
                      const SharedClasses& shared, BuildReport& report, std::string& error)
{
    std::string common = options.commonFolder;
    if (common.back() != '/')
        common += '/';
    std::error_code ec;
    fs::create_directories(common, ec);
    if (!fs::is_directory(common, ec)) {
        error = "cannot create " + common;
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    CheckerReport checker;
    if (buildFeatureSet(options.checker, common + "feature.set", checker, error, options.progress) != 1)
        return -1;
    report.files.push_back("feature.set");
    stageTime(options, "checker", start);
    const auto templateStart = std::chrono::steady_clock::now();
    TemplateOptions templates = options.templates;
    templates.page = options.page;
    templates.tablesFolder = options.tablesFolder;
    if (options.page != CodePage::Latin && templates.validKanji.empty()) {
        ValidKanjiOptions valid;
        valid.page = options.page;
        valid.recognitionFolder = folder;
        valid.classes = static_cast<int>(classes.size());
        valid.expansionSets = kExpansionSets;
        valid.groupNum = options.groupNum;
        valid.fonts = installedFonts(options.fonts.empty() ? defaultFonts(options.page) : options.fonts);
        // Sizes the set is not built from.
        for (int& size : valid.sizes)
            while (std::find(options.sizes.begin(), options.sizes.end(), size) != options.sizes.end())
                ++size;
        // Up to 400 ideographs spread over the class list.
        const int firstIdeograph = options.page == CodePage::JIS ? 281 : options.page == CodePage::KSC ? 3761 : 1;
        std::vector<ClassEntry> ideographs;
        for (size_t c = 0; c < classes.size(); ++c)
            if (classes[c].code >= firstIdeograph && shared(static_cast<int>(c)))
                ideographs.push_back(classes[c]);
        const size_t step = std::max<size_t>(1, ideographs.size() / 400);
        for (size_t i = 0; i < ideographs.size() && valid.candidates.size() < 400; i += step)
            valid.candidates.push_back(ideographs[i]);
        templates.validKanji = reliableIdeographs(valid, error);
        if (templates.validKanji.empty() && !error.empty())
            return -1;
        if (options.progress)
            options.progress("valid ideographs: " + std::to_string(templates.validKanji.size()) + " of " +
                             std::to_string(valid.candidates.size()));
    }
    TemplateReport templateReport;
    if (buildTemplateSet(templates, common, report.files, templateReport, error, options.progress) != 1)
        return -1;
    if (options.page == CodePage::Big5 || options.page == CodePage::GB) {
        // Both Chinese common folders hold the orientation detector's set of
        // both Chinese code pages (the same bytes in each).
        TemplateOptions both = templates;
        both.multilingual = true;
        both.validKanji.clear();
        both.scriptFonts.clear();
        if (buildTemplateSet(both, common, report.files, templateReport, error, options.progress) != 1)
            return -1;
    }
    stageTime(options, "templates", templateStart);
    const auto varozStart = std::chrono::steady_clock::now();
    VarozReport varoz;
    if (buildVarozSet(options.varoz, common, report.files, varoz, error, options.progress) != 1)
        return -1;
    stageTime(options, "VAROZ", varozStart);
    if (options.neural) {
        const auto neuralStart = std::chrono::steady_clock::now();
        if (writeNeuralSmallSet(options, common, report, error) != 1)
            return -1;
        stageTime(options, "neural small set", neuralStart);
    }
    if (options.page == CodePage::Latin)
        return 1;
    const auto detectorStart = std::chrono::steady_clock::now();
    DetectorOptions detector;
    detector.page = options.page;
    detector.tablesFolder = options.tablesFolder;
    detector.classes = options.detectorClasses;
    detector.sizes = options.sizes;
    detector.variants = options.variants;
    if (buildFontDetector(detector, common, report.files, error, options.progress) != 1)
        return -1;
    stageTime(options, "font detector", detectorStart);
    return 1;
}

} // namespace

int clusterSpreadOf(CodePage page)
{
    constexpr int kLargeSetSpread = 1, kSpread = 2;
    return page == CodePage::Big5 || page == CodePage::KSC ? kLargeSetSpread : kSpread;
}

std::vector<FontSpec> defaultFonts(CodePage page)
{
    const std::string noto = "/usr/share/fonts/opentype/noto/";
    const std::string arphic = "/usr/share/fonts/truetype/arphic/";
    const std::string wqy = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    switch (page) {
    case CodePage::Big5:
        return {{noto + "NotoSansCJK-Regular.ttc", "Noto Sans CJK TC"},
                {noto + "NotoSerifCJK-Regular.ttc", "Noto Serif CJK TC"},
                {arphic + "uming.ttc", "AR PL UMing TW"},
                {arphic + "ukai.ttc", "AR PL UKai TW"},
                {wqy, "WenQuanYi Zen Hei"}};
    case CodePage::GB:
        return {{noto + "NotoSansCJK-Regular.ttc", "Noto Sans CJK SC"},
                {noto + "NotoSerifCJK-Regular.ttc", "Noto Serif CJK SC"},
                {arphic + "uming.ttc", "AR PL UMing CN"},
                {arphic + "ukai.ttc", "AR PL UKai CN"},
                {wqy, "WenQuanYi Zen Hei"}};
    case CodePage::JIS:
        return {{noto + "NotoSansCJK-Regular.ttc", "Noto Sans CJK JP"},
                {noto + "NotoSerifCJK-Regular.ttc", "Noto Serif CJK JP"},
                {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", ""},
                {"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", ""},
                {wqy, "WenQuanYi Zen Hei"}};
    case CodePage::KSC:
        return {{noto + "NotoSansCJK-Regular.ttc", "Noto Sans CJK KR"},
                {noto + "NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR"},
                {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", ""},
                {"/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf", ""},
                {wqy, "WenQuanYi Zen Hei"}};
    case CodePage::Latin:
        return latinBuildFonts();
    }
    return {};
}

std::vector<FontSpec> installedFonts(const std::vector<FontSpec>& fonts)
{
    std::vector<FontSpec> out;
    std::error_code ec;
    for (const FontSpec& f : fonts)
        if (fs::is_regular_file(f.path, ec))
            out.push_back(f);
    return out;
}

int buildNeuralSmallSet(const BuildOptions& options, const std::string& folder, BuildReport& report, std::string& error)
{
    return writeNeuralSmallSet(options, folder, report, error);
}

int buildDatabase(const BuildOptions& options, BuildReport& report, std::string& error)
{
    report = BuildReport{};
    std::vector<ClassEntry> all, added;
    if (!listClasses(options.page, options.tablesFolder, all, error) ||
        !listAddedClasses(options.page, options.tablesFolder, added, error))
        return -1;
    const std::vector<FontSpec> fonts = installedFonts(options.fonts.empty() ? defaultFonts(options.page) : options.fonts);
    if (fonts.empty()) {
        error = "none of the fonts is installed";
        return -1;
    }
    if (options.sizes.empty()) {
        error = "no rendering size given";
        return -1;
    }

    // The classes: those asked for that at least one font can draw. A
    // build limited to its first classes leaves the added classes out.
    std::vector<ClassEntry> classes, addedClasses;
    {
        std::vector<std::unique_ptr<GlyphRenderer>> renderers;
        for (const FontSpec& f : fonts) {
            renderers.push_back(std::make_unique<GlyphRenderer>());
            if (!renderers.back()->open(f, error))
                return -1;
        }
        auto take = [&](const std::vector<ClassEntry>& from, std::vector<ClassEntry>& into) {
            for (const ClassEntry& e : from) {
                if (!options.codes.empty() &&
                    std::find(options.codes.begin(), options.codes.end(), e.code) == options.codes.end())
                    continue;
                if (options.classLimit > 0 && static_cast<int>(into.size()) >= options.classLimit)
                    break;
                const bool drawable = std::any_of(renderers.begin(), renderers.end(),
                                                  [&](const auto& r) { return r->hasGlyph(e.unicode); });
                if (drawable)
                    into.push_back(e);
                else
                    ++report.classesWithoutGlyph;
            }
        };
        take(all, classes);
        if (options.classLimit <= 0)
            take(added, addedClasses);
    }
    classes.insert(classes.end(), addedClasses.begin(), addedClasses.end());
    // The Simplified set keeps the kernel's order, level-one hanzi by
    // reading: its pages read no better in the dictionary's order (the
    // counts come from a Traditional source converted).
    if (!options.orderSource.empty() && options.page != CodePage::GB) {
        std::map<char32_t, long> counts;
        std::error_code made;
        fs::create_directories(options.outFolder, made); // the Simplified conversion's scratch files go there
        if (dictionaryCounts(options.page, options.orderSource, options.outFolder, counts, error) != 1)
            return -1;
        orderByNeed(options.page, classes, counts);
    }
    // An added class takes its place by need among the others (a late one
    // would be lost whenever the coarse step keeps more classes than the
    // matching takes), and the others keep their order among themselves.
    std::vector<bool> sharedFlags;
    for (const ClassEntry& e : classes)
        sharedFlags.push_back(std::none_of(addedClasses.begin(), addedClasses.end(),
                                           [&](const ClassEntry& a) { return a.code == e.code; }));
    const SharedClasses shared(std::move(sharedFlags));
    const int n = static_cast<int>(classes.size());
    if (n < 2 || n > RECOG_MAX_CHAR_SET) {
        error = "the class list holds " + std::to_string(n) + " classes";
        return -1;
    }
    report.classes = n;

    std::string folder = options.outFolder;
    if (folder.empty()) {
        error = "no output folder";
        return -1;
    }
    if (folder.back() != '/')
        folder += '/';
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        error = "cannot create " + folder;
        return -1;
    }

    Sampler sampler{classes, fonts, options, {}, {}, 0, &shared};
    DirectionSums sums(sampler.serial); // outlives the families that read it
    std::vector<std::unique_ptr<Family>> families;
    const std::vector<int> sets = expansionSetsOf(fonts, options.page != CodePage::Latin);
    std::vector<int32_t> classCodes;
    for (const ClassEntry& e : classes)
        classCodes.push_back(e.code);
    families.push_back(std::make_unique<TFamily>(classCodes, shared, sets, sampler.style, sums));
    families.push_back(std::make_unique<NewTFamily>(n, shared, sets, sampler.style, sums));
    const int spread = options.clusterSpread > 0 ? options.clusterSpread : clusterSpreadOf(options.page);
    families.push_back(std::make_unique<CosineFamily>(n, shared, spread));
    if (options.peripheral)
        families.push_back(std::make_unique<PeripheralFamily>(n, shared, spread));
    if (options.gradient)
        families.push_back(std::make_unique<GradientFamily>(n, shared, spread));
    if (options.auxiliary)
        families.push_back(std::make_unique<AuxFamily>(classCodes, shared));
    if (options.neural && options.page != CodePage::Latin) {
        std::vector<int32_t> neuralCodes;
        for (const ClassEntry& e : classes)
            neuralCodes.push_back(e.code);
        const int size = options.sizes[options.sizes.size() / 2];
        families.push_back(std::make_unique<NeuralFamily>(std::move(neuralCodes), shared, neuralStylesOf(fonts), sampler.style, size));
    }

    const auto measureStart = std::chrono::steady_clock::now();
    // Each family's own share of the passes, so that the cost of every file family shows.
    auto timed = [](Family& f, auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        f.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    if (sampler.run("measure", [&](int c, int) { for (auto& f : families) timed(*f, [&] { f->measure(c); }); },
                    error) < 0)
        return -1;
    for (auto& f : families)
        timed(*f, [&] { f->prepare(); });
    stageTime(options, "measure", measureStart);
    const auto collectStart = std::chrono::steady_clock::now();
    const long made =
        sampler.run("collect", [&](int c, int font) { for (auto& f : families) timed(*f, [&] { f->collect(c, font); }); },
                    error);
    if (made < 0)
        return -1;
    report.samples = static_cast<int>(made);
    stageTime(options, "collect", collectStart);
    const auto writeStart = std::chrono::steady_clock::now();

    std::vector<int32_t> codes;
    for (const ClassEntry& e : classes)
        codes.push_back(e.code);
    const std::string table = folder + "word_p.dbs";
    if (!wrote(write_class_table(table.c_str(), codes), table, report, error))
        return -1;
    for (auto& f : families) {
        int written = 1;
        timed(*f, [&] { written = f->write(folder, report, error); });
        if (written != 1)
            return -1;
    }
    if (!writeDescription(folder, options, n, report, error))
        return -1;
    if (options.page == CodePage::KSC) {
        const std::string jamo = folder + "KSC_CPNT.TBL";
        if (writeKoreanComponentTable(options.tablesFolder, jamo, error) != 1)
            return -1;
        report.files.push_back("KSC_CPNT.TBL");
    }
    stageTime(options, "write", writeStart);
    if (options.progress)
        for (const auto& f : families) {
            char line[128];
            std::snprintf(line, sizeof line, "stage %s files: %.1f s of the passes above", f->name(), f->seconds);
            options.progress(line);
        }
    if (!options.commonFolder.empty() && writeCommonFolder(options, folder, classes, shared, report, error) != 1)
        return -1;
    if (options.progress)
        options.progress("wrote " + std::to_string(report.files.size()) + " files for " + std::to_string(n) +
                         " classes from " + std::to_string(made) + " renderings into " + folder);
    return 1;
}

} // namespace glyphon::dbbuilder
